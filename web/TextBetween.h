// The piece of a text between a start and an end marker.
#pragma once

#include <QString>

namespace web {

// With 1-based positions p (first start marker) and q (first end marker): the text from
// p + length(start), q - p - length(start) characters long. A missing start marker, a
// missing end marker or an end before the start gives empty text.
QString TextBetween(const QString& text, const QString& start, const QString& end);

}  // namespace web
