/*
 * Inserts new tables and changes the one at the caret, keeping the document within the cell limit
 * the editor enforces. N9Click hands the dialog the remaining room and inserts what the user
 * confirmed; main_menu_tableClick finds the table, checks the room, and runs one command between
 * beginItemModify and endItemModify. The constructor also ties the editor's own refusals to the
 * same warning.
 */
#include "editing/TableCommands.h"

#include <QSpinBox>

#include "editing/TfrmTable.h"
#include "platform/richedit/RichViewEdit.h"
#include "platform/ui/Prompts.h"

namespace {

void warnTooManyCells(const TRichViewEdit& editor) {
    ui::Prompts::instance().showWarning(TfrmTable::tooManyCellsText(editor.tableCellRoom()));
}

}  // namespace

// The warning's lambda captures the editor rather than this, and the editor is also the
// connection's context, so the connection doesn't depend on this object's lifetime.
TTableCommands::TTableCommands(const TEditingWidgets& w) : w_(w) {
    OnShowDialog = [](TfrmTable& form) { return form.exec() == QDialog::Accepted; };
    // Pasted or dropped tables the document has no room for.
    QObject::connect(w_.editor, &TRichViewEdit::tooManyTableCells, w_.editor,
                     [editor = w_.editor] { warnTooManyCells(*editor); });
}

void TTableCommands::N9Click() {
    TfrmTable form(w_.window);
    form.room = w_.editor->tableCellRoom();
    // Read-only is tested after the dialog closes, so the state that counts is the one at
    // insertion.
    if (!OnShowDialog(form) || w_.editor->isReadOnly())
        return;
    RVTableBorders borders;
    borders.borderStyle = TRVBorderStyle::Flat;
    borders.borderWidth = 1;
    borders.cellBorderWidth = 0;
    borders.vRuleWidth = 1;
    borders.hRuleWidth = 1;
    // Rows come first: se2 holds the rows and se1 the columns.
    w_.editor->insertTable(form.se2->value(), form.se1->value(), borders);
}

void TTableCommands::main_menu_tableClick(int tag) {
    TRichViewEdit& editor = *w_.editor;
    if (editor.isReadOnly())
        return;
    std::optional<TRVTableItem> found = editor.tableAtCaret();
    if (!found)
        return;
    TRVTableItem& table = *found;
    // A new row costs one cell per column and a new column one per row: in a table of 99 rows and
    // 100 columns, a row needs 100 cells. Other commands add 0 and pass.
    const int added = tag == RowAbove || tag == RowBelow  ? table.colCount()
                      : tag == ColLeft || tag == ColRight ? table.rowCount()
                                                          : 0;
    if (added > editor.tableCellRoom()) {
        warnTooManyCells(editor);
        return;
    }
    // The whole command is one modification of the table item: one undo step.
    editor.beginItemModify();
    switch (tag) {
        case RowAbove:
            table.insertRowsAbove(1);
            break;
        case RowBelow:
            table.insertRowsBelow(1);
            break;
        case ColLeft:
            table.insertColsLeft(1);
            break;
        case ColRight:
            table.insertColsRight(1);
            break;
        case DeleteRows:
        case DeleteCols: {
            const TRVSelectionBounds b = table.selectionBounds();
            // Decided before anything is deleted, since the counts change afterwards. A selection
            // spanning the full height or width removes the table itself instead of leaving one
            // without cells.
            const bool all =
                tag == DeleteRows ? b.rowSpan == table.rowCount() : b.colSpan == table.colCount();
            if (all) {
                // Leaves by break, not return, so that endItemModify still closes the
                // modification.
                table.deleteTable();
                break;
            }
            if (tag == DeleteRows)
                table.deleteSelectedRows();
            else
                table.deleteSelectedCols();
            table.deleteEmptyRows();
            table.deleteEmptyCols();
            break;
        }
        case Merge:
            table.mergeSelectedCells();
            // Merging whole rows or columns can leave some with no cell of their own; these are
            // dropped in the same undo step.
            table.deleteEmptyRows();
            table.deleteEmptyCols();
            break;
        case UnmergeRows:
            table.unmergeSelectedRows();
            break;
        case UnmergeCols:
            table.unmergeSelectedCols();
            break;
        default:
            break;
    }
    editor.endItemModify();
    editor.raiseChanged();
}
