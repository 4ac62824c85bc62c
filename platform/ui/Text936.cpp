#include "platform/ui/Text936.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace ui {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// ICU converters are not thread-safe; each thread keeps its own pair. The code page 936
// converter is the one the engine's collation decodes with.
struct Converters {
    UConverter* cp936 = nullptr;
    UConverter* gb18030 = nullptr;

    Converters() {
        cp936 = open("windows-936");
        gb18030 = open("gb18030");
    }
    ~Converters() {
        ucnv_close(cp936);
        ucnv_close(gb18030);
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    static UConverter* open(const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* c = ucnv_open(name, &status);
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("ICU converter not available: ") + name);
        // Unmappable characters must show as errors, not as a substitution byte.
        ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        return c;
    }
};

Converters& converters() {
    thread_local Converters c;
    return c;
}

// Bytes of one code point in `conv`; empty when it has no mapping there.
std::string toBytes(UConverter* conv, char32_t cp) {
    UChar units[2];
    int32_t n = 0;
    U16_APPEND_UNSAFE(units, n, cp);
    char out[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t len = ucnv_fromUChars(conv, out, sizeof out, units, n, &status);
    if (U_FAILURE(status))
        return {};
    return std::string(out, static_cast<std::size_t>(len));
}

// The one code point `bytes` stand for in `conv`; 0 when they are not exactly one character.
char32_t toCodePoint(UConverter* conv, std::string_view bytes) {
    UChar units[4];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n =
        ucnv_toUChars(conv, units, 4, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) || n < 1)
        return 0;
    char32_t cp;
    int32_t i = 0;
    U16_NEXT(units, i, n, cp);
    return i == n && cp != kReplacement ? cp : 0;
}

// Bytes of one code point: code page 936 when it has the character, else its GB18030
// four-byte sequence.
std::string encodeCodePoint(char32_t cp) {
    Converters& c = converters();
    if (cp >= 0xD800 && cp <= 0xDFFF)
        cp = kReplacement;  // a lone surrogate is no character
    std::string b = toBytes(c.cp936, cp);
    if (!b.empty())
        return b;
    b = toBytes(c.gb18030, cp);
    if (b.size() == 4)
        return b;
    if (b.size() == 2) {
        // GB18030 gave this character a two-byte code that code page 936 reads as a
        // private-use character. That private-use character's own four-byte code is never
        // written for it (it is written with its two-byte code), so it stands in for ours;
        // decodeFourBytes() undoes the swap.
        const char32_t stand = toCodePoint(c.cp936, b);
        if (stand && stand != cp) {
            b = toBytes(c.gb18030, stand);
            if (b.size() == 4)
                return b;
        }
    }
    return toBytes(c.gb18030, kReplacement);
}

char32_t decodeFourBytes(std::string_view bytes) {
    Converters& c = converters();
    const char32_t cp = toCodePoint(c.gb18030, bytes);
    if (!cp)
        return kReplacement;
    // A character that code page 936 writes with two bytes only reaches us in four bytes as
    // the stand-in chosen by encodeCodePoint().
    const std::string two = toBytes(c.cp936, cp);
    if (two.size() == 2) {
        const char32_t real = toCodePoint(c.gb18030, two);
        if (real && real != cp)
            return real;
    }
    return cp;
}

void appendCodePoint(QString& out, char32_t cp) {
    if (QChar::requiresSurrogates(cp)) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(static_cast<char16_t>(cp)));
    }
}

void appendCp936Run(QString& out, std::string_view run) {
    if (run.empty())
        return;
    std::u16string units(run.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(converters().cp936, units.data(), static_cast<int32_t>(units.size()),
                                    run.data(), static_cast<int32_t>(run.size()), &status);
    if (U_FAILURE(status)) {
        out.append(QChar(static_cast<char16_t>(kReplacement)));
        return;
    }
    out.append(QStringView(units.data(), n));
}

bool isLead(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}
bool isDigit(unsigned char b) {
    return b >= 0x30 && b <= 0x39;
}
bool isTrail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
}

// Encodes `text` into `out` up to `maxBytes`; returns the number of UTF-16 units consumed.
qsizetype encodeInto(const QString& text, std::size_t maxBytes, std::string& out) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t u = text[i].unicode();
        qsizetype width = 1;
        std::string bytes;
        if (u < 0x80) {
            bytes.assign(1, static_cast<char>(u));
        } else {
            char32_t cp = u;
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                cp = QChar::surrogateToUcs4(u, text[i + 1].unicode());
                width = 2;
            }
            bytes = encodeCodePoint(cp);
        }
        if (out.size() + bytes.size() > maxBytes)
            break;
        out += bytes;
        i += width;
    }
    return i;
}

}  // namespace

QString Text936::decode(std::string_view bytes) {
    // ASCII reads the same in code page 936: no converter needed.
    if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    const std::size_t n = bytes.size();
    std::size_t runStart = 0;
    std::size_t i = 0;
    auto at = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n) {
        const unsigned char b = at(i);
        if (isLead(b) && i + 1 < n && isDigit(at(i + 1))) {
            appendCp936Run(out, bytes.substr(runStart, i - runStart));
            if (i + 3 < n && isLead(at(i + 2)) && isDigit(at(i + 3))) {
                appendCodePoint(out, decodeFourBytes(bytes.substr(i, 4)));
                i += 4;
            } else {
                // A lead byte followed by a digit that starts no four-byte sequence.
                appendCodePoint(out, kReplacement);
                i += 1;
            }
            runStart = i;
        } else if (isLead(b) && i + 1 < n && isTrail(at(i + 1))) {
            i += 2;
        } else {
            i += 1;
        }
    }
    appendCp936Run(out, bytes.substr(runStart));
    return out;
}

std::string Text936::encode(const QString& text) {
    return encode(text, std::numeric_limits<std::size_t>::max());
}

std::string Text936::encode(const QString& text, std::size_t maxBytes) {
    std::string out;
    encodeInto(text, maxBytes, out);
    return out;
}

QString Text936::fit(const QString& text, std::size_t maxBytes) {
    std::string out;
    return text.left(encodeInto(text, maxBytes, out));
}

std::size_t Text936::byteLength(const QString& text) {
    return encode(text).size();
}

}  // namespace ui
