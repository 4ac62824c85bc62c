// Loads arbitrary bytes as a native document. A stream that loads must write back to a
// stream that loads to the same document, and must build into the editor.
#include <cstdint>
#include <cstdlib>

#include "fuzz/richedit/fuzz_app.h"
#include "platform/richedit/RVStream.h"
#include "platform/richedit/RichViewEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureFuzzApplication();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TRVStyle sheet;
    RVDocModel doc;
    if (!RVStream::read(bytes, sheet, doc))
        return 0;
    QByteArray written = RVStream::write(sheet, doc);
    TRVStyle sheet2;
    RVDocModel doc2;
    if (!RVStream::read(written, sheet2, doc2) || !(doc2 == doc) || !(sheet2 == sheet))
        std::abort();
    static TRichViewEdit* editor = new TRichViewEdit;
    if (!editor->loadFromBytes(bytes))
        std::abort();
    QByteArray saved = editor->saveToBytes();
    TRVStyle sheet3;
    RVDocModel doc3;
    if (!RVStream::read(saved, sheet3, doc3))
        std::abort();
    return 0;
}
