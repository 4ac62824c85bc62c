// The rows of a native MySQL result read straight from the client library's result, as
// the server sent them in text: parsing numbers and dates here costs a fraction of what
// the Qt driver's conversions through QVariant, QDateTime and the local time zone cost.
#pragma once

#include <atomic>
#include <vector>

#include "platform/dataset/FieldType.h"

class QSqlQuery;

namespace sqlaccess {

class TSqlResultDataSet;

// Appends every row of the executed `query` (of the QMYSQL driver, not yet stepped) to
// `result`, one value form per field type of `types`. False when the query holds no
// client-library result (then nothing was read); `cancelled` is set when stopped early.
bool ReadMySqlRows(const QSqlQuery& query, const std::vector<dataset::TFieldType>& types,
                   TSqlResultDataSet& result, const std::atomic<bool>& stop, bool& cancelled);

// The digits a DECIMAL column of the executed `query`'s client-library result is declared
// with (p of DECIMAL(p, s)); 0 when the query holds no such result.
int MySqlDecimalDigits(const QSqlQuery& query, int column);

}  // namespace sqlaccess
