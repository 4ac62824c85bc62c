// Sample documents for the tests and benchmarks: one of every item kind.
#pragma once

#include "platform/richedit/RVDocModel.h"
#include "platform/richedit/RVStyle.h"

class QTextEdit;

namespace RVTestDocs {

// The initial sheet with a bullet and a numbering list style.
TRVStyle sheet();
// A document with styled text, a hyperlink, checkpoints, a list, a JPEG picture, a line
// and a table with merged cells; it ends with a paragraph.
RVDocModel everyItemKind();
// Encoded JPEG bytes of a small picture.
QByteArray jpegBytes(int width, int height, int seed = 0);

// What the header of a JPEG says: the first entry of its first quantisation table (3 for
// the standard tables at quality 90, 8 at 75), whether its frame is baseline, and its
// number of colour components. firstQuant is -1 for bytes that are no JPEG.
struct JpegFacts {
    int firstQuant = -1;
    bool baseline = false;
    int components = 0;
};
JpegFacts jpegFacts(const QByteArray& bytes);

RVParagraph paragraph(const QString& text, int style = 0, int paraStyle = 0);

// Selects from..to in an editor (the caret at to); equal ends put the caret there.
void select(QTextEdit& editor, int from, int to);

}  // namespace RVTestDocs
