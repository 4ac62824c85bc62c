// The text forms a grid's rows are copied in: tab-separated, CSV and an RTF table.
// Each takes the column titles and the rows' cell texts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QItemSelectionModel;

namespace dbgrid {

// Titles on the first line, then one line per row, cells separated by tabs; lines end
// with CR LF. Tabs and line breaks inside a cell become blanks.
QString GridAsTabText(const QStringList& titles, const std::vector<QStringList>& rows);
// RFC 4180: cells with a comma, quote or line break are quoted, quotes doubled.
QString GridAsCsv(const QStringList& titles, const std::vector<QStringList>& rows);
// A table with a bold title row; non-ASCII characters as \uN escapes.
QByteArray GridAsRtf(const QStringList& titles, const std::vector<QStringList>& rows);

// The rows on the clipboard in all three forms, in one transaction.
void PutRowsOnClipboard(const QStringList& titles, const std::vector<QStringList>& rows);
// The rows that hold a selected cell, in order; every row when none does.
std::vector<int> SelectedOrAllRows(const QItemSelectionModel& selection, int rowCount);

}  // namespace dbgrid
