/*
 * Carries out the password, compaction and default-database commands on the notebook that the data
 * module has open. Compaction may first copy the files to a backup, then works on the notebook
 * through one connection and on its store, if there is one, through another. Each of these steps
 * reports its own success or failure as a memo line and lets the next step run. Writing the
 * default database differs: its failures are raised to the caller.
 */
#include "maintenance/Maintenance.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "datamodule/NotebookSchema.h"
#include "datamodule/Tdm.h"
#include "maintenance/TfrmChangePWD.h"
#include "platform/dbtree/ViewErrors.h"
#include "platform/ui/ProgramFolder.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Text936.h"

namespace {

// The file name without its last four characters (".mdb"), then ".xdb".
QString storeNameOf(const QString& file) {
    return file.left(file.size() - 4) + QStringLiteral(".xdb");
}

}  // namespace

TMaintenance::TMaintenance(Tdm& dm, TSettings& settings, TMemoLine memo, TResultsHeight showResults,
                           QWidget* parent)
    : dm_(dm),
      settings_(settings),
      memo_(std::move(memo)),
      showResults_(std::move(showResults)),
      parent_(parent) {}

void TMaintenance::ChangePassword() {
    TfrmChangePWD form(dm_, settings_, parent_);
    form.exec();
}

bool TMaintenance::copyFile(const QString& from, const QString& to, const QString& failSeparator) {
    QFile source(from);
    // An existing file is never overwritten.
    if (source.copy(to)) {
        memo_(from + QStringLiteral("->") + to + QStringLiteral(" 复制成功。"));
        return true;
    }
    memo_(from + QStringLiteral("->") + to + failSeparator + QStringLiteral("复制失败！\r\n") +
          source.errorString());
    return false;
}

void TMaintenance::compactDatabase(const QString& file) {
    tome::TTomeDatabase& db = dm_.ttDB;
    try {
        // The data sets and the connection are closed before the file and database names change,
        // because ttDB may still be open on the notebook.
        db.CloseDataSets();
        db.Close();
        db.SetFileName(Tdm::LocalPath(file));
        db.SetDatabaseName("xx");
        db.Open();
        // A false result is turned into an exception, so that both kinds of failure end in the one
        // memo line below.
        if (!db.Compact())
            dataset::DatabaseError("Compaction failed");
        db.Close();
        memo_(file + QStringLiteral("压缩和修复成功。"));
    } catch (...) {
        memo_(QStringLiteral("压缩和修复数据库失败！\r\n") + dbview::ErrorMessage(std::current_exception()));
        // Closing can fail as well after a failed compaction. That second error is dropped, as the
        // first one has been reported already.
        try {
            db.Close();
        } catch (const std::exception&) {
        }
    }
    db.CloseDataSets();
}

// Uses the second connection, so compacting the store does not touch the state of ttDB.
void TMaintenance::compactStore(const QString& store) {
    tome::TTomeDatabase& db = dm_.ttdb2;
    try {
        db.Close();
        db.SetFileName(Tdm::LocalPath(store));
        db.SetDatabaseName("yy");
        db.Open();
        if (!db.Compact())
            dataset::DatabaseError("Compaction failed");
        memo_(store + QStringLiteral("压缩和修复成功。"));
    } catch (...) {
        memo_(store + QStringLiteral("压缩和修复失败！\r\n") +
              dbview::ErrorMessage(std::current_exception()));
    }
    db.CloseDataSets();
}

void TMaintenance::Compact(bool askBackup) {
    const QString file = dm_.databaseFileName;
    QString backup;
    // With askBackup false the question is not even shown, and backup stays empty.
    if (askBackup &&
        ui::Prompts::instance().confirm(
            QStringLiteral("在压缩和修复之前是否生成先备份文件(确保数据不丢失)？"), ui::DefaultButton::No)) {
        // Works on a copy, so the suggested file name does not stay behind in the shared dialog
        // settings.
        ui::FileDialogSpec spec = dm_.sd3;
        spec.fileName = QFileInfo(file).fileName();
        // Cancelling the dialog leaves backup empty, which means compaction without a backup, not
        // an end to the command.
        if (const auto choice = ui::Prompts::instance().saveFile(spec); choice && !choice->files.isEmpty())
            backup = choice->files.front();
    }
    // The result of the copy is not used: a failed backup gets its memo line and compaction still
    // follows.
    if (!backup.isEmpty())
        copyFile(file, backup, QString());
    compactDatabase(file);

    const QString store = storeNameOf(file);
    // A notebook need not have a store. The backup of the store takes its name from the chosen
    // backup file: "old.mdb" gives "old.xdb".
    if (QFileInfo::exists(store)) {
        if (!backup.isEmpty())
            copyFile(store, storeNameOf(backup), QStringLiteral(" "));
        compactStore(store);
    }
    showResults_(200);
}

void TMaintenance::SetDefaultDatabase() {
    // Only the bare file name is stored, without its folder.
    const QString name = QFileInfo(dm_.databaseFileName).fileName();
    if (!ui::Prompts::instance().confirm(
            QStringLiteral("是否要设置当前数据库为 ") + name + QStringLiteral("?"), ui::DefaultButton::No))
        return;
    // Written whole under a temporary name and renamed over the old file, so a failed
    // write leaves the previous default in place.
    QSaveFile f(ui::ProgramFolder::path() + QString::fromUtf8(notebook::schema::kDefaultDatabaseFile));
    if (!f.open(QIODevice::WriteOnly))
        dataset::DatabaseError(("Cannot create file " + f.fileName()).toStdString());
    const QByteArray line = QByteArray::fromStdString(ui::Text936::encode(name)) + "\r\n";
    // A short write never reaches commit(), and QSaveFile then discards the temporary file when it
    // is destroyed.
    if (f.write(line) != line.size() || !f.commit())
        dataset::DatabaseError(("Cannot write file " + f.fileName() + ": " + f.errorString()).toStdString());
}
