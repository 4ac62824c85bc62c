// Reads Qt document content back into a document model.
#pragma once

#include "platform/richedit/RVDocModel.h"

class QTextCursor;
class QTextDocument;
class TRVDocument;

namespace RVExtractor {

// The whole document. Pictures are looked up in pictures (their own bytes); pictures
// it does not know are encoded as PNG.
RVDocModel document(const QTextDocument& doc, const TRVDocument* pictures);

// The selected part of a document, without checkpoints: a copy does not take them along.
// A move does: keepCheckpoints takes them with the selected items.
RVDocModel selection(const QTextCursor& cursor, const TRVDocument* pictures, bool keepCheckpoints = false);

}  // namespace RVExtractor
