// The columns a new notebook comes with: blob field, display name, shown or not.
#pragma once

#include <array>

namespace notebook_maker {

struct ColumnSpec {
    const char* field;
    const char* label;
};

inline constexpr std::array<ColumnSpec, 10> kColumns = {{
    {"javascript", "JavaScript"},
    {"sqlserver", "SQL Server"},
    {"oracle", "Oracle"},
    {"access2000", "Access 2000"},
    {"delphi", "Delphi"},
    {"java2", "Java 2"},
    {"csharp", "C#"},
    {"HTML", "HTML"},
    {"OGNL", "OGNL"},
    {"other", "其他"},
}};

// The two characters that follow the field name in g_fieldlist.fieldname.
inline constexpr const char* kFieldNameSuffix = "_c";

}  // namespace notebook_maker
