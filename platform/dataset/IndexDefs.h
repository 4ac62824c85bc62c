// Index definitions: name, key fields (separated by ";" or ",") and options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dataset {

enum TIndexOption : unsigned {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,
    ixCaseInsensitive = 8,
};
using TIndexOptions = unsigned;

struct TIndexDef {
    std::string Name;
    std::string Fields;
    TIndexOptions Options = 0;
};

class TIndexDefs {
  public:
    TIndexDef& Add(const std::string& name, const std::string& fields, TIndexOptions options);
    void Clear() { defs_.clear(); }

    int Count() const { return static_cast<int>(defs_.size()); }
    const TIndexDef& operator[](int index) const { return defs_.at(static_cast<size_t>(index)); }
    int IndexOf(std::string_view name) const;  // ignoring case; -1 when absent
    const TIndexDef* Find(std::string_view name) const;

    std::vector<TIndexDef>::const_iterator begin() const { return defs_.begin(); }
    std::vector<TIndexDef>::const_iterator end() const { return defs_.end(); }

  private:
    std::vector<TIndexDef> defs_;
};

// Splits a list of field names at ";" and ",", dropping blanks around each name.
std::vector<std::string> SplitFieldNames(std::string_view names);

}  // namespace dataset
