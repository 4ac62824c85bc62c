// Assembling the table of an RTF document from its rows of cells.
#pragma once

#include <memory>
#include <vector>

#include "platform/richedit/RVDocModel.h"

struct RVRtfCell {
    int right = 0;                       // right edge in twips (\cellx)
    bool vFirst = false, vCont = false;  // \clvmgf, \clvmrg
    bool hFirst = false, hCont = false;  // \clmgf, \clmrg
    RVDocModel content;
};

// Columns come from the distinct cell edges of all rows; a cell spans the columns up to
// its edge, a vertically or horizontally continued cell extends the cell it continues.
std::shared_ptr<RVTable> assembleRtfTable(const std::vector<std::vector<RVRtfCell>>& rows);
