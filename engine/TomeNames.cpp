/*
 * Compares, checks and shortens names byte by byte, independent of the locale.
 */
#include "engine/TomeNames.h"

#include "engine/TomeFormat.h"

namespace tome {

namespace {
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool IsValidName(std::string_view name) {
    if (name.empty())
        return false;
    for (unsigned char c : name)
        if (c < 32)
            return false;
    return true;
}

std::string StoredName(std::string_view name) {
    return CutText(name, kMaxNameLength);
}

std::string CutText(std::string_view text, size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    size_t end = 0;
    while (end < limit) {
        const auto c = static_cast<unsigned char>(text[end]);
        // A byte from 0x81 to 0xFE takes the next one with it. With limit 4, the bytes 41 B0 A1 B0
        // A1 advance the end to 1, then 3; the next pair would reach 5, so 3 bytes are kept.
        const size_t width = c >= 0x81 && c <= 0xFE ? 2 : 1;
        if (end + width > limit)
            break;
        end += width;
    }
    return std::string(text.substr(0, end));
}

}  // namespace tome
