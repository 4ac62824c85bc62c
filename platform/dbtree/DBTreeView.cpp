#include "platform/dbtree/DBTreeView.h"

#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>

#include <limits>
#include <unordered_map>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dbtree/DataSetScan.h"
#include "platform/dbtree/FieldEditorDelegate.h"
#include "platform/dbtree/TreeRecords.h"
#include "platform/dbtree/ViewDataLink.h"
#include "platform/ui/Text936.h"

namespace dbtree {

using dataset::TDataSet;

namespace {

constexpr const char* kRecordNotFound = "Record not found";

// The other views of the dataset wait while the tree writes several records.
class ControlsOff {
  public:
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

// The tree's own work on the dataset: its notifications are not news to the tree.
class TDBTreeView::Busy {
  public:
    explicit Busy(TDBTreeView& view) : view_(view) { ++view_.busy_; }
    ~Busy() { --view_.busy_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    TDBTreeView& view_;
};

// The tree's own moves of the selection: they are not the user's.
class TDBTreeView::Syncing {
  public:
    explicit Syncing(TDBTreeView& view) : view_(view), was_(view.syncing_) { view_.syncing_ = true; }
    ~Syncing() { view_.syncing_ = was_; }
    Syncing(const Syncing&) = delete;
    Syncing& operator=(const Syncing&) = delete;

  private:
    TDBTreeView& view_;
    bool was_;
};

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
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        const TTreeNode* node = model_->nodeOf(index);
        if (!node || !OnNodeClick)
            return;
        dbview::RunGuarded(errorHandler_, [&] {
            // A click whose selection change failed leaves the dataset elsewhere.
            if (link_->Active() && records().currentKey() == node->key)
                OnNodeClick();
        });
    });

    link_->OnActiveChanged = [this] { onActiveChanged(); };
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
        Busy busy(*this);
        link_->SetDataSource(source);
    }
    rebuild();
}

dataset::TDataSource* TDBTreeView::dataSource() const {
    return link_->DataSource();
}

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
    std::vector<int64_t> expandedKeys;
    for (const TTreeNode* node : TTreeNodes::subtree(model_->nodes().root()))
        if (node->parent && !node->children.empty() && isExpanded(model_->indexOf(node)))
            expandedKeys.push_back(node->key);
    std::vector<TTreeNodes::Record> nodes;
    nodes.reserve(raw->size());
    for (const TTreeRecords::Raw& r : *raw)
        nodes.push_back({r.key, r.parentKey, ui::Text936::decode(r.text)});
    {
        Syncing syncing(*this);
        model_->rebuild(nodes);
        for (int64_t key : expandedKeys)
            if (QModelIndex index = model_->indexOfKey(key); index.isValid())
                setExpanded(index, true);
    }
    selectCurrentRecord();
}

// --- following the dataset

void TDBTreeView::onActiveChanged() {
    if (busy_ == 0)
        rebuild();
}

void TDBTreeView::onDataSetChanged() {
    if (ignoringEvents())
        return;
    if (dataSet().State() == dataset::dsBrowse)
        rebuild();
}

void TDBTreeView::onRecordChanged(dataset::TField* field) {
    if (ignoringEvents() || model_->nodes().count() == 0)
        return;
    if (field && !dataset::SameName(field->FieldName(), listField_))
        return;
    TTreeRecords recs = records();
    std::optional<int64_t> key = recs.currentKey();
    if (TTreeNode* node = key ? model_->nodes().find(*key) : nullptr) {
        Syncing syncing(*this);
        model_->rename(node, titleOf(recs));
    }
}

void TDBTreeView::onUpdateData() {
    if (QWidget* editor = delegate_->openEditor())
        commitData(editor);
}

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
    if (node->parentKey != parentKey)
        model_->reparent(node, parentKey);
    model_->rename(node, title);
}

void TDBTreeView::settle() {
    TDataSet& data = dataSet();
    if (!isEditing(data))
        return;
    {
        Busy busy(*this);
        data.CheckBrowseMode();
    }
    syncCurrentRecord();
}

void TDBTreeView::runWrite(const std::function<void()>& write) {
    try {
        Busy busy(*this);
        ControlsOff controlsOff(dataSet());
        write();
    } catch (...) {
        try {
            rebuild();
        } catch (...) {
        }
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
    const int64_t key = model_->nodeOf(current)->key;
    const bool moved = dbview::RunGuarded(errorHandler_, [&] {
        if (OnBeforeSelectionChange)
            OnBeforeSelectionChange();
        settle();
        {
            Busy busy(*this);
            if (!records().locate(key))
                dataset::DatabaseError(kRecordNotFound);
        }
        selectKey(key);
        if (OnAfterSelectionChange)
            OnAfterSelectionChange();
    });
    if (!moved)
        selectCurrentRecord();
}

void TDBTreeView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();  // deleting is the program's command, not the tree's key
        return;
    }
    QTreeView::keyPressEvent(event);
}

