// Locate: the sought values in stored form, the search through a matching index or a
// scan of the shown rows.
#include <cmath>
#include <string>

#include "engine/TomeEngineDataSet.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeFieldTypes.h"
#include "engine/TomeFileIO.h"
#include "engine/TomeFormat.h"
#include "platform/dataset/DateTime.h"
#include "platform/dataset/Field.h"

namespace tome {

using dataset::TValue;

// Turns a sought value into the bytes a stored field of that type holds, so that the index search
// and the scan can compare it with stored rows directly. It returns false when the type has no
// case in the switch or the value cannot be converted, and LocateRecord then reports that no row
// matches.
bool TTomeEngineDataSet::ValueToSlot(int field, const TValue& value, std::string& slot) const {
    const TTomeFieldDef& d = storage_->FieldDefs().at(static_cast<size_t>(field));
    try {
        // A blob value has no fixed width, so its text is taken as it is, without the padding that
        // a string slot gets.
        if (IsBlobType(d.Type)) {
            slot = value.AsString();
            return true;
        }
        switch (d.Type) {
            case dataset::ftString:
            case dataset::ftFixedChar:
            case dataset::ftWideString:
                slot = SlotOfText(value.AsString(), d.Size);
                return true;
            case dataset::ftSmallint:
            case dataset::ftWord:
                slot = SlotOfInt16(static_cast<int16_t>(value.AsInteger()));
                return true;
            case dataset::ftInteger:
            case dataset::ftAutoInc:
                slot = SlotOfInt32(static_cast<int32_t>(value.AsInteger()));
                return true;
            case dataset::ftLargeint:
                slot = SlotOfInt64(value.AsInteger());
                return true;
            case dataset::ftBoolean:
                slot = SlotOfBoolean(value.AsBoolean());
                return true;
            case dataset::ftFloat:
            case dataset::ftCurrency:
                slot = SlotOfDouble(value.AsFloat());
                return true;
            case dataset::ftDate:
            case dataset::ftTime:
            case dataset::ftDateTime: {
                // The three types split one time stamp differently: a date keeps the day number, a
                // time the milliseconds since midnight, a date-time both in one double. For 2
                // January of year 1 at 00:00:01 that gives 2, 1000 and 2 * 86400000 + 1000 =
                // 172801000.
                const dataset::TTimeStamp stamp = dataset::DateTimeToTimeStamp(value.AsDateTime());
                if (d.Type == dataset::ftDate)
                    slot = SlotOfInt32(stamp.Date);
                else if (d.Type == dataset::ftTime)
                    slot = SlotOfInt32(stamp.Time);
                else
                    slot = SlotOfDouble(dataset::TimeStampToMSecs(stamp));
                return true;
            }
            default:
                return false;
        }
    } catch (const dataset::EDatabaseError&) {
        return false;  // a text that is no value of the field's type matches nothing
    }
}

// An index whose key fields are exactly the sought fields in the same order; for text
// fields its case rule must be the one asked for.
int TTomeEngineDataSet::usableIndex(const std::vector<int>& fields, dataset::TLocateOptions options) const {
    const auto& defs = storage_->FieldDefs();
    bool text = false;
    for (int f : fields)
        text = text || IsStringType(defs[static_cast<size_t>(f)].Type) ||
               defs[static_cast<size_t>(f)].Type == dataset::ftWideString;
    const bool noCase = (options & dataset::loCaseInsensitive) != 0;
    const auto& indexes = storage_->IndexDefs();
    for (size_t i = 0; i < indexes.size(); ++i) {
        // The vectors must be equal in length and order: sought fields {1, 2} are not served by an
        // index over {2, 1}, nor by one over {1, 2, 3}.
        if (indexes[i].FieldNumbers != fields)
            continue;
        // The case rule matters once a text field is among the keys. An index over numbers alone
        // serves a search with or without loCaseInsensitive.
        if (text && ((indexes[i].Options & tiCaseInsensitive) != 0) != noCase)
            continue;
        return static_cast<int>(i);
    }
    return -1;
}

int TTomeEngineDataSet::findWithIndex(const std::vector<int>& fields, const TTomeRowValues& values,
                                      dataset::TLocateOptions options) const {
    // The caller must have made sure that usableIndex finds an index for these arguments, because
    // the result is used here without a test for -1. LocateRecord does so before it chooses this
    // path.
    const int index = usableIndex(fields, options);
    const TOrderList& order = storage_->OrderList(index);
    int position;
    if (storage_->FindKeyPosition(values, order, index, (options & dataset::loPartialKey) != 0, 0,
                                  position) != ksEqual)
        return -1;
    // The position found counts rows in the order of the index, while the cursor counts rows of
    // list_. The slot number is what both have in common, so it carries the hit from one to the
    // other.
    return positionOfSlot(order[static_cast<size_t>(position)].Slot);
}

// Walks list_ from the top, so the first match in the shown order wins and rows outside the list
// are not considered. Fields are read from storage one by one, and the first that differs ends the
// work on its row.
int TTomeEngineDataSet::findByScan(const std::vector<int>& fields, const TTomeRowValues& values,
                                   dataset::TLocateOptions options) const {
    const bool noCase = (options & dataset::loCaseInsensitive) != 0;
    const bool partial = (options & dataset::loPartialKey) != 0;
    const auto& defs = storage_->FieldDefs();
    for (size_t p = 0; p < list_.size(); ++p) {
        bool all = true;
        for (size_t k = 0; k < fields.size() && all; ++k) {
            const int f = fields[k];
            const std::string stored = storage_->ReadFieldOfSlot(list_[p].Slot, f);
            all = CompareFieldValues(defs[static_cast<size_t>(f)].Type, values[static_cast<size_t>(f)].Data,
                                     stored, noCase, partial) == 0;
        }
        if (all)
            return static_cast<int>(p);
    }
    return -1;
}

// Converts the values, searches, then moves the cursor and loads the row. A failed conversion or
// search returns before cursor_ is touched; values must hold at least as many entries as fields.
bool TTomeEngineDataSet::LocateRecord(const std::vector<dataset::TField*>& fields,
                                      const std::vector<TValue>& values, dataset::TLocateOptions options) {
    if (!storage_ || list_.empty())
        return false;
    std::vector<int> numbers;
    // One entry per field of the table, indexed by field number and not by the place in the search
    // list. Fields that are not sought keep empty data.
    TTomeRowValues sought(storage_->FieldDefs().size());
    for (size_t k = 0; k < fields.size(); ++k) {
        // FieldNo counts from 1 and the storage from 0: a field with FieldNo 3 is entry 2 of the
        // definitions.
        const int f = fields[k]->FieldNo() - 1;
        numbers.push_back(f);
        if (!ValueToSlot(f, values[k], sought[static_cast<size_t>(f)].Data))
            return false;
    }
    const int hit = usableIndex(numbers, options) >= 0 ? findWithIndex(numbers, sought, options)
                                                       : findByScan(numbers, sought, options);
    if (hit < 0)
        return false;
    // The cursor has to move before GetRecord, which loads the row it stands on. If that fails,
    // the old position is put back and its row loaded again, so that cursor and buffer agree.
    const int old = cursor_;
    cursor_ = hit;
    if (GetRecord(dataset::gmCurrent, false) != dataset::grOK) {
        cursor_ = old;
        if (old >= 0 && old < static_cast<int>(list_.size()))
            GetRecord(dataset::gmCurrent, false);
        return false;
    }
    return true;
}

}  // namespace tome
