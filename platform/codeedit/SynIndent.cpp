/*
 * Converts between character positions and display columns of a line, and builds the indents the
 * editing keys need from that. The two conversions share one stepping rule, so a tab counts alike
 * in both, and shifting and smart tabs rest on them. Nothing is stored: the line and the tab width
 * come in with the call.
 */
#include "platform/codeedit/SynIndent.h"

#include <algorithm>

namespace SynIndent {

namespace {
bool isBlankChar(QChar c) { return c == u' ' || c == u'\t'; }
int advance(QChar c, int col, int tabWidth) { return c == u'\t' ? nextTabStop(col, tabWidth) : col + 1; }
}  // namespace

int nextTabStop(int col, int tabWidth) {
    tabWidth = std::max(1, tabWidth);
    // Strictly beyond col, even on a stop: with width 8, column 3 gives 8 and column 8 gives 16.
    return (col / tabWidth + 1) * tabWidth;
}

int columnOf(QStringView text, int pos, int tabWidth) {
    int col = 0;
    for (int i = 0; i < pos && i < int(text.size()); ++i)
        col = advance(text[i], col, tabWidth);
    return col;
}

int positionOfColumn(QStringView text, int col, int tabWidth) {
    int c = 0;
    int i = 0;
    while (i < int(text.size()) && c < col)
        c = advance(text[i++], c, tabWidth);
    return i;
}

int leadingWhitespaceLength(QStringView line) {
    int i = 0;
    while (i < int(line.size()) && isBlankChar(line[i]))
        ++i;
    return i;
}

bool isBlank(QStringView line) { return leadingWhitespaceLength(line) == int(line.size()); }

int indentWidth(QStringView line, int tabWidth) {
    return columnOf(line, leadingWhitespaceLength(line), tabWidth);
}

QString shiftedIndent(QStringView line, int columns, int tabWidth) {
    const QStringView lead = line.left(leadingWhitespaceLength(line));
    if (columns >= 0)
        return QString(columns, u' ') + lead.toString();
    const int target = std::max(0, columnOf(lead, int(lead.size()), tabWidth) + columns);
    // Taking 2 columns off a lone tab of width 8 gives target 6; the search stops behind the tab
    // at column 8, so the tab is dropped and six spaces fill in.
    int keep = positionOfColumn(lead, target, tabWidth);
    if (columnOf(lead, keep, tabWidth) > target)
        --keep;
    return lead.left(keep).toString() + QString(target - columnOf(lead, keep, tabWidth), u' ');
}

int smartTabColumn(QStringView previousLine, int col, int tabWidth) {
    const int n = int(previousLine.size());
    int i = positionOfColumn(previousLine, col, tabWidth);
    // When col lies inside the width of a tab, i is already past the blank under col.
    if (columnOf(previousLine, i, tabWidth) == col)
        while (i < n && !isBlankChar(previousLine[i]))
            ++i;
    while (i < n && isBlankChar(previousLine[i]))
        ++i;
    return i < n ? columnOf(previousLine, i, tabWidth) : nextTabStop(col, tabWidth);
}

}  // namespace SynIndent
