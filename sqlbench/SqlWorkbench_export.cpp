// The export commands of popData: the worksheet and the SQL script of a result, and the
// history memo as text.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextStream>

#include <stdexcept>

#include "datamodule/HistoryMemo.h"
#include "datamodule/Tdm.h"
#include "platform/sqlaccess/SqlScriptExporter.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Shell.h"
#include "sqlbench/ResultTab.h"
#include "sqlbench/SqlWorkbench.h"
#include "sqlbench/TDS2Excel.h"

// No is the default button, so a plain Enter leaves the file unopened.
void TSqlWorkbench::askToOpen(const QString& fileName) {
    if (ui::Prompts::instance().confirm(QString::fromUtf8(kOpenQuestion), ui::DefaultButton::No))
        ui::OpenOrWarn(fileName);
}

void TSqlWorkbench::ExportExcel(QWidget* source) {
    TResultTab* tab = resultTabOf(source);
    // A source that belongs to no result tab, such as the history memo, has no records to export.
    // The same command then saves the history instead, and no question about opening the file
    // follows.
    if (!tab) {
        SaveHistory();
        return;
    }
    TDS2Excel writer(tab->result());
    // A reference, not a copy: SaveAsExcel stores the final name in it, suffix included, and that
    // is the name opened below.
    ui::FileDialogSpec& sd = w_.dm->sd;
    sd.initialDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // False means the dialog was cancelled. A write error leaves by exception, so it skips the
    // question as well.
    if (!writer.SaveAsExcel(true, sd))
        return;
    askToOpen(sd.fileName);
}

void TSqlWorkbench::ExportSql(QWidget* source) {
    TResultTab* tab = resultTabOf(source);
    if (!tab)
        return;
    // The exporter belongs to the data module and is reused, so data set, file name and table
    // option are set again before Execute.
    sqlaccess::TSqlScriptExporter& exporter = *w_.dm->exportsql;
    exporter.DataSet = &tab->result();
    ui::FileDialogSpec spec;
    spec.filter = QStringLiteral("数据库脚本(*.sql)|*.sql");
    const auto choice = ui::Prompts::instance().saveFile(spec);
    if (!choice || choice->files.isEmpty())
        return;
    exporter.FileName = choice->files.first() + QStringLiteral(".sql");
    exporter.CreateTable = true;
    exporter.Execute();
    askToOpen(exporter.FileName);
}

void TSqlWorkbench::SaveHistory() {
    ui::FileDialogSpec& sd2 = w_.dm->sd2;
    sd2.filter = QStringLiteral("sql文件(*.sql)|*.sql");
    sd2.overwritePrompt = true;
    const auto choice = ui::Prompts::instance().saveFile(sd2);
    if (!choice || choice->files.isEmpty())
        return;
    QFile file(choice->files.first());
    // Truncate empties an existing file, so a shorter history leaves no old text behind it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Cannot create \"%1\": %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    QTextStream out(&file);
    out << w_.meminfo->toPlainText() << '\n';
    if (out.status() != QTextStream::Ok || !file.flush())
        throw std::runtime_error(
            QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString()).toStdString());
}
