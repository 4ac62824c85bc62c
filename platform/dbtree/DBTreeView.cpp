// The tree bound to its dataset: reading the records, following the dataset and the user.
#include "platform/dbtree/DBTreeView.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dbtree/DataSetScan.h"
#include "platform/dbtree/FieldEditorDelegate.h"
#include "platform/dbtree/TreeRecords.h"
#include "platform/dbtree/ViewDataLink.h"
#include "platform/dbtree/ViewHint.h"
#include "platform/ui/Text936.h"

namespace dbtree {

using dataset::TDataSet;

namespace {

// The other views of the dataset wait while the tree writes several records.
class ControlsOff {
  public:
    // The destructor also runs when an exception leaves the scope, so a failed write still turns
    // the controls on again.
    explicit ControlsOff(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
    ~ControlsOff() { dataSet_.EnableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

  private:
    TDataSet& dataSet_;
};

bool isEditing(const TDataSet& dataSet) {
    return dataSet.State() == dataset::dsEdit || dataSet.State() == dataset::dsInsert;
}

}  // namespace

TDBTreeView::TDBTreeView(QWidget* parent)
    : QTreeView(parent),
      model_(new TDBTreeModel(this)),
      delegate_(new dbview::TFieldEditorDelegate(this)),
      link_(std::make_unique<dbview::TViewDataLink>()) {
    setModel(model_);
    setItemDelegate(delegate_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIndentation(19);
    setSelectionMode(SingleSelection);
    setEditTriggers(EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::MoveAction);

    // Gives 0 when the link is inactive or when looking up the field raises a std::exception, so
    // that such an error does not escape into the code that opens the editor.
    delegate_->MaxBytes = [this](const QModelIndex&) -> std::size_t {
        if (!link_->Active())
            return 0;
        try {
            return static_cast<std::size_t>(records().titleBytes());
        } catch (const std::exception&) {
            return 0;
        }
    };
    model_->OnCommitText = [this](TTreeNode* node, const QString& text) { return commitTitle(node, text); };
    model_->IsExpanded = [this](const QModelIndex& index) { return isExpanded(index); };
    connect(this, &QTreeView::expanded, model_, &TDBTreeModel::expansionChanged);
    connect(this, &QTreeView::collapsed, model_, &TDBTreeModel::expansionChanged);

    // Opening or closing the dataset drops a pending mark, so an edit that ended before it is not
    // matched with a later change event.
    link_->OnActiveChanged = [this] {
        editEnded_ = false;
        onActiveChanged();
    };
    // Ending an edit sets the mark and starting one clears it; the next onDataSetChanged uses it
    // up.
    link_->OnEditingChanged = [this] { editEnded_ = !link_->Editing(); };
    link_->OnDataSetChanged = [this] { onDataSetChanged(); };
    link_->OnDataSetScrolled = [this](int) {
        if (!ignoringEvents())
            selectCurrentRecord();
    };
    link_->OnRecordChanged = [this](dataset::TField* field) { onRecordChanged(field); };
    link_->OnUpdateData = [this] { onUpdateData(); };
}

TDBTreeView::~TDBTreeView() = default;

// --- binding

void TDBTreeView::setDataSource(dataset::TDataSource* source) {
    {
        // Attaching the source may report events at once. They are ignored inside this scope, and
        // the single rebuild after it reads the records.
        Busy busy(*this);
        link_->SetDataSource(source);
    }
    rebuild();
}

dataset::TDataSource* TDBTreeView::dataSource() const {
    return link_->DataSource();
}

// The three field names can be set in any order: until all of them are known, rebuild only clears
// the tree.
void TDBTreeView::setKeyField(const std::string& name) {
    keyField_ = name;
    rebuild();
}

void TDBTreeView::setParentField(const std::string& name) {
    parentField_ = name;
    rebuild();
}

void TDBTreeView::setListField(const std::string& name) {
    listField_ = name;
    rebuild();
}

void TDBTreeView::setNodeIcons(const QIcon& closed, const QIcon& open, const QIcon& leaf) {
    model_->setIcons(closed, open, leaf);
}

TDataSet& TDBTreeView::dataSet() const {
    TDataSet* dataSet = link_->DataSet();
    if (!dataSet || !link_->Active())
        dataset::DatabaseError(dataset::msg::SDataSetClosed);
    return *dataSet;
}

TTreeRecords TDBTreeView::records() const {
    return TTreeRecords(dataSet(), keyField_, parentField_, listField_);
}

// Covers the tree's own work as well as a scan of the dataset, which moves the current record
// without the user having moved anywhere.
bool TDBTreeView::ignoringEvents() const {
    return busy_ > 0 || dbview::IsScanning(link_->DataSet());
}

QString TDBTreeView::titleOf(const TTreeRecords& records) const {
    return ui::Text936::decode(records.listField().AsString());
}

void TDBTreeView::rebuild() {
    if (!link_->Active() || keyField_.empty() || parentField_.empty() || listField_.empty()) {
        Syncing syncing(*this);
        model_->clear();
        return;
    }
    std::optional<std::vector<TTreeRecords::Raw>> raw = records().readAll();
    if (!raw)
        return;  // a pending edit: the post or cancel that ends it reports again
    // Expansion is remembered by key because the rebuild replaces the nodes. The root is skipped,
    // as it has no index of its own, and so are nodes without children.
    std::vector<int64_t> expandedKeys;
    for (const TTreeNode* node : TTreeNodes::subtree(model_->nodes().root()))
        if (node->parent && !node->children.empty() && isExpanded(model_->indexOf(node)))
            expandedKeys.push_back(node->key);
    std::vector<TTreeNodes::Record> nodes;
    nodes.reserve(raw->size());
    for (const TTreeRecords::Raw& r : *raw)
        nodes.push_back({r.key, r.parentKey, ui::Text936::decode(r.text)});
    {
        // Resetting the model changes the current index; without this guard, currentChanged would
        // take that for a selection by the user and move the dataset.
        Syncing syncing(*this);
        model_->rebuild(nodes);
        for (int64_t key : expandedKeys)
            if (QModelIndex index = model_->indexOfKey(key); index.isValid())
                setExpanded(index, true);
    }
    // The selection is taken from the dataset's current record, not from the node selected before.
    selectCurrentRecord();
}

// --- following the dataset

void TDBTreeView::onActiveChanged() {
    if (busy_ == 0)
        rebuild();
}

void TDBTreeView::onDataSetChanged() {
    // The mark is taken and cleared before any return, so an event ignored during the tree's own
    // work cannot leave it behind for a later, unrelated change.
    const bool oneRecord = std::exchange(editEnded_, false);
    if (ignoringEvents())
        return;
    if (dataSet().State() != dataset::dsBrowse)
        return;
    // A post or cancel touched the current record only: follow it instead of reading
    // every record again (a node switch posts the document it leaves). A differing
    // count means other records came or went meanwhile.
    if (oneRecord && dataSet().RecordCount() == model_->nodes().count()) {
        // With 100 nodes, posting a changed record leaves 100 records and comes here; posting an
        // appended one makes 101 and goes on to the rebuild. The node is brought up to date first,
        // so that the selection scrolls to its final place.
        syncCurrentRecord();
        selectCurrentRecord();
        return;
    }
    rebuild();
}

void TDBTreeView::onRecordChanged(dataset::TField* field) {
    if (ignoringEvents() || model_->nodes().count() == 0)
        return;
    // A null field names no particular field, so the title is read again in that case too.
    if (field && !dataset::SameName(field->FieldName(), listField_))
        return;
    TTreeRecords recs = records();
    std::optional<int64_t> key = recs.currentKey();
    if (TTreeNode* node = key ? model_->nodes().find(*key) : nullptr) {
        Syncing syncing(*this);
        model_->rename(node, titleOf(recs));
    }
}

// In Qt, commitData has the delegate store the editor's text in the model; setData then passes it
// to commitTitle.
void TDBTreeView::onUpdateData() {
    if (QWidget* editor = delegate_->openEditor())
        commitData(editor);
}

// The guard keeps currentChanged from treating this as the user's move. A key without a node
// leaves the selection as it is.
void TDBTreeView::selectKey(int64_t key) {
    Syncing syncing(*this);
    const QModelIndex index = model_->indexOfKey(key);
    if (index.isValid()) {
        setCurrentIndex(index);
        scrollTo(index);
    }
}

void TDBTreeView::selectCurrentRecord() {
    if (!link_->Active())
        return;
    // Without a current key the selection is cleared only when the dataset is empty; otherwise it
    // stays.
    if (std::optional<int64_t> key = records().currentKey()) {
        selectKey(*key);
    } else if (dataSet().IsEmpty()) {
        Syncing syncing(*this);
        setCurrentIndex(QModelIndex());
    }
}

void TDBTreeView::syncCurrentRecord() {
    TTreeRecords recs = records();
    std::optional<int64_t> key = recs.currentKey();
    if (!key)
        return;
    const int64_t parentKey = recs.parentField().AsLargeInt();
    const QString title = titleOf(recs);
    Syncing syncing(*this);
    TTreeNode* node = model_->nodes().find(*key);
    if (!node) {
        model_->add(*key, parentKey, title);
        return;
    }
    // Compares the record's link, not the parent shown: a node at the top level because its parent
    // is missing stays there while its link is unchanged.
    if (node->parentKey != parentKey)
        model_->reparent(node, parentKey);
    model_->rename(node, title);
}

void TDBTreeView::settle() {
    TDataSet& data = dataSet();
    if (!isEditing(data))
        return;
    // The open editor's text has to reach the record before CheckBrowseMode ends the edit, or the
    // post would miss it. The events of that post are ignored under Busy, so syncCurrentRecord
    // brings the node up to date afterwards.
    finishTitleEdit();
    {
        Busy busy(*this);
        data.CheckBrowseMode();
    }
    syncCurrentRecord();
}

void TDBTreeView::runWrite(const std::function<void()>& write) {
    const std::optional<int64_t> wasOn = records().currentKey();
    try {
        // Destruction runs in reverse order: the controls are enabled first, while Busy still
        // holds, so what the dataset reports at that moment is ignored. On failure both guards are
        // gone before the handler below starts.
        Busy busy(*this);
        ControlsOff controlsOff(dataSet());
        write();
    } catch (...) {
        // The write may have stopped on any record it visited: go back to the one the
        // program holds, then show the records as they are.
        try {
            if (wasOn) {
                Busy busy(*this);
                records().locate(*wasOn);
            }
            rebuild();
        } catch (...) {
        }
        // Raises the write's own error again. An error during the recovery is swallowed above, so
        // that it cannot replace the one the caller needs to see.
        throw;
    }
}

// --- following the user

void TDBTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (!syncing_ && current.isValid())
        followSelection(current);
}

void TDBTreeView::followSelection(const QModelIndex& current) {
    // The key is kept instead of the index, because settle can move or rename nodes and so change
    // rows.
    const int64_t key = model_->nodeOf(current)->key;
    const bool moved = dbview::RunGuarded(errorHandler_, [&] {
        if (OnBeforeSelectionChange)
            OnBeforeSelectionChange();
        // The record being left is settled before the dataset moves, so an error in the post stops
        // the move and the user stays on that record.
        settle();
        {
            Busy busy(*this);
            records().locateOrRaise(key);
        }
        selectKey(key);
        pressSelection_ = PressSelection::Moved;
        if (OnAfterSelectionChange)
            OnAfterSelectionChange();
    });
    // Selects whatever record the dataset is on now: the old one if leaving it failed, the new one
    // if only OnAfterSelectionChange raised.
    if (!moved) {
        pressSelection_ = PressSelection::Refused;
        selectCurrentRecord();
    }
}

bool TDBTreeView::viewportEvent(QEvent* event) {
    return dbview::ShowViewHint(*this, event) || QTreeView::viewportEvent(event);
}

void TDBTreeView::mousePressEvent(QMouseEvent* event) {
    // Reset before the base class runs, because its handling can call currentChanged, which
    // records Moved or Refused through followSelection.
    pressSelection_ = PressSelection::Kept;
    QTreeView::mousePressEvent(event);
    unhighlightRefused();
}

// A press or key highlights the row it moved to after the view made the row current; when
// that move was refused, the highlight goes back to the current node too.
void TDBTreeView::unhighlightRefused() {
    if (pressSelection_ == PressSelection::Refused)
        selectCurrentRecord();
}

void TDBTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Otherwise a Moved left by the first press would make the second click report a moved
    // selection again.
    pressSelection_ = PressSelection::Kept;  // the second press of a double click
    QTreeView::mouseDoubleClickEvent(event);
}

// Every left click in the tree is reported: on a row, on its expand arrow or on empty
// space, as long as the selected node is the dataset's current record.
void TDBTreeView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !OnNodeClick || pressSelection_ == PressSelection::Refused)
        return;
    dbview::RunGuarded(errorHandler_, [&] {
        if (!link_->Active())
            return;
        // Testing `current` first matters: with no current record and no selected node, two empty
        // keys would compare equal and count as a click.
        const std::optional<int64_t> current = records().currentKey();
        if (current && current == selectedKey())
            OnNodeClick(pressSelection_ == PressSelection::Moved);
    });
}

