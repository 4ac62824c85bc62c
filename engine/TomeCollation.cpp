/*
 * Compares two texts in Chinese locale order. CompareText picks one of two collators, which are
 * built on the first call and shared from then on, and converts from code page 936 to Unicode only
 * if a text has a byte outside ASCII.
 */
#include "engine/TomeCollation.h"

#include <unicode/coll.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <memory>

namespace tome {
namespace {

struct Collators {
    std::unique_ptr<icu::Collator> exact;
    std::unique_ptr<icu::Collator> noCase;
};

const Collators& collators() {
    static Collators c = [] {
        Collators r;
        UErrorCode status = U_ZERO_ERROR;
        r.exact.reset(icu::Collator::createInstance(icu::Locale("zh", "CN"), status));
        // Without a Chinese collator the root collation stands in. The status must be cleared
        // first, since ICU calls do nothing when handed a failure code.
        if (U_FAILURE(status) || !r.exact) {
            status = U_ZERO_ERROR;
            r.exact.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        r.exact->setStrength(icu::Collator::TERTIARY);
        // Latin before Chinese, as the system sort has it; Chinese stays in pinyin order.
        const int32_t noReorder[] = {UCOL_REORDER_CODE_NONE};
        r.exact->setReorderCodes(noReorder, 1, status);
        status = U_ZERO_ERROR;
        // Cloned after the reordering, so both collators place Latin and Chinese alike and differ
        // only in strength.
        r.noCase.reset(r.exact->clone());
        r.noCase->setStrength(icu::Collator::SECONDARY);
        return r;
    }();
    return c;
}

icu::UnicodeString decode936(std::string_view text) {
    // Converters are not thread-safe; one per thread.
    thread_local UConverter* conv = [] {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* c = ucnv_open("windows-936", &status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            c = ucnv_open("GBK", &status);
        }
        return c;
    }();
    UErrorCode status = U_ZERO_ERROR;
    return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()), conv, status);
}

bool isAscii(std::string_view s) {
    // Read as unsigned: with a signed char, 0xB0 would be negative and pass as ASCII.
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

}  // namespace

int CompareText(std::string_view a, std::string_view b, bool caseInsensitive) {
    const Collators& c = collators();
    const icu::Collator& coll = caseInsensitive ? *c.noCase : *c.exact;
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r;
    // Both texts must be ASCII: a single Chinese one sends the pair through the conversion, so
    // that both sides are compared in the same form.
    if (isAscii(a) && isAscii(b)) {
        // ASCII is the same in code page 936 and UTF-8; skip the conversion.
        r = coll.compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                             icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    } else {
        r = coll.compare(decode936(a), decode936(b), status);
    }
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

}  // namespace tome
