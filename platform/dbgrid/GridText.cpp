/*
 * Turns titles and cell texts into tab-separated text, CSV and an RTF table, puts them on the
 * clipboard together, and works out which rows a copy covers. The two plain forms share joinLines
 * and differ in separator and cell function, while the RTF is assembled as bytes in a single
 * buffer.
 */
#include "platform/dbgrid/GridText.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>

#include <algorithm>
#include <future>
#include <numeric>
#include <set>

namespace dbgrid {
namespace {

constexpr const char* kLineEnd = "\r\n";

// Works on its own copy and replaces one character by one blank, so a CR LF inside a cell becomes
// two blanks.
QString flatCell(QString cell) {
    for (QChar& c : cell)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return cell;
}

QString csvCell(const QString& cell) {
    if (!cell.contains(',') && !cell.contains('"') && !cell.contains('\n') && !cell.contains('\r'))
        return cell;
    QString quoted = cell;
    // Inner quotes are doubled before the outer ones are added, otherwise the outer ones would be
    // doubled too: say "hi" becomes "say ""hi""".
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

// Titles pass through the same cell function as the data, so a title with a separator is escaped
// as well. Without rows the result is the title line alone.
template <typename CellFn>
QString joinLines(const QStringList& titles, const std::vector<QStringList>& rows, QChar separator,
                  CellFn cellText) {
    QString text;
    // A guess of 12 characters a cell plus the line end: 2 titles and 9 rows reserve 10 * 26 =
    // 260. Longer text still fits, at the cost of a reallocation.
    text.reserve(qsizetype(rows.size() + 1) * (titles.size() * 12 + 2));
    auto addLine = [&](const QStringList& cells) {
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i > 0)
                text += separator;
            text += cellText(cells[i]);
        }
        text += QLatin1String(kLineEnd);
    };
    addLine(titles);
    for (const QStringList& row : rows)
        addLine(row);
    return text;
}

void appendRtfText(QByteArray& out, const QString& text) {
    const QChar* chars = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Plain ASCII runs are copied whole.
        qsizetype end = i;
        while (end < n) {
            const ushort u = chars[end].unicode();
            if (u >= 0x80 || u == '\\' || u == '{' || u == '}' || u == '\r' || u == '\n')
                break;
            ++end;
        }
        if (end > i) {
            const qsizetype at = out.size();
            // Grows the buffer once for the run and fills it in place, instead of appending
            // character by character.
            out.resize(at + (end - i));
            char* to = out.data() + at;
            for (qsizetype k = i; k < end; ++k)
                *to++ = static_cast<char>(chars[k].unicode());
            i = end;
            continue;
        }
        const ushort u = chars[i++].unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\r' || u == '\n') {
            // The blank ends the control word and is not shown. CR and LF are handled one by one,
            // so a CR LF pair gives two line breaks.
            out += "\\line ";
        } else {
            out += "\\u";
            // RTF takes the number as signed 16 bits, so units from 0x8000 up turn negative: 39033
            // is written as -26503. The question mark is the fallback for readers without Unicode.
            // A character outside the basic plane arrives as two surrogates and gets two escapes.
            out += QByteArray::number(static_cast<short>(u));
            out += '?';
        }
    }
}

}  // namespace

QString GridAsTabText(const QStringList& titles, const std::vector<QStringList>& rows) {
    return joinLines(titles, rows, '\t', flatCell);
}

QString GridAsCsv(const QStringList& titles, const std::vector<QStringList>& rows) {
    return joinLines(titles, rows, ',', csvCell);
}

QByteArray GridAsRtf(const QStringList& titles, const std::vector<QStringList>& rows) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 SimSun;}}\\f0\\fs20\r\n";
    // One buffer for the whole table: its size is about the rows' layouts, the cells'
    // control words and their texts.
    qsizetype estimate = rtf.size() + 64;
    auto addEstimate = [&](const QStringList& cells) {
        estimate += 16 + 90 * cells.size();
        for (const QString& cell : cells)
            estimate += cell.size();
    };
    addEstimate(titles);
    for (const QStringList& row : rows)
        addEstimate(row);
    rtf.reserve(estimate);
    // The cell layout of a row, the same for every row of as many cells.
    QByteArray layout;
    // Matches no cell count, so the first row always builds the layout.
    qsizetype layoutCells = -1;
    auto addRow = [&](const QStringList& cells, bool bold) {
        if (cells.size() != layoutCells) {
            layout = "\\trowd\\trgaph60";
            // \cellx gives the right edge of a cell measured from the left, in twips, so the edges
            // are cumulative: 1800, 3600, 5400 for three columns of 1.25 inches.
            for (qsizetype i = 0; i < cells.size(); ++i)
                layout += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
                          QByteArray::number((i + 1) * 1800);
            layout += "\r\n";
            layoutCells = cells.size();
        }
        rtf += layout;
        for (const QString& cell : cells) {
            rtf += bold ? "\\pard\\intbl\\b " : "\\pard\\intbl ";
            appendRtfText(rtf, cell);
            rtf += bold ? "\\b0\\cell\r\n" : "\\cell\r\n";
        }
        rtf += "\\row\r\n";
    };
    addRow(titles, true);
    for (const QStringList& row : rows)
        addRow(row, false);
    rtf += "}";
    return rtf;
}

void PutRowsOnClipboard(const QStringList& titles, const std::vector<QStringList>& rows) {
    // The three forms only read the texts: the CSV and the RTF are made on threads of
    // their own while the tab-separated text is made here.
    auto csv = std::async(std::launch::async, [&] { return GridAsCsv(titles, rows).toUtf8(); });
    auto rtf = std::async(std::launch::async, [&] { return GridAsRtf(titles, rows); });
    auto* data = new QMimeData;
    data->setText(GridAsTabText(titles, rows));
    // get() waits for the thread and rethrows what it threw. Both threads use titles and rows by
    // reference, so they must finish before this function returns.
    data->setData(QStringLiteral("text/csv"), csv.get());
    data->setData(QStringLiteral("text/rtf"), rtf.get());
    // The clipboard takes ownership of data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

std::vector<int> SelectedOrAllRows(const QItemSelectionModel& selection, int rowCount) {
    // The set sorts the rows and merges duplicates: a fully selected row gives one index per
    // column but must be listed once.
    std::set<int> rows;
    for (const QModelIndex& index : selection.selectedIndexes())
        rows.insert(index.row());
    std::vector<int> list(rows.begin(), rows.end());
    if (list.empty()) {
        // A negative count is raised to 0 before the cast, which would otherwise make it a huge
        // size.
        list.resize(size_t(std::max(0, rowCount)));
        std::iota(list.begin(), list.end(), 0);
    }
    return list;
}

}  // namespace dbgrid
