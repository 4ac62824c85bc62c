// Column arithmetic of the editor's indentation keys. Columns count tabs up to the next
// multiple of the tab width.
#pragma once

#include <QString>
#include <QStringView>

namespace SynIndent {

// Display column of position pos of text.
int columnOf(QStringView text, int pos, int tabWidth);
// First position of text whose display column is at least col; text.size() past the end.
int positionOfColumn(QStringView text, int col, int tabWidth);

int leadingWhitespaceLength(QStringView line);
bool isBlank(QStringView line);
// Display width of the line's leading whitespace.
int indentWidth(QStringView line, int tabWidth);

int nextTabStop(int col, int tabWidth);

// The leading whitespace of line moved by columns: spaces put in front, or, for a
// negative count, whitespace taken off its end (a tab reaching over the new width turns
// into spaces); never below column 0.
QString shiftedIndent(QStringView line, int columns, int tabWidth);
// Where Tab at column col goes: under the start of the next word of the line above
// (previousLine, the nearest non-blank one), or the next tab stop when that line has no
// word beyond col.
int smartTabColumn(QStringView previousLine, int col, int tabWidth);

}  // namespace SynIndent
