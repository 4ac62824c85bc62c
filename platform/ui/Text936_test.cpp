/*
 * Checks the conversion between code page 936 bytes and QString against fixed byte strings,
 * against ICU's own converter, and by round trips through encode() and decode(). The sweeps over
 * many characters or byte pairs count their failures and print just the first few. The last tests
 * cover byte limits, where fit() and the limited encode() must cut at the same character.
 */
#include "platform/ui/Text936.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <string>

namespace ui {
namespace {

// Above U+FFFF the result is a surrogate pair, so its size() is 2 for one character.
QString fromCodePoint(char32_t cp) {
    return QString::fromUcs4(&cp, 1);
}

// Makes failed comparisons readable: "\xD6\xD0" becomes "D6 D0 ". A byte gives three characters,
// which with the terminating null fill buf exactly. The loop variable is unsigned so that 0xD6 is
// not sign-extended and printed as FFFFFFD6.
std::string hex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        out += buf;
    }
    return out;
}

struct Sample {
    const char* name;
    QString text;
    std::string bytes;
};

TEST(Text936, EncodesAndDecodesKnownTexts) {
    // In the mixed sample the literal is split before "b" because a hex escape takes in every hex
    // digit after it: "\x36b" would be one escape.
    const Sample samples[] = {
        {"ascii", QStringLiteral("Hello, world 123 ~"), "Hello, world 123 ~"},
        {"gbk chinese", QStringLiteral("中文"), "\xD6\xD0\xCE\xC4"},
        {"euro is the single byte 0x80", QStringLiteral("€"), "\x80"},
        {"full-width punctuation", QStringLiteral("请确认！"), "\xC7\xEB\xC8\xB7\xC8\xCF\xA3\xA1"},
        {"outside GBK, BMP", fromCodePoint(0x0100), "\x81\x30\x8B\x38"},
        {"emoji", fromCodePoint(0x1F600), "\x94\x39\xFC\x36"},
        {"CJK extension B", fromCodePoint(0x20000), "\x95\x32\x82\x36"},
        {"mixed", QStringLiteral("a中") + fromCodePoint(0x1F600) + QStringLiteral("b"),
         "a\xD6\xD0\x94\x39\xFC\x36"
         "b"},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(hex(Text936::encode(s.text)), hex(s.bytes));
        EXPECT_EQ(Text936::decode(s.bytes), s.text);
    }
}

// GB18030 gives a few characters (ḿ, vertical forms, CJK radicals) the two-byte codes that
// code page 936 reads as private-use characters; both must survive.
TEST(Text936, KeepsCharactersWhoseGb18030CodeIsPrivateUseInCodePage936) {
    // U+1E3F has no code in code page 936, and its GB18030 code A8 BC reads there as U+E7C7.
    // encodeCodePoint() therefore writes the four-byte code of U+E7C7, and decodeFourBytes() leads
    // that back to U+1E3F. U+E7C7 itself keeps A8 BC, so the two never share bytes.
    for (char32_t cp : {0x1E3F, 0x01F9, 0xFE10, 0xFE19, 0x2E81, 0xE7C7, 0xE78D, 0xE816}) {
        SCOPED_TRACE(static_cast<unsigned>(cp));
        const QString text = fromCodePoint(cp);
        EXPECT_EQ(Text936::decode(Text936::encode(text)), text);
    }
    EXPECT_EQ(Text936::encode(fromCodePoint(0xE7C7)), "\xA8\xBC");  // as code page 936 has it
    EXPECT_EQ(Text936::encode(fromCodePoint(0x1E3F)).size(), 4u);
}

TEST(Text936, EveryBmpCharacterAndASampleOfTheOtherPlanesSurvive) {
    int lost = 0;
    // Steps by 1 up to U+10000, then by 97, which gives 10811 samples from the other planes.
    for (char32_t cp = 1; cp <= 0x10FFFF; cp += (cp < 0x10000 ? 1 : 97)) {
        // Surrogates are no characters; encode() turns a lone one into U+FFFD, so it could not
        // come back.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const QString text = fromCodePoint(cp);
        // lost goes up for every failure, but only the first five are printed.
        if (Text936::decode(Text936::encode(text)) != text && ++lost <= 5)
            ADD_FAILURE() << "lost U+" << std::hex << static_cast<unsigned>(cp);
    }
    EXPECT_EQ(lost, 0);
}

