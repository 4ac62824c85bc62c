// One column of a data-aware grid: which field it shows and how.
#pragma once

#include <QString>

#include <string>

namespace dbgrid {

struct TColumn {
    std::string FieldName;  // compared without regard to case
    QString Title;          // empty: the field's display label
    int Width = -1;         // pixels; -1: the grid's default
    bool ReadOnly = false;  // shown greyed, never edited
    bool CheckBox = false;  // a boolean field shown (and edited) as a check box
};

}  // namespace dbgrid
