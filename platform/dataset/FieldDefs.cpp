/*
 * Keeps field definitions in the order they were added and finds them by linear scan. Adding uses
 * the same lookup as searching, so two names that differ only in ASCII case count as one.
 */
#include "platform/dataset/FieldDefs.h"

#include <cctype>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/DoubleByteText.h"

namespace dataset {

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // A lead byte at the very end of a name has no trail byte to read, so it is compared as a
        // single byte.
        if (IsLeadByte(a[i]) && i + 1 < a.size()) {
            // A double-byte character: both bytes as they are (trail bytes may look like letters).
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (std::tolower(x) != std::tolower(y)) {
            return false;
        }
    }
    return true;
}

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType type, int size, bool required) {
    if (IndexOf(name) >= 0)
        DatabaseErrorFmt(msg::SDuplicateFieldName, name);
    TFieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    // Count() is read before the push, so the first definition gets 1.
    def.FieldNo = Count() + 1;
    defs_.push_back(def);
    // The reference points into the vector, so a later Add or Clear can invalidate it.
    return defs_.back();
}

int TFieldDefs::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (SameName(defs_[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

const TFieldDef* TFieldDefs::Find(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &defs_[static_cast<size_t>(i)];
}

}  // namespace dataset
