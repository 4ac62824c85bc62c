// Where the rows of a rebuilt file went: for every table, the new slot of each old slot.
// The tables open on the file use it to stay on the rows they were on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tome {

class TTomeSlotMap {
  public:
    // `newSlots[old]` is the new slot of row `old` of `table`, -1 for a slot without a row.
    void Add(const std::string& table, std::vector<int32_t> newSlots);
    // The slot the row now has; -1 when the table or the row is not in the map.
    int32_t NewSlot(const std::string& table, int32_t oldSlot) const;

  private:
    std::vector<std::pair<std::string, std::vector<int32_t>>> tables_;
};

}  // namespace tome
