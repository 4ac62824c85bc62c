// List markers as the list styles hold them: the level's marker font and size, its
// bullet character or number format, counting from its start number, at the paragraph's
// left edge with the text at the level's left indent; the first line, marker and text,
// moves by the level's first indent. Qt draws none of its own: lists carry no Qt list
// style, their Qt indent is the level's left indent in pixels and the first indent is
// the paragraph's Qt text indent.
#pragma once

#include <QString>

class QColor;
class QPainter;
class QRectF;
class QTextBlock;
class QTextCursor;
class QTextDocument;
class TRVStyle;
struct TRVListLevel;

namespace RVListMarkers {

// The marker of a paragraph ("•", "3."); empty for a paragraph in no list style.
QString text(const QTextBlock& block, const TRVStyle& sheet);

// How far right of its other lines the first line of a paragraph in that list style and
// level starts (left when negative, never beyond the paragraph's edge); 0 outside lists.
int firstLineIndent(const TRVListLevel& level);
int firstLineIndent(const TRVStyle& sheet, int listNo, int level);
int firstLineIndent(const QTextBlock& block, const TRVStyle& sheet);

// Whether a paragraph has the indents of its list level, or none outside a list; Qt keeps
// an indent of its own when it takes a paragraph out of a list.
bool indentsFit(const QTextBlock& block, const TRVStyle& sheet);
// Gives the paragraph those indents; nothing when they are right already.
void fitIndents(QTextCursor& cursor, const QTextBlock& block, const TRVStyle& sheet);

// Draws the markers of the paragraphs within area (document coordinates; the painter
// draws in document coordinates too).
void paint(QPainter& painter, const QTextDocument& doc, const TRVStyle& sheet, const QRectF& area,
           const QColor& color);

}  // namespace RVListMarkers
