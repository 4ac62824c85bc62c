// The tool's JSON reader and writer, and the base64 and code page helpers of its rows.
#include "json.h"

#include <gtest/gtest.h>

#include "cmd_support.h"

using namespace tome_cli;

TEST(TomeJson, ReadsAndWritesDocuments) {
    const std::pair<const char*, const char*> cases[] = {
        {" {\"a\" : 1, \"b\":[true,false,null],\"c\":{}} ", "{\"a\":1,\"b\":[true,false,null],\"c\":{}}"},
        {"\"\\u4e2d\\ud83d\\ude00\\/\\t\"", "\"中😀/\\t\""},
        {"[-0.5e+3, 12, \"\\u0001\"]", "[-0.5e+3,12,\"\\u0001\"]"},
        {"{\"k\":1,\"k\":2}", "{\"k\":2}"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(parseJson(in).dump(), out) << in;
    const char* bad[] = {"",         "{",    "{\"a\"}", "[1,]", "01x", "\"\\ud800\"",
                         "\"a\nb\"", "{} x", "-",       "1.",   "tru"};
    for (const char* in : bad)
        EXPECT_THROW(parseJson(in), JsonError) << in;
    // Strict forms: no number beyond the doubles, no NUL in a text, no leading zeros.
    const std::pair<const char*, const char*> refused[] = {
        {"[1e999]", "number out of range"}, {"-1e400", "number out of range"},
        {"\"a\\u0000b\"", "NUL in string"}, {"007", "leading zero"},
        {"[-01]", "leading zero"},          {"{\"a\":00.5}", "leading zero"},
    };
    // EXPECT_THROW would check only the type, so the exception is caught here to check its reason
    // as well.
    for (const auto& [in, why] : refused) {
        try {
            parseJson(in);
            ADD_FAILURE() << in << " was accepted";
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << in << ": " << e.what();
        }
    }
    for (const char* in : {"0", "-0", "0.5", "1e308", "10"})
        EXPECT_NO_THROW(parseJson(in)) << in;
    std::string deep(100, '[');
    EXPECT_THROW(parseJson(deep), JsonError);
}

TEST(TomeJson, Base64AndCodePage) {
    // Lengths 0, 1, 2 and 4 leave the remainders 0, 1, 2 and 1 when divided by three, which covers
    // both forms of padding. The single NUL needs its length given, or the string would be empty.
    for (const std::string& s :
         {std::string(), std::string("\0", 1), std::string("ab"), std::string("abc\xFF")})
        EXPECT_EQ(base64Decode(base64Encode(s)), s);
    EXPECT_EQ(base64Encode("memo"), "bWVtbw==");
    // In turn: a length that is no multiple of four, a single data character (six bits, less than
    // a byte), data after the padding, and characters outside the alphabet.
    for (const char* bad : {"abc", "a===", "ab=c", "@@@@"})
        EXPECT_THROW(base64Decode(bad), std::runtime_error) << bad;
    EXPECT_EQ(utf8To936("中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(cp936ToUtf8("\xD6\xD0\xCE\xC4"), "中文");
    // Outside code page 936: kept as GB18030 four-byte sequences, and read back.
    EXPECT_EQ(cp936ToUtf8(utf8To936("😀")), "😀");
    // 0xC3 opens a two-byte UTF-8 sequence, and nothing follows it.
    EXPECT_THROW(utf8To936("\xC3"), std::runtime_error);
}
