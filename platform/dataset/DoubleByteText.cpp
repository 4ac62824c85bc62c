/*
 * Walks double-byte text from its start; counting, prefixes and cuts all step by CharWidth, so
 * they agree on character boundaries.
 */
#include "platform/dataset/DoubleByteText.h"

namespace dataset {

size_t CharWidth(std::string_view text, size_t pos) {
    // A lead byte at the very end counts as one byte, which keeps each step inside the text.
    return IsLeadByte(text[pos]) && pos + 1 < text.size() ? 2 : 1;
}

size_t CharCount(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i += CharWidth(text, i))
        ++n;
    return n;
}

size_t CharPrefixBytes(std::string_view text, size_t count) {
    size_t i = 0;
    for (; i < text.size() && count > 0; --count)
        i += CharWidth(text, i);
    return i;
}

size_t CutAtByteLimit(std::string_view text, size_t limit) {
    size_t i = 0;
    while (i < text.size()) {
        size_t width = CharWidth(text, i);
        if (i + width > limit)
            break;
        i += width;
    }
    return i;
}

}  // namespace dataset
