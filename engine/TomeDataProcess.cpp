/*
 * Computes whole progress percentages and raises the error a manager reports when no algorithm is
 * selected.
 */
#include "engine/TomeDataProcess.h"

#include <cmath>

#include "platform/dataset/DatabaseError.h"

namespace tome {

int ProgressPercent(size_t done, size_t total) {
    if (total == 0)
        return 0;
    // 1 of 8 is 12.5, which lround takes to 13.
    return static_cast<int>(std::lround(static_cast<double>(done) / static_cast<double>(total) * 100.0));
}

void NoAlgorithmError() {
    dataset::DatabaseError("General error");
}

}  // namespace tome
