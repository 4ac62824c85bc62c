/*
 * Appends a fixed trailer to a document's bytes.
 */
#include "datamodule/StoredDocument.h"

namespace notebook {

QByteArray StoredDocument::trailer() {
    static const char bytes[] = {'\x78', '\xDA', '\x03', '\x00', '\x00', '\x00', '\x00', '\x01'};
    // The explicit size keeps the zero bytes.
    return QByteArray(bytes, sizeof bytes);
}

QByteArray StoredDocument::encode(const QByteArray& native) {
    return native + trailer();
}

}  // namespace notebook
