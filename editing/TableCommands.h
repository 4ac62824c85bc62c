// The "表格" menu: creating a table with the program's borders, and the nine commands on
// the table holding the caret, each one undo step.
#pragma once

#include <QSize>
#include <functional>
#include <optional>

#include "editing/EditingWidgets.h"

class TfrmTable;

class TTableCommands {
  public:
    // Tags of the nine items, as main_menu_tableClick receives them.
    enum Tag {
        RowAbove = 1,
        RowBelow = 2,
        ColLeft = 3,
        ColRight = 4,
        DeleteRows = 5,
        DeleteCols = 6,
        Merge = 7,
        UnmergeRows = 8,
        UnmergeCols = 9,
    };

    explicit TTableCommands(const TEditingWidgets& w);

    // "创建表格": asks for the counts and inserts the table at the caret.
    void N9Click();
    // The nine table items; outside a table or in a read-only editor nothing happens.
    void main_menu_tableClick(int tag);

    // Shows the create-table dialog modally (replaceable in tests); true on OK.
    std::function<bool(TfrmTable&)> OnShowDialog;

  private:
    TEditingWidgets w_;
};
