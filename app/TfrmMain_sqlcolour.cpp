// The main window's items of the SQL colouring and hint words of notes, wired to the
// editing feature; the notebook tells which column the editor's document belongs to.
#include "app/MainMenu.h"
#include "app/TfrmMain.h"
#include "editing/Editing.h"
#include "notebook/ColumnGroup.h"
#include "notebook/Notebook.h"

QString TfrmMain::currentColumnName() const {
    if (const auto& owner = notebook_->documents.documentOwner())
        return owner->column;
    if (rg1->count() == 0)
        return QString();
    return TColumnGroup::ColumnNameOf(rg1->itemText(std::max(0, rg1->itemIndex())));
}

void TfrmMain::wireSqlColouring() {
    TEditing& e = *editing_;
    e.sqlColouring.CurrentColumn = [this] { return currentColumnName(); };
    e.hintWords.CurrentColumn = [this] { return currentColumnName(); };
    menus_->wire("SQL6", [&e] { e.sqlColouring.ColourSelection(); });
    menus_->wire("menu_sql_font", [&e] { e.sqlColouring.ColourSelection(); });
    menus_->wire("Word1", [&e] { e.hintWords.EditHintFile(); });
}
