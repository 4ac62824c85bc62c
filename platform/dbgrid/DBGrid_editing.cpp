// Editing through the grid: cell editors, keys, inserting and deleting records.
#include <QKeyEvent>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dbgrid/DBGrid.h"
#include "platform/dbtree/ViewDataLink.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Text936.h"

namespace dbgrid {

using dataset::TDataSet;

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The view also calls this for triggers that open no editor. The test repeats the conditions
    // for opening one, so that merely selecting a cell does not put the record into edit state.
    const bool opens = index.isValid() && state() != EditingState &&
                       (model_->flags(index) & Qt::ItemIsEditable) &&
                       (trigger == AllEditTriggers || (editTriggers() & trigger));
    // If the record cannot be left or edited, the error goes to the handler and no editor appears.
    if (opens && !dbview::RunGuarded(errorHandler_, [&] { prepareCellEdit(index); }))
        return false;
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::prepareCellEdit(const QModelIndex& index) {
    // The move comes first: it settles the record being left, and Edit then acts on the record of
    // this cell.
    moveToRow(index.row());
    if (!editing())
        link_->Edit();
    // Edit may return without an edit state, for instance when the source does not edit
    // automatically; an editor opened then would have nowhere to write.
    if (!editing())
        dataset::DatabaseError(dataset::msg::SNotEditing);
}

bool TDBGrid::writeCell(int row, int column, const QVariant& value) {
    return dbview::RunGuarded(errorHandler_, [&] {
        dataset::TField* field = model_->columns().at(static_cast<size_t>(column)).field;
        if (!field)
            return;
        // A field gives the value of the current record, so the dataset must stand on this row
        // before the comparison below; otherwise the new text would be compared with another
        // record's.
        moveToRow(row);
        const bool checkBox = value.typeId() == QMetaType::Bool;
        if (checkBox ? field->AsBoolean() == value.toBool() : FieldDisplayText(*field) == value.toString())
            return;  // an editor opened and closed without a change
        if (!editing())
            link_->Edit();
        if (!editing())
            dataset::DatabaseError(dataset::msg::SNotEditing);
        // Text is encoded back to the code page that FieldDisplayText decodes from.
        if (checkBox)
            field->SetAsBoolean(value.toBool());
        else
            field->SetAsString(ui::Text936::encode(value.toString()));
    });
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is dropped so that Insert, Down and Delete on the keypad work like the main
    // keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool writable = !readOnly_ && link_->Active();
    auto handled = [&](const std::function<void()>& action) {
        dbview::RunGuarded(errorHandler_, action);
        event->accept();
    };
    // Handled before the writable test, so that copying works in a read-only grid too.
    if (event->matches(QKeySequence::Copy)) {
        handled([&] { copyToClipboard(selectedRows()); });
        return;
    }
    if (writable && modifiers == Qt::NoModifier) {
        switch (event->key()) {
            case Qt::Key_Insert:
                handled([&] { insertRecord(); });
                return;
            case Qt::Key_Down:
                // With 5 rows this holds on row 4. In an empty grid the current row is -1, which
                // equals 0 - 1, so Down appends the first record.
                if (currentIndex().row() >= model_->rows() - 1) {
                    // An untouched new record stays the last one.
                    handled([&] {
                        if (dataSet().State() != dataset::dsInsert || dataSet().Modified())
                            appendRecord();
                    });
                    return;
                }
                break;
            case Qt::Key_Escape:
                // With nothing to cancel, Escape goes on to the view.
                if (editing()) {
                    handled([&] { dataSet().Cancel(); });
                    return;
                }
                break;
            default:
                break;
        }
    }
    if (writable && modifiers == Qt::ControlModifier && event->key() == Qt::Key_Delete) {
        handled([&] { deleteCurrentRecord(true); });
        return;
    }
    QTableView::keyPressEvent(event);
}

// --- commands

void TDBGrid::beginInsert(bool append) {
    // Ends a pending insert first: onDataSetChanged adds a row for the new record only while no
    // other is pending.
    settle();
    // Read by onDataSetChanged while the call below runs. It is cleared on both ways out, or a
    // later insert begun elsewhere would be placed by this one's setting.
    insertAppends_ = append;
    try {
        append ? dataSet().Append() : dataSet().Insert();
    } catch (...) {
        insertAppends_.reset();
        throw;
    }
    insertAppends_.reset();
}

void TDBGrid::insertRecord() {
    beginInsert(false);
}

void TDBGrid::appendRecord() {
    beginInsert(true);
}

bool TDBGrid::deleteCurrentRecord(bool ask) {
    TDataSet& data = dataSet();
    if (data.IsEmpty())
        return false;
    if (ask) {
        const bool yes = OnConfirmDelete ? OnConfirmDelete()
                                         : ui::Prompts::instance().confirm(QString::fromUtf8(kDeleteQuestion),
                                                                           ui::DefaultButton::Yes);
        if (!yes)
            return false;
    }
    // No Busy guard here: the dataset's own notification has to reach the grid, which then reads
    // the rows again.
    data.Delete();
    return true;
}

}  // namespace dbgrid
