/*
 * Changes case, trims, cuts and LIKE-matches texts that mix one-byte and two-byte characters.
 * Apart from trimming, the work goes by whole characters, so a trail byte that looks like a letter
 * or "_" is not taken for one. Nothing is kept between calls; the trimming functions return views
 * into the caller's text, which must outlive them.
 */
#include "engine/FilterText.h"

#include <cctype>
#include <vector>

namespace tome {
namespace {

std::string changeCase(std::string_view text, bool upper) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); i += CharWidth(out, i)) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c < 0x80)
            out[i] = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    }
    return out;
}

// Start offsets of the characters, with the text's length at the end.
std::vector<size_t> charStarts(std::string_view text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); i += CharWidth(text, i))
        starts.push_back(i);
    // The closing offset gives the last character an end: "abc" yields 0, 1, 2, 3.
    starts.push_back(text.size());
    return starts;
}

bool sameChar(std::string_view a, std::string_view b, bool caseInsensitive) {
    if (a.size() != b.size())
        return false;
    // Case is ignored for single bytes only; two-byte characters must be equal byte for byte.
    if (a.size() == 1 && caseInsensitive)
        return std::tolower(static_cast<unsigned char>(a[0])) ==
               std::tolower(static_cast<unsigned char>(b[0]));
    return a == b;
}

}  // namespace

int PartialLength(std::string_view text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); i += CharWidth(text, i), ++n)
        if (text[i] == '*')
            return n;
    return -1;
}

std::string AsciiUpper(std::string_view text) {
    return changeCase(text, true);
}

std::string AsciiLower(std::string_view text) {
    return changeCase(text, false);
}

std::string_view TrimLeft(std::string_view text) {
    // Without the cast, bytes from 0x80 up are negative where char is signed and would be trimmed
    // as blanks.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    return text;
}

std::string_view TrimRight(std::string_view text) {
    // Going back by bytes can't split a character, as trail bytes in code page 936 start at 0x40.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

std::string Substring(std::string_view text, long long start, long long count) {
    if (start < 1 || count <= 0)
        return {};
    size_t chars = CharCount(text);
    if (static_cast<unsigned long long>(start) > chars)
        return {};
    // For "abc" with start 3 and count 10, from is 2 and the result is "c".
    size_t from = CharPrefixBytes(text, static_cast<size_t>(start - 1));
    std::string_view rest = text.substr(from);
    return std::string(rest.substr(0, CharPrefixBytes(rest, static_cast<size_t>(count))));
}

bool LikeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive) {
    // Greedy matching with one backtrack point per "%": linear in practice, never exponential.
    std::vector<size_t> t = charStarts(text), p = charStarts(pattern);
    const size_t tn = t.size() - 1, pn = p.size() - 1;
    auto tc = [&](size_t i) { return text.substr(t[i], t[i + 1] - t[i]); };
    auto pc = [&](size_t i) { return pattern.substr(p[i], p[i + 1] - p[i]); };
    size_t ti = 0, pi = 0, starP = std::string_view::npos, starT = 0;
    while (ti < tn) {
        // A "%" takes no characters at first, and its place is kept for a retry.
        if (pi < pn && pc(pi) == "%") {
            starP = pi++;
            starT = ti;
        } else if (pi < pn && (pc(pi) == "_" || sameChar(pc(pi), tc(ti), caseInsensitive))) {
            ++pi;
            ++ti;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the latest "%" takes one more character. With "aXbXc" and "%X_", the
            // first X and b match but leave text over, so the "%" grows until the second X and c
            // fit.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    // With the text used up, a "%" can still match nothing, but any other pattern character left
    // means no match.
    while (pi < pn && pc(pi) == "%")
        ++pi;
    return pi == pn;
}

}  // namespace tome
