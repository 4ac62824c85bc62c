/*
 * Turns rows of cells that know only their right edge into a grid of columns and spans. The
 * distinct edges are numbered first; then each row is walked from left to right while an owner map
 * records which cell holds each position. The next row looks into that map to extend a cell
 * downwards.
 */
#include "platform/richedit/RVRtfTable.h"

#include <algorithm>

std::shared_ptr<RVTable> assembleRtfTable(const std::vector<std::vector<RVRtfCell>>& rows) {
    std::vector<int> edges;
    for (const auto& row : rows)
        for (const RVRtfCell& c : row)
            edges.push_back(c.right);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // With edges 3000, 6000 and 9000, an edge of 6000 gives 1, the last column the cell covers.
    auto colOf = [&](int right) {
        return int(std::lower_bound(edges.begin(), edges.end(), right) - edges.begin());
    };
    auto table = std::make_shared<RVTable>();
    table->rows = int(rows.size());
    table->cols = int(edges.size());
    std::vector<int> owner(size_t(table->rows) * table->cols, -1);
    for (int r = 0; r < table->rows; ++r) {
        int left = 0;
        for (const RVRtfCell& c : rows[r]) {
            int right = colOf(c.right);
            // An edge at or before the previous one leaves no column to cover, so the cell is
            // dropped.
            if (right < left) {
                continue;
            }
            if (c.hCont && !table->cells.empty() && table->cells.back().row == r) {
                RVCell& prev = table->cells.back();
                prev.colSpan = right - prev.col + 1;
                for (int k = left; k <= right; ++k)
                    owner[size_t(r) * table->cols + k] = int(table->cells.size()) - 1;
                left = right + 1;
                continue;
            }
            int above = r > 0 ? owner[size_t(r - 1) * table->cols + left] : -1;
            // Only an exact match of first and last column continues the cell above; otherwise a
            // new cell starts with its own content.
            if (c.vCont && above >= 0 && table->cells[above].col == left &&
                table->cells[above].col + table->cells[above].colSpan == right + 1) {
                table->cells[above].rowSpan = r - table->cells[above].row + 1;
                for (int k = left; k <= right; ++k)
                    owner[size_t(r) * table->cols + k] = above;
                left = right + 1;
                continue;
            }
            RVCell cell;
            cell.row = r;
            cell.col = left;
            cell.colSpan = right - left + 1;
            cell.content = c.content;
            table->cells.push_back(std::move(cell));
            for (int k = left; k <= right; ++k)
                owner[size_t(r) * table->cols + k] = int(table->cells.size()) - 1;
            left = right + 1;
        }
    }
    return table;
}
