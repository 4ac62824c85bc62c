// The database session of the main window: choosing and opening the notebook, the
// remembered node, column and panel width, and what closing the window stores.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

#include "app/MainMenu.h"
#include "app/TfrmMain.h"
#include "attachments/AttachmentBox.h"
#include "datamodule/NotebookSchema.h"
#include "datamodule/Settings.h"
#include "datamodule/Tdm.h"
#include "editing/Editing.h"
#include "engine/TomeOpenProbe.h"
#include "notebook/ColumnGroup.h"
#include "notebook/Notebook.h"
#include "platform/dbtree/DBTreeView.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/FontSubstitutes.h"
#include "platform/ui/ProgramFolder.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Text936.h"
#include "sqlbench/SqlWorkbench.h"

namespace s = notebook::schema;

namespace {

// The first line of the default-database file, without its line end.
QString firstLine(const QString& path) {
    // A file that cannot be opened gives an empty string, the same as an empty first line.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QByteArray line = f.readLine();
    // Strips both characters of a Windows line end, so "notes.mdb\r\n" becomes "notes.mdb"; a line
    // end left in place would spoil the file name.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return ui::Text936::decode(line.toStdString());
}

}  // namespace

// The first show passes true and the menu item false. Without a usable default, or with false, the
// file dialog decides; cancelling it leaves the present notebook as it is.
void TfrmMain::ChooseDatabase(bool useDefault) {
    const QString folder = ui::ProgramFolder::path();
    QString candidate = folder + QString::fromUtf8(s::kDefaultDatabaseFile);
    // The file holds a name relative to the program folder, joined without a separator, so folder
    // has to end in one. An empty line leaves just the folder, which fails the isFile test below
    // and leads to the dialog.
    if (QFileInfo(candidate).isFile())
        candidate = folder + firstLine(candidate);
    RichViewEdit1->setShowCheckpoints(true);  // outline headings are checkpoints
    setWindowState(windowState() | Qt::WindowMaximized);
    dm_.open.filter = QStringLiteral("数据库(*.mdb)|*.mdb|");
    dm_.open.initialDir = folder;
    if (useDefault && QFileInfo(candidate).isFile()) {
        OpenNotebook(candidate);
    } else if (const auto choice = ui::Prompts::instance().openFiles(dm_.open);
               choice && !choice->files.isEmpty()) {
        OpenNotebook(choice->files.front());
    }
}

void TfrmMain::OpenNotebook(const QString& fileName) {
    TNotebook& n = *notebook_;
    // Has to come before the tables are pointed elsewhere, because the edited document belongs to
    // the notebook still open. A false result keeps that notebook open.
    if (!n.documents.SaveIfModified())
        return;
    n.documents.clearOwner();
    dm_.databaseFileName = fileName;

    const std::string path = Tdm::LocalPath(fileName);
    // Each table is closed before its database name changes. ttFuJ is closed along with the rest,
    // though its own database is set further down.
    for (tome::TTomeTable* t : {&dm_.ttINI, &dm_.ttTree, &dm_.ttFieldList, &dm_.ttFuJ}) {
        t->Close();
        t->SetDatabaseName(path);
    }
    dm_.ttINI.SetTableName(s::kIniTable);
    dm_.ttTree.SetTableName(s::kTreeTable);
    dm_.ttTree.SetIndexName(s::kTreeOrderIndex);
    dm_.ttFieldList.SetTableName(s::kFieldListTable);
    dm_.ttFieldList.SetIndexName(s::kFieldListIndex);
    const QString store = Tdm::AttachmentStorePath(fileName);
    // Without an attachment file beside the notebook, the store name and the table's database name
    // are emptied, and the import item is disabled below.
    const bool hasStore = QFileInfo(store).isFile();
    dm_.attachmentStore = hasStore ? store : QString();
    dm_.ttFuJ.SetDatabaseName(hasStore ? Tdm::LocalPath(store) : std::string());
    if (hasStore)
        dm_.ttFuJ.SetTableName(s::kAttachmentTable);
    attachments_->Clear();

    // Every table is closed now: a handle still on the file belongs to another program.
    const bool openElsewhere = tome::IsFileOpenElsewhere(path);
    // Any failure to open the tree table is reported with the same message and closes the window.
    // FormClose then writes settings only if ttTree is active.
    try {
        dm_.ttTree.Close();
        dm_.ttTree.Open();
    } catch (...) {
        ui::Prompts::instance().showWarning(QString::fromUtf8(kOpenFailed));
        close();
        return;
    }
    menus_->action("menu_fujian")->setEnabled(hasStore && menus_->isWired("menu_fujian"));
    // The order counts: RestoreSession looks up the remembered column among the items filled here,
    // and NodeSelected runs once both record and column are set.
    n.columns.FillColumns();
    tree->collapseAll();
    RestoreSession();
    n.tree.NodeSelected();
    if (QComboBox* fonts = menus_->cmbFont) {
        // The screen's fonts, and the Windows names that stand for installed ones.
        QStringList names = QFontDatabase::families() + ui::FontSubstitutes::names();
        names.removeDuplicates();
        names.sort(Qt::CaseInsensitive);
        fonts->clear();
        fonts->addItems(names);
        editing_->format.RichViewEdit1CurTextStyleChanged();  // the caret's font again
    }
    // Never fewer than five columns: three items give 5, eight give 8.
    rg1->setColumns(std::max(rg1->count(), 5));
    setWindowTitle(settings_->ReadSetting(3) + QStringLiteral("     ->") + QFileInfo(fileName).fileName());
    setNotebookMenusEnabled(true);
    if (openElsewhere)
        ui::Prompts::instance().showWarning(QString::fromUtf8(kOpenElsewhere));
}