// Byte pairs read as the engine's collation reads them (ICU "windows-936"), and every pair
// that is a character is written back to the same bytes.
TEST(Text936, TwoByteCodesMatchTheEngineConverterAndRoundTrip) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* engine = ucnv_open("windows-936", &status);
    ASSERT_TRUE(U_SUCCESS(status));
    int mismatches = 0;
    // The same lead and trail ranges as isLead() and isTrail() in the converter: 126 leads by 190
    // trails, 23940 pairs.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            UChar units[4];
            // ICU functions return at once when status already holds an error, so one failed pair
            // would spoil all later ones.
            status = U_ZERO_ERROR;
            const int32_t n = ucnv_toUChars(engine, units, 4, bytes.data(), 2, &status);
            const QString expected = QString::fromUtf16(units, n);
            const QString got = Text936::decode(bytes);
            // Writing back is checked just for pairs that read as one unit other than U+FFFD; an
            // unassigned pair has no character to encode.
            if (got != expected ||
                (got.size() == 1 && got[0] != QChar(0xFFFD) && Text936::encode(got) != bytes)) {
                if (++mismatches <= 5)
                    ADD_FAILURE() << "pair " << hex(bytes);
            }
        }
    }
    ucnv_close(engine);
    EXPECT_EQ(mismatches, 0);
}

TEST(Text936, InvalidBytesReadAsReplacementCharacters) {
    const QString r(QChar(0xFFFD));
    // decode() gives up only the lead byte of a broken sequence and reads on from the next one.
    // For 84 31 A4, 84 becomes U+FFFD, 31 reads as "1", and A4, a lead byte at the end, becomes
    // another U+FFFD. A complete but unassigned four-byte sequence is consumed whole, for one
    // U+FFFD.
    const Sample samples[] = {
        {"lone lead byte at the end", QStringLiteral("ab") + r, "ab\x81"},
        {"lead byte and a digit without the rest", r + QStringLiteral("0A"),
         "\x81\x30"
         "A"},
        {"lead byte with a bad trail", r + QStringLiteral("\x7F") + QStringLiteral("B"),
         "\x81\x7F"
         "B"},
        {"cut four-byte sequence", r + QStringLiteral("1") + r, "\x84\x31\xA4"},
        {"unassigned four-byte sequence", r + QStringLiteral("z"), "\xFE\x39\xFE\x39z"},
        {"empty", QString(), ""},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Text936::decode(s.bytes), s.text);
    }
}

TEST(Text936, LoneSurrogateIsWrittenAsReplacementCharacter) {
    // 0xD83D is a high surrogate and "b" is no low one, so encodeInto() consumes a single unit and
    // "b" survives.
    const QString text = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    EXPECT_EQ(Text936::decode(Text936::encode(text)),
              QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b"));
}

TEST(Text936, CutsBetweenCharacters) {
    const QString emoji = fromCodePoint(0x1F600);
    // 中 takes two bytes and the emoji four, so a limit of 5 drops the whole emoji and 6 keeps it.
    struct Cut {
        QString text;
        std::size_t max;
        QString fits;
    } cuts[] = {
        {QStringLiteral("ab中文"), 3, QStringLiteral("ab")},
        {QStringLiteral("ab中文"), 4, QStringLiteral("ab中")},
        {QStringLiteral("ab中文"), 100, QStringLiteral("ab中文")},
        {QStringLiteral("中") + emoji, 5, QStringLiteral("中")},
        {QStringLiteral("中") + emoji, 6, QStringLiteral("中") + emoji},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.max));
        EXPECT_EQ(Text936::fit(c.text, c.max), c.fits);
        EXPECT_EQ(Text936::encode(c.text, c.max), Text936::encode(c.fits));
    }
}

TEST(Text936, NodeTitleOfSixtyChineseCharactersIsCutToFiftyAt100Bytes) {
    // Two bytes per character: 60 make 120 bytes, and 99 bytes hold 49 characters, 98 bytes.
    const QString title = QString(60, QChar(0x6570));  // 数
    EXPECT_EQ(Text936::byteLength(title), 120u);
    const QString cut = Text936::fit(title, 100);
    EXPECT_EQ(cut.size(), 50);
    EXPECT_EQ(Text936::byteLength(cut), 100u);
    // An odd limit does not leave half a character.
    EXPECT_EQ(Text936::encode(title, 99).size(), 98u);
}

}  // namespace
}  // namespace ui