// --- queries

std::optional<int64_t> TDBTreeView::selectedKey() const {
    const TTreeNode* node = model_->nodeOf(currentIndex());
    return node ? std::optional<int64_t>(node->key) : std::nullopt;
}

std::optional<int64_t> TDBTreeView::parentKeyOf(int64_t key) const {
    const TTreeNode* node = model_->nodes().find(key);
    return node ? std::optional<int64_t>(node->parent->ownKey()) : std::nullopt;
}

QString TDBTreeView::nodeText(int64_t key) const {
    const TTreeNode* node = model_->nodes().find(key);
    return node ? node->text : QString();
}

std::vector<int64_t> TDBTreeView::childKeys(int64_t key) const {
    auto& nodes = const_cast<TDBTreeModel*>(model_)->nodes();
    const TTreeNode* owner = key == 0 ? nodes.root() : nodes.find(key);
    std::vector<int64_t> keys;
    if (owner)
        for (const TTreeNode* child : owner->children)
            keys.push_back(child->key);
    return keys;
}

// --- commands

int64_t TDBTreeView::insertNode(int64_t parentKey) {
    settle();
    int64_t next = model_->nodes().maxKey();
    int64_t key = 0;
    runWrite([&] { key = records().append(parentKey, [&] { return ++next; }); });
    if (!model_->nodes().find(key)) {
        TTreeRecords recs = records();
        Syncing syncing(*this);
        model_->add(key, parentKey, titleOf(recs));
    }
    selectKey(key);
    return key;
}

int64_t TDBTreeView::insertSibling() {
    std::optional<int64_t> selected = selectedKey();
    return insertNode(selected ? parentKeyOf(*selected).value_or(0) : 0);
}

std::optional<int64_t> TDBTreeView::insertChild() {
    std::optional<int64_t> selected = selectedKey();
    if (!selected)
        return std::nullopt;
    return insertNode(*selected);
}

bool TDBTreeView::editCurrentNode() {
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return false;
    const int64_t key = model_->nodeOf(index)->key;
    prepareTitleEdit(model_->nodeOf(index));
    return QTreeView::edit(model_->indexOfKey(key), AllEditTriggers, nullptr);
}

bool TDBTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool opens = index.isValid() && state() != EditingState &&
                       (trigger == AllEditTriggers || (editTriggers() & trigger));
    if (opens && !dbview::RunGuarded(errorHandler_, [&] { prepareTitleEdit(model_->nodeOf(index)); }))
        return false;
    return QTreeView::edit(index, trigger, event);
}

void TDBTreeView::prepareTitleEdit(TTreeNode* node) {
    const int64_t key = node->key;
    TDataSet& data = dataSet();
    if (records().currentKey() != key || data.State() == dataset::dsInsert) {
        settle();
        Busy busy(*this);
        if (!records().locate(key))
            dataset::DatabaseError(kRecordNotFound);
    }
    selectKey(key);
    if (data.State() != dataset::dsEdit) {
        Busy busy(*this);
        data.Edit();
    }
}

bool TDBTreeView::commitTitle(TTreeNode* node, const QString& text) {
    const int64_t key = node->key;
    return dbview::RunGuarded(errorHandler_, [&] {
        TTreeRecords recs = records();
        const int limit = recs.titleBytes();
        const std::string bytes = limit > 0 ? ui::Text936::encode(text, static_cast<std::size_t>(limit))
                                            : ui::Text936::encode(text);
        const bool onRecord = recs.currentKey() == key && dataSet().State() == dataset::dsEdit;
        if (onRecord && recs.listField().AsString() == bytes)
            return;
        if (!onRecord)
            settle();
        {
            Busy busy(*this);
            recs.setTitle(key, bytes);
        }
        if (TTreeNode* renamed = model_->nodes().find(key)) {
            Syncing syncing(*this);
            model_->rename(renamed, ui::Text936::decode(bytes));
        }
    });
}

