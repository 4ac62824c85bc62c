// List markers as the list styles hold them: the level's marker font and size, its
// bullet character or number format, counting from its start number, at the paragraph's
// left edge with the text at the level's left indent. Qt draws none of its own: lists
// carry no Qt list style, and their Qt indent is the level's left indent in pixels.
#pragma once

#include <QString>

class QColor;
class QPainter;
class QRectF;
class QTextBlock;
class QTextDocument;
class TRVStyle;

namespace RVListMarkers {

// The marker of a paragraph ("•", "3."); empty for a paragraph in no list style.
QString text(const QTextBlock& block, const TRVStyle& sheet);

// Draws the markers of the paragraphs within area (document coordinates; the painter
// draws in document coordinates too).
void paint(QPainter& painter, const QTextDocument& doc, const TRVStyle& sheet, const QRectF& area,
           const QColor& color);

}  // namespace RVListMarkers
