// Reads arbitrary bytes as RTF. What it reads must write as RTF that reads again, and
// must paste into the editor.
#include <cstdint>
#include <cstdlib>

#include "fuzz/richedit/fuzz_app.h"
#include "platform/richedit/RVRtf.h"
#include "platform/richedit/RichViewEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensureFuzzApplication();
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TRVStyle sheet;
    RVDocModel doc;
    if (!RVRtf::read(bytes, sheet, doc))
        return 0;
    TRVStyle sheet2;
    RVDocModel doc2;
    if (!RVRtf::read(RVRtf::write(sheet, doc), sheet2, doc2))
        std::abort();
    static TRichViewEdit* editor = new TRichViewEdit;
    editor->clearDocument();
    editor->insertModel(doc, sheet);
    editor->toModel();
    return 0;
}
