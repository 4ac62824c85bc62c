/*
 * Shows the attachments of the tree's current node and column in a list that opens only when it
 * has rows. RefreshAttachmentList is the centre: it closes the box, reads the rows through the
 * attachment table, fills the list and opens the box again; import and the manager end by calling
 * it. Export and Open work from the selected item, which carries the row's autoid, and have the
 * table write the bytes to a file. The height lives in two fields, the current one and the one the
 * user chose with the splitter.
 */
#include "attachments/AttachmentBox.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include "attachments/AttachmentIcons.h"
#include "attachments/TfrmFuj.h"
#include "datamodule/NotebookSchema.h"
#include "datamodule/Settings.h"
#include "datamodule/Tdm.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Shell.h"
#include "platform/ui/TempFolder.h"
#include "platform/ui/Text936.h"

namespace s = notebook::schema;

TAttachmentBox::TAttachmentBox(const TAttachmentWidgets& w, QObject* parent)
    : QObject(parent), w_(w), table_(w.dm->ttFuJ) {
    LV_ = new QListWidget(w_.gb_fuj);
    LV_->setObjectName("LV");
    LV_->setViewMode(QListView::ListMode);
    LV_->setIconSize(QSize(16, 16));
    LV_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Items are ordered by their text, whatever order the table returns the rows in.
    LV_->setSortingEnabled(true);
    LV_->setStyleSheet(QStringLiteral(
        "QListWidget { background: palette(tooltip-base); } "
        "QListWidget::item { border-bottom: 1px solid palette(midlight); } "
        // Styled items draw no selection of their own: the selected one is marked here.
        "QListWidget::item:selected { background: palette(highlight); color: palette(highlighted-text); }"));
    auto* layout = new QVBoxLayout(w_.gb_fuj);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(LV_);

    pop_ = new QMenu(LV_);
    pop_->setObjectName("popFuj");
    pop_->addAction(QStringLiteral("导出"), this, &TAttachmentBox::Export)->setObjectName("menu_fuj_export");
    pop_->addAction(QStringLiteral("导入"), this, &TAttachmentBox::Import)->setObjectName("menu_fuj_import");
    pop_->addAction(QStringLiteral("打开(双击)"), this, &TAttachmentBox::Open)
        ->setObjectName("menu_fuj_open");
    pop_->addSeparator();
    pop_->addAction(QStringLiteral("附件管理"), this, &TAttachmentBox::ShowManager)
        ->setObjectName("menu_fuj_manager");
    LV_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in viewport coordinates, so it is the viewport that maps
    // it to the screen.
    connect(LV_, &QWidget::customContextMenuRequested, pop_,
            [this](const QPoint& pos) { pop_->popup(LV_->viewport()->mapToGlobal(pos)); });
    connect(LV_, &QListWidget::itemDoubleClicked, this, [this] { Open(); });
    if (w_.splitter) {
        // A height the user gives the box with the splitter stays.
        connect(w_.splitter, &QSplitter::splitterMoved, this, [this] {
            const QList<int> sizes = w_.splitter->sizes();
            // Ignored while the box is hidden, so a closed box never replaces the user's height. A
            // drag down to 0 counts as no choice, and the next filled list opens at kOpenHeight.
            if (!sizes.isEmpty() && w_.gb_fuj->isVisible())
                height_ = userHeight_ = sizes.last();
        });
    }
    setBoxHeight(0);
}

bool TAttachmentBox::available() const {
    return !w_.dm->attachmentStore.isEmpty();
}

// Negative heights count as 0, and 0 hides the box. Otherwise the last pane gets the height and
// the first pane the rest: panes of 380 and 20 with a height of 100 become 300 and 100. The user's
// own height is not touched, so closing the box does not forget it.
void TAttachmentBox::setBoxHeight(int height) {
    height_ = std::max(0, height);
    w_.gb_fuj->setVisible(height_ > 0);
    if (w_.splitter && height_ > 0) {
        QList<int> sizes = w_.splitter->sizes();
        int total = 0;
        for (int size : sizes)
            total += size;
        // Before the first layout the sizes may add up to too little to share out; the splitter is
        // then left alone.
        if (sizes.size() >= 2 && total > height_) {
            sizes.last() = height_;
            sizes.first() = total - height_;
            w_.splitter->setSizes(sizes);
        }
    }
}

void TAttachmentBox::Clear() {
    LV_->clear();
    setBoxHeight(0);
}

