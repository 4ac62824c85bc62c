// scrivora-sql: scripted runs of the SQL workbench's statement loop (see SqlTool.h).
#include <QApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

#include "tools/scrivora-sql/SqlTool.h"

int main(int argc, char** argv) {
    // The data module's objects need an application object, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    QTextStream out(stdout), err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    return RunSqlTool(app.arguments().mid(1), in, out, err);
}