void TDBTreeView::keyPressEvent(QKeyEvent* event) {
    // Accepting the event keeps it from passing on to the parent widget. Delete with a modifier
    // still reaches the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();  // deleting is the program's command, not the tree's key
        return;
    }
    pressSelection_ = PressSelection::Kept;
    QTreeView::keyPressEvent(event);
    unhighlightRefused();
}

// --- queries

std::optional<int64_t> TDBTreeView::selectedKey() const {
    const TTreeNode* node = model_->nodeOf(currentIndex());
    return node ? std::optional<int64_t>(node->key) : std::nullopt;
}

// The parent shown can differ from the record's field: a record naming parent 7 when no record 7
// exists gives 0.
std::optional<int64_t> TDBTreeView::parentKeyOf(int64_t key) const {
    const TTreeNode* node = model_->nodes().find(key);
    return node ? std::optional<int64_t>(node->parent->ownKey()) : std::nullopt;
}

QString TDBTreeView::nodeText(int64_t key) const {
    const TTreeNode* node = model_->nodes().find(key);
    return node ? node->text : QString();
}

// An unknown key gives an empty list, just like a node without children.
std::vector<int64_t> TDBTreeView::childKeys(int64_t key) const {
    auto& nodes = const_cast<TDBTreeModel*>(model_)->nodes();
    const TTreeNode* owner = key == 0 ? nodes.root() : nodes.find(key);
    std::vector<int64_t> keys;
    if (owner)
        for (const TTreeNode* child : owner->children)
            keys.push_back(child->key);
    return keys;
}

}  // namespace dbtree