bool TDBTreeView::deleteNode(int64_t key) {
    if (!hasNode(key))
        return false;
    settle();
    TTreeNode* node = model_->nodes().find(key);
    if (!node)
        return false;
    std::vector<int64_t> keys;
    for (const TTreeNode* n : TTreeNodes::subtree(node))
        keys.insert(keys.begin(), n->key);  // children before their parents
    runWrite([&] { records().remove(keys); });
    if (TTreeNode* gone = model_->nodes().find(key)) {
        Syncing syncing(*this);
        model_->remove(gone);
    }
    selectCurrentRecord();
    return true;
}

bool TDBTreeView::deleteCurrentNode() {
    std::optional<int64_t> selected = selectedKey();
    return selected && deleteNode(*selected);
}

bool TDBTreeView::moveNode(int64_t key, int64_t newParentKey) {
    auto& nodes = model_->nodes();
    auto allowed = [&] {
        const TTreeNode* node = nodes.find(key);
        const TTreeNode* target = newParentKey == 0 ? nodes.root() : nodes.find(newParentKey);
        return node && target && !TTreeNodes::isWithin(target, node);
    };
    if (!allowed())
        return false;
    settle();
    if (!allowed())
        return false;
    if (nodes.find(key)->parentKey != newParentKey)
        runWrite([&] { records().setParent(key, newParentKey); });
    if (TTreeNode* node = nodes.find(key)) {
        Syncing syncing(*this);
        model_->reparent(node, newParentKey);
    }
    selectCurrentRecord();
    return true;
}

std::optional<int64_t> TDBTreeView::copySubtree(int64_t key, int64_t targetParentKey) {
    auto& nodes = model_->nodes();
    auto known = [&] { return nodes.find(key) && (targetParentKey == 0 || nodes.find(targetParentKey)); };
    if (!known())
        return std::nullopt;
    settle();
    if (!known())
        return std::nullopt;
    std::vector<std::pair<int64_t, int64_t>> originals;
    std::vector<QString> titles;
    for (const TTreeNode* n : TTreeNodes::subtree(nodes.find(key))) {
        originals.emplace_back(n->key, n->parentKey);
        titles.push_back(n->text);
    }
    int64_t next = nodes.maxKey();
    std::vector<int64_t> copies;
    runWrite([&] {
        TTreeRecords recs = records();
        copies = recs.copy(originals, targetParentKey, [&] { return ++next; });
        recs.locate(copies.front());
    });
    {
        Syncing syncing(*this);
        std::unordered_map<int64_t, int64_t> copyOf;
        for (size_t i = 0; i < copies.size(); ++i) {
            const int64_t parentKey = i == 0 ? targetParentKey : copyOf.at(originals[i].second);
            model_->add(copies[i], parentKey, titles[i]);
            copyOf[originals[i].first] = copies[i];
        }
    }
    selectKey(copies.front());
    return copies.front();
}

bool TDBTreeView::dropNode(int64_t key, int64_t targetKey, bool copy) {
    return copy ? copySubtree(key, targetKey).has_value() : moveNode(key, targetKey);
}

// --- drag and drop

int64_t TDBTreeView::dropTarget(const QPoint& pos) const {
    const TTreeNode* node = model_->nodeOf(indexAt(pos));
    return node ? node->key : 0;
}

void TDBTreeView::startDrag(Qt::DropActions) {
    const QModelIndex index = currentIndex();
    QMimeData* data = index.isValid() ? model_->mimeData({index}) : nullptr;
    if (!data)
        return;
    // The drop does all the work; what exec returns is of no further use.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void TDBTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (!model_->draggedKey(event->mimeData())) {
        event->ignore();
        return;
    }
    QTreeView::dragEnterEvent(event);
}

void TDBTreeView::dragMoveEvent(QDragMoveEvent* event) {
    std::optional<int64_t> key = model_->draggedKey(event->mimeData());
    if (!key) {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event);  // scrolling and the drop indicator
    const bool copy = event->modifiers() & Qt::ControlModifier;
    const TTreeNode* target = model_->nodes().find(dropTarget(event->position().toPoint()));
    if (!copy && target && TTreeNodes::isWithin(target, model_->nodes().find(*key))) {
        event->ignore();
        return;
    }
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void TDBTreeView::dropEvent(QDropEvent* event) {
    std::optional<int64_t> key = model_->draggedKey(event->mimeData());
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (!key) {
        event->ignore();
        return;
    }
    // Ctrl held at the drop copies, whatever action the platform proposes.
    const bool copy = event->modifiers() & Qt::ControlModifier;
    const int64_t target = dropTarget(event->position().toPoint());
    bool done = false;
    dbview::RunGuarded(errorHandler_, [&] { done = dropNode(*key, target, copy); });
    if (!done) {
        event->ignore();
        return;
    }
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

}  // namespace dbtree
