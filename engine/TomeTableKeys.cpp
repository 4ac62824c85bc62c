// Key comparison, binary search, insert positions and the uniqueness check.
#include <string>

#include "engine/TomeFieldCodec.h"
#include "engine/TomeTableIO.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

int TTomeTableIO::CompareKey(const TTomeRowValues& values, int32_t slot, int index, bool partial,
                             int fieldCount) const {
    const TTomeIndexDef& x = indexes_.at(index);
    const bool noCase = (x.Options & tiCaseInsensitive) != 0;
    const int n = fieldCount > 0 && fieldCount < static_cast<int>(x.FieldNumbers.size())
                      ? fieldCount
                      : static_cast<int>(x.FieldNumbers.size());
    int result = 0;
    for (int k = 0; k < n && result == 0; ++k) {
        const int f = x.FieldNumbers[k];
        const std::string stored = ReadFieldOfSlot(slot, f);
        const std::string& sought = values.at(f).Data;
        result = CompareFieldValues(fields_[f].Type, sought, stored, noCase, partial);
    }
    return (x.Options & tiDescending) ? -result : result;
}

TKeySearchResult TTomeTableIO::FindKeyPosition(const TTomeRowValues& values, const TOrderList& list,
                                               int index, bool partial, int fieldCount, int& position) const {
    position = 0;
    if (list.empty())
        return ksEmpty;
    int low = 0, high = static_cast<int>(list.size()) - 1;
    // Rows are mostly added in key order, and a new AutoInc row is checked with key 0: a key
    // beyond the last or before the first one ends where the search would end, at that row.
    // The two rows are the same on every search, so comparing with them costs little.
    if (CompareKey(values, list[high].Slot, index, partial, fieldCount) > 0) {
        position = high;
        return ksGreater;
    }
    if (high > 0 && CompareKey(values, list[0].Slot, index, partial, fieldCount) < 0)
        return ksSmaller;  // position 0
    TKeySearchResult code = ksEmpty;
    while (high >= low) {
        const int probe = (low + high) / 2;
        position = probe;
        const int c = CompareKey(values, list[probe].Slot, index, partial, fieldCount);
        if (c > 0) {
            low = probe + 1;
            code = ksGreater;
        } else if (c < 0) {
            high = probe - 1;
            code = ksSmaller;
        } else {
            return ksEqual;
        }
    }
    return code;
}

int TTomeTableIO::InsertPosition(const TTomeRowValues& values, const TOrderList& list, int index) const {
    int position;
    switch (FindKeyPosition(values, list, index, false, 0, position)) {
        case ksEqual:
        case ksGreater:
            return position + 1;
        case ksSmaller:
            return position;
        default:
            return 0;
    }
}

void TTomeTableIO::CheckUnique(const TTomeRowValues& values, int editedSlot) const {
    for (size_t i = 0; i < indexes_.size(); ++i) {
        const TTomeIndexDef& x = indexes_[i];
        if (!(x.Options & (tiPrimary | tiUnique)))
            continue;
        const TOrderList& list = OrderList(static_cast<int>(i));
        int position;
        if (FindKeyPosition(values, list, static_cast<int>(i), false, 0, position) != ksEqual)
            continue;
        // For an edit the row's own entry is no clash; another equal key may lie next to it.
        bool clash = list[position].Slot != editedSlot;
        for (int p = position - 1; !clash && p >= 0; --p) {
            if (CompareKey(values, list[p].Slot, static_cast<int>(i), false, 0) != 0)
                break;
            clash = list[p].Slot != editedSlot;
        }
        for (size_t p = position + 1; !clash && p < list.size(); ++p) {
            if (CompareKey(values, list[p].Slot, static_cast<int>(i), false, 0) != 0)
                break;
            clash = list[p].Slot != editedSlot;
        }
        if (!clash)
            continue;
        std::string key;
        for (size_t k = 0; k < x.FieldNumbers.size(); ++k) {
            const int f = x.FieldNumbers[k];
            if (k)
                key += ",";
            key += FieldValueText(fields_[f].Type, values.at(f).Data);
        }
        dataset::DatabaseErrorFmt("Invalid unique field value '%s'", key);
    }
}

}  // namespace tome
