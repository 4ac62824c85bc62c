// Telling from a native stream alone what the editor would write back after loading it,
// so that bulk work on many documents needs no editor for the usual ones.
#pragma once

#include <QByteArray>
#include <optional>

#include "platform/richedit/RVDocModel.h"
#include "platform/richedit/RVStyle.h"

namespace RVRoundTrip {

// Whether the editor, given this document, gives back the very same model: nothing it
// would merge, split, add, drop or alter. Cautious: a few documents that would come back
// unchanged still answer false.
bool keepsAsIs(const RVDocModel& doc);

// Whether the editor reports plain text after loading the document; none where only the
// editor can tell (a table without rows or columns, which it leaves out).
std::optional<bool> showsText(const RVDocModel& doc);

struct Loaded {
    bool hasText = false;              // the editor would report plain text
    std::optional<QByteArray> native;  // its save, for a document it keeps as is
};

// What the editor would hold after loading `stream`, told without an editor; none when
// only the editor can tell. A stream that does not read leaves the editor empty.
std::optional<Loaded> load(const QByteArray& stream);

}  // namespace RVRoundTrip
