// The stored form of a document in a column blob: the editor's native stream followed by
// eight trailing bytes (an empty zlib stream at level 9) that carry no content. Loading
// hands the whole blob to the editor, which ignores what follows the document.
#pragma once

#include <QByteArray>

namespace notebook {

class StoredDocument {
  public:
    static QByteArray trailer();
    // The blob content for a document in native form.
    static QByteArray encode(const QByteArray& native);
};

}  // namespace notebook
