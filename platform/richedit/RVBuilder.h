// Turns a document model into Qt document content at a cursor.
#pragma once

#include "platform/richedit/RVDocModel.h"
#include "platform/richedit/RVStyle.h"

class QTextCursor;
class TRVDocument;

namespace RVBuilder {

// Inserts doc at the cursor. The first paragraph joins the cursor's paragraph (taking
// its paragraph style when that paragraph is empty); later paragraphs start new ones.
// Style numbers must be valid for sheet. The cursor ends after the inserted content.
void insert(QTextCursor& cursor, const RVDocModel& doc, const TRVStyle& sheet, TRVDocument& target);

// Text that can go into a run: line breaks become line separators, object characters spaces.
QString runText(const QString& text);

}  // namespace RVBuilder