// The box is closed first and opened again only when rows were found, so a node without
// attachments, or a read that throws, leaves it closed.
void TAttachmentBox::RefreshAttachmentList(const QString& column) {
    setBoxHeight(0);
    if (!available()) {
        LV_->clear();  // nothing of a notebook opened before stays listed
        return;
    }
    // Painting is held back while the list is refilled. It has to be switched on again on the
    // exception path too, or the list would stop repainting.
    LV_->setUpdatesEnabled(false);
    LV_->clear();
    tome::TTomeTable& tree = w_.dm->ttTree;
    // Reading a field needs an open tree with a current row; otherwise node number 0 goes into the
    // filter.
    const int prId = tree.Active() && !tree.IsEmpty() ? tree.FieldByName(s::kNodeId)->AsInteger() : 0;
    std::vector<TAttachmentInfo> rows;
    try {
        rows = table_.List(TAttachmentTable::FilterFor(prId, column));
    } catch (...) {
        LV_->setUpdatesEnabled(true);
        throw;
    }
    for (const TAttachmentInfo& row : rows) {
        auto* item = new QListWidgetItem(row.fileName);
        // selected() turns this text back into the number by which export and open find the row;
        // file names alone could be ambiguous.
        item->setData(Qt::UserRole, QString::number(row.autoid));
        const QString suffix = QFileInfo(row.fileName).suffix();
        // QFileInfo gives the suffix without its dot, so it is put back: "plan.sql" looks up
        // ".sql", while "README" looks up an empty string.
        const int icon =
            w_.settings->IconIndexForExtension(suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        item->setData(kIconIndexRole, icon);
        item->setIcon(TAttachmentIcons::icon(icon));
        LV_->addItem(item);
    }
    LV_->setUpdatesEnabled(true);
    if (LV_->count() > 0)
        setBoxHeight(userHeight_ > 0 ? userHeight_ : kOpenHeight);
    w_.gb_fuj->setTitle(QStringLiteral("附件,共(") + QString::number(LV_->count()) + QStringLiteral(")项"));
}

// A cancelled dialog returns before anything is read or stored. Node, node name and column are
// taken once and apply to all the chosen files. There is no check for a store here, so an
// exception from the table passes to the caller.
void TAttachmentBox::Import() {
    // A local copy, so the filter and multiple selection set here do not reach the data module's
    // own settings.
    ui::FileDialogSpec spec = w_.dm->open;
    spec.filter = QStringLiteral("所有文件(*.*)|*.*");
    spec.filterIndex = 1;
    spec.fileName.clear();
    spec.multiSelect = true;
    spec.noReadOnlyReturn = false;
    const auto choice = ui::Prompts::instance().openFiles(spec);
    if (!choice || choice->files.isEmpty())
        return;
    tome::TTomeTable& tree = w_.dm->ttTree;
    TAttachmentTable::NewRow row;
    row.prId = tree.FieldByName(s::kNodeId)->AsInteger();
    // The table holds the name as bytes of code page 936.
    row.nodeName = ui::Text936::decode(tree.FieldByName(s::kNodeName)->AsString());
    row.column = w_.currentColumn();
    for (const QString& path : choice->files) {
        // A file that is refused gets its own warning and the loop goes on with the next one.
        switch (table_.Import(row, path)) {
            case TAttachmentTable::TImportResult::Imported:
                break;
            case TAttachmentTable::TImportResult::TooLarge:
                ui::Prompts::instance().showWarning(path + QString::fromUtf8(TAttachmentTable::kTooLarge));
                break;
            case TAttachmentTable::TImportResult::NotPosted:
                ui::Prompts::instance().showWarning(path +
                                                    QString::fromUtf8(TAttachmentTable::kImportFailed));
                break;
        }
    }
    w_.dm->ttFuJ.Close();
    RefreshAttachmentList();
}

// The current item can be unselected, so both are checked. On false the two output arguments are
// left as they were.
bool TAttachmentBox::selected(int& autoid, QString& fileName) const {
    const QListWidgetItem* item = LV_->currentItem();
    if (!item || !item->isSelected())
        return false;
    autoid = item->data(Qt::UserRole).toString().toInt();
    fileName = item->text();
    return true;
}

void TAttachmentBox::Export() {
    int autoid = 0;
    QString name;
    if (!selected(autoid, name))
        return;
    ui::FileDialogSpec spec = w_.dm->sd;
    // Only a suggestion for the dialog; the bytes go to whatever path the user picks.
    spec.fileName = TAttachmentTable::SafeFileName(name);
    spec.overwritePrompt = true;
    const auto choice = ui::Prompts::instance().saveFile(spec);
    if (!choice || choice->files.isEmpty())
        return;
    table_.WriteToFile(autoid, choice->files.front());
}

void TAttachmentBox::Open() {
    int autoid = 0;
    QString name;
    if (!selected(autoid, name))
        return;
    // The copy stays inside the temporary folder whatever the stored name says.
    const QString path = ui::TempFolder::path() + TAttachmentTable::SafeFileName(name);
    // Written anew at each opening, so changes made to an earlier copy of the same name are lost.
    table_.WriteToFile(autoid, path);
    // WriteToFile's outcome is judged by whether the file is there, and only then is it handed to
    // the desktop.
    if (QFileInfo::exists(path))
        ui::OpenOrWarn(path);
    else
        ui::Prompts::instance().showWarning(path + QString::fromUtf8(kNotFound));
}

void TAttachmentBox::ShowManager() {
    if (!available())
        return;
    {
        // The inner block destroys the form before the list is read again.
        TfrmFuj form(*w_.dm, w_.gb_fuj->window());
        form.exec();
    }
    RefreshAttachmentList();
}
