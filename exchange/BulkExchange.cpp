/*
 * Copies the whole tree and its documents to a folder and back, walking the table record by
 * record. ExportAll and ImportAll wrap the work in the question, the progress bar and the closing
 * message; ExportTo, ImportTree and ImportDocuments do the work. An import first replaces the
 * nodes from the listing and then looks for document files by the ids of the nodes now in the
 * table, so that order matters. The loops share one table cursor, whose controls are off
 * meanwhile, and a TLoopPacer that is stepped once per record.
 */
#include "exchange/BulkExchange.h"

#include <QFile>
#include <QProgressBar>

#include <cmath>

#include "datamodule/NotebookSchema.h"
#include "datamodule/Settings.h"
#include "datamodule/StatusPanels.h"
#include "datamodule/Tdm.h"
#include "exchange/LoopPacer.h"
#include "exchange/TreeListing.h"
#include "exchange/WholeFile.h"
#include "platform/dbtree/ViewErrors.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Text936.h"

namespace s = notebook::schema;

namespace {

// The table's controls stop following it and its position is kept, for the time of a loop.
class HeldPosition {
  public:
    // Controls go off before the bookmark is taken, and each instance must end before its table
    // does, as it keeps a reference.
    explicit HeldPosition(dataset::TDataSet& t) : t_(t) {
        t_.DisableControls();
        mark_ = t_.GetBookmark();
    }
    // May run while another exception unwinds, so an error of going back is swallowed; the
    // controls are enabled in either case. A bookmark that is empty or no longer valid leaves the
    // cursor where the loop ended.
    ~HeldPosition() {
        try {
            if (!mark_.empty() && t_.BookmarkValid(mark_))
                t_.GotoBookmark(mark_);
        } catch (...) {
        }
        t_.EnableControls();
    }

  private:
    dataset::TDataSet& t_;
    dataset::TBookmark mark_;
};

}  // namespace

// Export and import both build the name here, which is how a file finds its node again: id 15 and
// column "oracle" give "15_oracle.bin". The folder is put in front without a separator.
QString TBulkExchange::DocumentFile(const QString& folder, int prId, const QString& column) {
    return folder + QString::number(prId) + QLatin1Char('_') + column + QStringLiteral(".bin");
}

QString TBulkExchange::ExportedMessage(int count) {
    return QStringLiteral("备份完成，一共备份了") + QString::number(count) + QStringLiteral("个文件!");
}

QString TBulkExchange::ImportedMessage(int count) {
    return QStringLiteral("恢复完成，一共导入了") + QString::number(count) + QStringLiteral("个文件!");
}

namespace {
// The bar counts in tenths of a percent, so that it moves several times a second even on
// a slow run; it still shows whole percents.
constexpr int kProgressSteps = 1000;
}  // namespace

void TBulkExchange::startProgress() {
    if (!w_.pb1)
        return;
    w_.pb1->setRange(0, kProgressSteps);
    w_.pb1->setValue(0);
    w_.pb1->show();
    w_.pb1->repaint();
}

// A count of zero or less is left out, which also keeps the division below from dividing by zero.
void TBulkExchange::setProgress(int recNo, int count) {
    if (!w_.pb1 || count <= 0)
        return;
    // Record 1 of 3 gives 333.3 and sets 333. The product is taken in double, so a large record
    // number can't overflow int. Rounding can fill the bar a little early: record 2999 of 3000
    // already gives 1000.
    const int value = static_cast<int>(std::lround(recNo * double(kProgressSteps) / count));
    w_.pb1->setValue(value);
    if (value == kProgressSteps)
        w_.pb1->repaint();  // the full bar shows with the closing message
}

void TBulkExchange::endProgress() {
    if (!w_.pb1)
        return;
    w_.pb1->setValue(0);
    w_.pb1->hide();
}

void TBulkExchange::ExportAll() {
    const QString folder = w_.settings->ExportFolder();
    if (!ui::Prompts::instance().confirm(
            QStringLiteral("确定要将数据文件导出到'") + folder + QStringLiteral("'吗?"),
            ui::DefaultButton::Yes))
        return;
    w_.finishTitleEdit();
    // The export loads every document into the editor: the shown one is stored first.
    if (!w_.saveIfModified())
        return;
    w_.clearOwner();
    int count = 0;
    // An error that ends the export must not leave the bar up or the last loaded document in the
    // editor: both are put right, and the error goes on to the caller.
    try {
        count = ExportTo(folder);
    } catch (...) {
        endProgress();
        w_.showColumnDocument();
        throw;
    }
    // The message comes before the bar is hidden, so the full bar stays visible behind it. Only
    // then does the editor get back the document of the selected node and column.
    ui::Prompts::instance().showWarning(ExportedMessage(count));
    endProgress();
    w_.showColumnDocument();
}

