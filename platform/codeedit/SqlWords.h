// The reserved words, data type names and built-in function names of each dialect.
#pragma once

#include <QStringView>
#include <span>

#include "platform/codeedit/SqlToken.h"

struct SqlWordLists {
    std::span<const char* const> keywords;
    std::span<const char* const> dataTypes;
    std::span<const char* const> functions;
};

// Lists in upper case; each word stands in one list of its dialect only.
SqlWordLists oracleWordLists();
SqlWordLists sqlServer2000WordLists();
SqlWordLists mySqlWordLists();

// Keyword, DataType, Function or Identifier for word in dialect, ignoring case.
SqlTokenKind classifySqlWord(SqlDialect dialect, QStringView word);
