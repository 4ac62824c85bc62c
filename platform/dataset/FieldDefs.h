// Field definitions: what a dataset's fields are, before any field object exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/FieldType.h"

namespace dataset {

struct TFieldDef {
    std::string Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;  // bytes of a string field; 0 for other types
    bool Required = false;
    int FieldNo = 0;  // 1-based position, set by TFieldDefs
};

class TFieldDefs {
  public:
    // Appends a definition; "Duplicate field name '%s'" when the name is taken (any case).
    TFieldDef& Add(const std::string& name, TFieldType type, int size = 0, bool required = false);
    void Clear() { defs_.clear(); }

    int Count() const { return static_cast<int>(defs_.size()); }
    const TFieldDef& operator[](int index) const { return defs_.at(static_cast<size_t>(index)); }
    // Position of the named definition (names compared ignoring case), or -1.
    int IndexOf(std::string_view name) const;
    const TFieldDef* Find(std::string_view name) const;

    std::vector<TFieldDef>::const_iterator begin() const { return defs_.begin(); }
    std::vector<TFieldDef>::const_iterator end() const { return defs_.end(); }

  private:
    std::vector<TFieldDef> defs_;
};

// Names compared as the framework compares field, table and index names: ASCII case ignored.
bool SameName(std::string_view a, std::string_view b);

}  // namespace dataset