int TBulkExchange::ExportTo(const QString& folder) {
    tome::TTomeTable& t = w_.dm->ttTree;
    const QStringList columns = w_.shownColumns();
    QByteArray listing;
    int files = 0;
    {
        // The block ends the pacer first and then restores position and controls, both before the
        // listing is written below.
        HeldPosition held(t);
        const int count = t.RecordCount();
        startProgress();
        TLoopPacer pacer(t, w_.pb1);
        int recNo = 0;
        for (t.First(); !t.Eof(); t.Next()) {
            ++recNo;
            const int prId = t.FieldByName(s::kNodeId)->AsInteger();
            // A node gets its line whether or not it has a document, so the listing carries the
            // complete tree.
            listing += TTreeListing::lineOf(prId, t.FieldByName(s::kNodeParent)->AsInteger(),
                                            QString::fromStdString(t.FieldByName(s::kNodeLevel)->AsString()),
                                            ui::Text936::decode(t.FieldByName(s::kNodeName)->AsString()));
            for (const QString& column : columns) {
                std::optional<QByteArray> bytes;
                // A document that can't be loaded costs only its own file: the error goes to the
                // memo and the next column follows. A write error further down ends the export
                // instead.
                try {
                    bytes = w_.shownDocument(column);
                } catch (...) {
                    w_.addMemoLine(dbview::ErrorMessage(std::current_exception()));
                    continue;
                }
                // No value means nothing to export for this column; no file is made, and one left
                // from an earlier export is not removed.
                if (bytes) {
                    const QString path = DocumentFile(folder, prId, column);
                    QFile f(path);
                    // A short write counts as a failure too, so `files` grows only for documents
                    // handed over in full.
                    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                        f.write(*bytes) != bytes->size())
                        exchange::FileError(path, f.errorString());
                    ++files;
                }
            }
            setProgress(recNo, count);
            pacer.step();
        }
    }
    // Written last: when a document file fails, the folder keeps the listing it had before.
    exchange::WriteWholeFile(folder + QString::fromLatin1(kListFile), listing);
    return files;
}

void TBulkExchange::ImportAll() {
    const QString folder = w_.settings->ExportFolder();
    if (!ui::Prompts::instance().confirm(QStringLiteral("导入前必须先将本文档所有记录删除，确定要从'") +
                                             folder + QStringLiteral("'下导入所有文件吗?"),
                                         ui::DefaultButton::No))
        return;
    // Unlike the export, nothing is saved here; a title still being typed is closed before its
    // record is deleted.
    w_.finishTitleEdit();
    w_.clearOwner();
    w_.status->setPanelText(TStatusPanels::State, QString::fromUtf8(kUpdating));
    const bool treeImported = ImportTree(folder);
    w_.status->setPanelText(TStatusPanels::State, QString::fromUtf8(kUpdated));
    // True also stands for a missing listing, so documents can be restored into the existing tree.
    // After a refused or broken listing they are not touched, since the ids might not match.
    if (treeImported) {
        int count = 0;
        try {
            count = ImportDocuments(folder);
        } catch (...) {
            // Documents stored before the error stay stored; the view is reloaded to show them,
            // and the error is passed on.
            endProgress();
            w_.nodeSelected();
            throw;
        }
        ui::Prompts::instance().showWarning(ImportedMessage(count));
        endProgress();
    }
    w_.nodeSelected();
}

void TBulkExchange::failTree() {
    ui::Prompts::instance().showWarning(w_.settings->ReadSetting(5));
}

