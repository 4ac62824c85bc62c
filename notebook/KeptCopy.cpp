#include "notebook/KeptCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "datamodule/Clock.h"

namespace kept_copy {
namespace {

// A column name as part of a file name: no folder separators or other reserved signs.
QString fileNamePart(QString text) {
    for (QChar& c : text) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return text;
}

}  // namespace

QString PathFor(const QString& notebookFile, int prId, const QString& column) {
    const QFileInfo notebook(notebookFile);
    const QString stem = notebook.absoluteDir().filePath(
        // One arg() call: a '%' in the notebook's or column's name is taken as it stands.
        QStringLiteral("%1_%2_%3_%4")
            .arg(notebook.completeBaseName(), QString::number(prId), fileNamePart(column),
                 TClock::now().toString(QStringLiteral("yyyyMMdd-hhmmss"))));
    QString path = stem + QStringLiteral(".bin");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.bin").arg(n);
    return path;
}

QString Write(const QString& notebookFile, int prId, const QString& column, const QByteArray& bytes,
              QString& error) {
    const QString path = PathFor(notebookFile, prId, column);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return path;
    error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString();
    return QString();
}

}  // namespace kept_copy
