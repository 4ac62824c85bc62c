/*
 * Keeps one slot vector per table and looks up a row's new slot by table name and old slot.
 */
#include "engine/TomeSlotMap.h"

#include "engine/TomeNames.h"

namespace tome {

void TTomeSlotMap::Add(const std::string& table, std::vector<int32_t> newSlots) {
    tables_.emplace_back(table, std::move(newSlots));
}

int32_t TTomeSlotMap::NewSlot(const std::string& table, int32_t oldSlot) const {
    for (const auto& [name, slots] : tables_) {
        if (!SameName(name, table))
            continue;
        const auto i = static_cast<size_t>(oldSlot);
        // The sign test matters: a negative slot cast to size_t becomes a huge index.
        return oldSlot >= 0 && i < slots.size() ? slots[i] : -1;
    }
    return -1;
}

}  // namespace tome