void TfrmMain::RestoreSession() {
    const QString last = settings_->ReadSetting(11);
    if (last.isEmpty())
        return;
    // Reads back what FormClose wrote: "42,abc" gives node 42 and item abc. Only the first comma
    // splits, so an item text may contain commas; without a comma the whole value is the id.
    const int comma = last.indexOf(QLatin1Char(','));
    const QString id = comma < 0 ? last : last.left(comma);
    const QString item = comma < 0 ? QString() : last.mid(comma + 1);
    bool isNumber = false;
    const int prId = id.trimmed().toInt(&isNumber);
    try {
        if (isNumber)
            dm_.ttTree.Locate(s::kNodeId, prId, 0);
    } catch (const std::exception&) {
        // The current record stays.
    }
    // Looks for the full item text, then for the text without its last character. If neither is
    // found, the present selection stays, or the first item is taken when nothing is selected.
    int index = rg1->indexOf(item);
    if (index < 0 && !item.isEmpty())
        index = rg1->indexOf(item.chopped(1));
    if (index < 0)
        index = rg1->itemIndex() < 0 ? 0 : rg1->itemIndex();
    rg1->setItemIndex(index);

    try {
        bool ok = false;
        // Text that is not a number gives 150, and a number of 50 or less gives 100: "40" becomes
        // 100, while "51" stays 51.
        int width = settings_->ReadSetting(10).trimmed().toInt(&ok);
        if (!ok)
            width = 150;
        setLeftPanelWidth(width > 50 ? width : 100);
    } catch (const std::exception&) {
        setLeftPanelWidth(100);
    }
}

// After one successful run, further calls return true at once, so the settings are not written a
// second time and the connections are not dropped again.
bool TfrmMain::FormClose() {
    if (formClosed_)
        return true;
    tome::TTomeTable& t = dm_.ttTree;
    if (t.Active()) {
        QString last;
        if (rg1->count() > 0) {
            // An empty tree stores the id 0. With no column items the whole value stays empty, and
            // RestoreSession then returns early.
            const int id = t.IsEmpty() ? 0 : t.FieldByName(s::kNodeId)->AsInteger();
            last = QString::number(id) + QLatin1Char(',') + rg1->itemText(rg1->itemIndex());
        }
        // Both settings are written before the question about the document, so they are stored
        // even if the user stays; the next attempt writes them afresh.
        settings_->WriteSetting(11, last);
        settings_->WriteSetting(10, QString::number(leftPanelWidth()));
        if (!notebook_->documents.SaveBeforeClose())
            return false;  // the user stays on the document
    }
    // Set only once nothing can refuse the close any more. The SQL connections are dropped after
    // that, so a user who stays keeps them.
    formClosed_ = true;
    workbench_->connections.DisconnectAll();
    return true;
}
