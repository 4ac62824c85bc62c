// Reads the rows of an executed query into a result dataset: field types from the
// driver's column types, values in the framework's value forms, texts as code page 936.
#pragma once

#include <atomic>

class QSqlQuery;

namespace sqlaccess {

class TSqlResultDataSet;

// Defines the fields from the query's record and appends every row; stops early (and
// returns false) when `cancelled` becomes true.
bool FetchResult(QSqlQuery& query, TSqlResultDataSet& result, const std::atomic<bool>& cancelled);

}  // namespace sqlaccess
