/*
 * Keeps index definitions in the order they were added, finds them by name with a linear search,
 * and cuts key field lists into names.
 */
#include "platform/dataset/IndexDefs.h"

#include "platform/dataset/FieldDefs.h"

namespace dataset {

// The returned reference lasts only until the next Add or Clear, since a growing vector moves its
// elements.
TIndexDef& TIndexDefs::Add(const std::string& name, const std::string& fields, TIndexOptions options) {
    defs_.push_back(TIndexDef{name, fields, options});
    return defs_.back();
}

int TIndexDefs::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (SameName(defs_[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

const TIndexDef* TIndexDefs::Find(std::string_view name) const {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &defs_[static_cast<size_t>(i)];
}

// Empty parts are dropped too: "A; B,,C" gives A, B and C, and an empty text gives an empty list.
std::vector<std::string> SplitFieldNames(std::string_view names) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find_first_of(";,", start);
        if (end == std::string_view::npos)
            end = names.size();
        std::string_view part = names.substr(start, end - start);
        while (!part.empty() && static_cast<unsigned char>(part.front()) <= 32)
            part.remove_prefix(1);
        while (!part.empty() && static_cast<unsigned char>(part.back()) <= 32)
            part.remove_suffix(1);
        if (!part.empty())
            result.emplace_back(part);
        start = end + 1;
    }
    return result;
}

}  // namespace dataset