bool TBulkExchange::ImportTree(const QString& folder) {
    const QString path = folder + QString::fromLatin1(kListFile);
    QFile file(path);
    // A missing listing is a normal case and returns true, whereas one that exists but can't be
    // opened raises.
    if (!file.exists()) {
        ui::Prompts::instance().showWarning(path + QString::fromUtf8(kListMissing));
        return true;
    }
    if (!file.open(QIODevice::ReadOnly))
        exchange::FileError(path, file.errorString());
    // The whole listing is checked before the first record goes: a listing that would stop
    // part-way must not leave a half-empty notebook behind.
    std::vector<TListingLine> lines;
    if (!TTreeListing::read(file.readAll(), lines)) {
        failTree();
        return false;
    }
    tome::TTomeTable& t = w_.dm->ttTree;
    // A pending edit of a node goes with the old records.
    if (t.State() == dataset::dsEdit || t.State() == dataset::dsInsert)
        t.Cancel();
    t.DisableControls();
    // Enables the controls on each way out, the early returns included. Declared before the pacer,
    // so it acts after the pacer has ended. No bookmark is kept, as the records it could point to
    // are deleted.
    struct Enable {
        dataset::TDataSet& t;
        ~Enable() { t.EnableControls(); }
    } enable{t};
    {
        TLoopPacer pacer(t, w_.pb1);
        try {
            // From the last record: what remains keeps its place in the table's lists.
            while (!t.IsEmpty()) {
                t.Last();
                t.Delete();
                pacer.step();
            }
        } catch (const std::exception&) {
            failTree();
            return false;
        }
        for (const TListingLine& line : lines) {
            try {
                t.Append();
                // An empty part of the line clears the field rather than storing an empty string,
                // as for "7_Notes", which has neither parent nor level.
                auto set = [&t](const char* field, const QString& text) {
                    if (text.isEmpty())
                        t.FieldByName(field)->Clear();
                    else
                        t.FieldByName(field)->SetAsString(ui::Text936::encode(text));
                };
                set(s::kNodeId, line.prId);
                set(s::kNodeParent, line.parent);
                // The title is limited to the field's size in bytes, not characters, since code
                // page 936 takes two bytes for a Chinese character.
                t.FieldByName(s::kNodeName)->SetAsString(ui::Text936::encode(line.title, s::kNodeNameBytes));
                set(s::kNodeLevel, line.level);
                t.FieldByName(s::kNodeFlag)->SetAsString("True");
                t.Post();
                pacer.step();
            } catch (const std::exception&) {
                // Drops the half-filled record so the table doesn't stay in insert state. An error
                // of Cancel itself is swallowed, or the warning below would not come up.
                try {
                    t.Cancel();
                } catch (...) {
                }
                failTree();
                return false;
            }
        }
    }
    // Runs with the pacer ended but the controls still off, so they come back on to the refreshed
    // table.
    TSettings::RefreshKeepingPosition(t);
    return true;
}

int TBulkExchange::ImportDocuments(const QString& folder) {
    tome::TTomeTable& t = w_.dm->ttTree;
    const QStringList columns = w_.shownColumns();
    int stored = 0;
    HeldPosition held(t);
    const int count = t.RecordCount();
    startProgress();
    TLoopPacer pacer(t, w_.pb1);
    int recNo = 0;
    // The step is in the body because storeDocuments is given no id: it works on the current
    // record, and the cursor may move on only after it.
    for (t.First(); !t.Eof();) {
        const int prId = t.FieldByName(s::kNodeId)->AsInteger();
        std::vector<std::pair<QString, QByteArray>> documents;
        for (const QString& column : columns) {
            const QString path = DocumentFile(folder, prId, column);
            QFile f(path);
            // Asked only when the open fails: one call less for each file there.
            const bool opened = f.open(QIODevice::ReadOnly);
            // No file is the usual case of a column without text and passes silently; something
            // that exists but doesn't open, such as a folder of that name, is reported.
            if (!opened && !f.exists())
                continue;
            // A file that cannot be read stores nothing (and never the document before).
            QByteArray bytes = opened ? f.readAll() : QByteArray();
            // The error is asked again after readAll, which returns what it got when reading
            // breaks off; a partial document must not be stored.
            if (!opened || f.error() != QFileDevice::NoError) {
                w_.addMemoLine(path + QStringLiteral(": ") + f.errorString());
                continue;
            }
            documents.emplace_back(column, std::move(bytes));
        }
        // A file the editor does not take would store an empty document over the node's.
        if (!documents.empty())
            stored += w_.storeDocuments(documents, [&](const QString& column, const QString& error) {
                w_.addMemoLine(DocumentFile(folder, prId, column) + QStringLiteral(": ") + error);
            });
        t.Next();
        setProgress(++recNo, count);
        pacer.step();
    }
    return stored;
}
