/*
 * Carries data between the terminal's forms and the engine's, and opens databases for the
 * commands. Text conversion lies under the rest: the JSON functions pass strings through utf8To936
 * and cp936ToUtf8, and openDatabase converts a given password the same way. Dates and times that
 * valueToJson cannot write as calendar text become numbers, which valueFromJson accepts again.
 * Converters are shared through a static map without a lock, so text conversion must stay on one
 * thread.
 */
#include "cmd_support.h"

#include <unicode/ucnv.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

#include "args.h"
#include "engine/TomeBytes.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeFieldTypes.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"
#include "terminal_prompt.h"

namespace tome_cli {

using namespace dataset;

namespace {

struct TypeName {
    const char* name;
    int type;
};
// Read in both directions, by name for create-table and by number for info. No entry may have type
// 0, which fieldTypeOfName returns for an unknown name.
const TypeName kTypeNames[] = {
    {"string", ftString},     {"smallint", ftSmallint}, {"integer", ftInteger},   {"word", ftWord},
    {"boolean", ftBoolean},   {"float", ftFloat},       {"currency", ftCurrency}, {"date", ftDate},
    {"time", ftTime},         {"datetime", ftDateTime}, {"autoinc", ftAutoInc},   {"blob", ftBlob},
    {"memo", ftMemo},         {"graphic", ftGraphic},   {"fmtmemo", ftFmtMemo},   {"fixedchar", ftFixedChar},
    {"largeint", ftLargeint},
};

// Closes the converter with its owner, so an exception between opening and use does not leak it.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const char* name) {
    // ICU functions do nothing when handed a failing status, so it must start as success.
    UErrorCode status = U_ZERO_ERROR;
    Converter c(ucnv_open(name, &status));
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("code page ") + name + " is not available");
    return c;
}

// The bytes are read as unsigned; as signed chars, those from 0x80 up would be negative and pass
// as ASCII. Empty text counts as ASCII.
bool isAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// One converter pair per direction, opened on first use and reset before each use.
struct ConverterPair {
    Converter to, from;
};

// The returned reference stays valid when further pairs are added, because a std::map does not
// move its elements.
ConverterPair& convertersOf(const char* to, const char* from) {
    static std::map<std::pair<std::string, std::string>, ConverterPair> pairs;
    ConverterPair& c = pairs[{to, from}];
    if (!c.to) {
        c.to = openConverter(to);
        c.from = openConverter(from);
        UErrorCode status = U_ZERO_ERROR;
        // By default ICU puts in a substitute for what it cannot convert. Stopping instead is what
        // makes convert return false, and the fallbacks from code page 936 to GB18030 depend on
        // that.
        ucnv_setFromUCallBack(c.to.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        ucnv_setToUCallBack(c.from.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    // A conversion that stopped midway can leave part of a character in the converter, which would
    // spoil the next text.
    ucnv_reset(c.to.get());
    ucnv_reset(c.from.get());
    return c;
}

// Converts between two code pages; false when a character has no form in the target.
// ASCII text is the same in every code page the tool converts between.
bool convert(const char* to, const char* from, const std::string& in, std::string& out) {
    if (isAscii(in)) {
        out = in;
        return true;
    }
    ConverterPair& c = convertersOf(to, from);
    UErrorCode status = U_ZERO_ERROR;
    // Four bytes of output per input byte, plus a margin, leave room for growth between these
    // encodings: 3 bytes of input get 28. The unused tail is cut off below.
    out.assign(in.size() * 4 + 16, '\0');
    char* target = out.data();
    const char* source = in.data();
    // The null pivot arguments make ICU use its own intermediate buffer, which requires the whole
    // text in one call. The two true arguments are reset and flush; with flush, a character cut
    // off at the end is an error.
    ucnv_convertEx(c.to.get(), c.from.get(), &target, out.data() + out.size(), &source, in.data() + in.size(),
                   nullptr, nullptr, nullptr, nullptr, true, true, &status);
    // After a failure out holds the part converted so far, so callers may use it only when the
    // result is true.
    out.resize(target - out.data());
    return U_SUCCESS(status);
}

// Works on the text of the number, so 64-bit values keep digits that a double would lose. "1.0"
// and "1e3" are refused although their values are whole.
int64_t integerOf(const std::string& field, const JsonValue& v, int64_t lo, int64_t hi) {
    if (v.kind() != JsonValue::Number || v.text().find_first_of(".eE") != std::string::npos)
        throw std::runtime_error("Field '" + field + "' needs an integer");
    // strtoll clamps on overflow, and the clamped value would pass the range test of a 64-bit
    // field. Only errno shows it, and it must be cleared first because success does not reset it.
    errno = 0;
    const long long n = std::strtoll(v.text().c_str(), nullptr, 10);
    if (errno == ERANGE || n < lo || n > hi)
        throw std::runtime_error("Field '" + field + "' value " + v.text() + " is out of range");
    return n;
}

int32_t dateOf(const std::string& field, const std::string& text) {
    int y, m, d;
    char end;
    // The final %c matches only when something follows the day, so "2024-01-05x" yields four items
    // and is refused. The widths are upper limits: "2024-1-5" is accepted.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &end) != 3 || !tome::IsValidDate(y, m, d))
        throw std::runtime_error("Field '" + field + "' needs a date YYYY-MM-DD");
    return tome::DayNumber(y, m, d);
}

int32_t timeOf(const std::string& field, const std::string& text) {
    int h, mi, s, ms = 0;
    char end;
    const int n = std::sscanf(text.c_str(), "%2d:%2d:%2d.%3d%c", &h, &mi, &s, &ms, &end);
    if ((n != 3 && n != 4) || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || ms < 0)
        throw std::runtime_error("Field '" + field + "' needs a time HH:MM:SS.mmm");
    // 01:02:03.004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
    return ((h * 60 + mi) * 60 + s) * 1000 + ms;
}

std::string dateText(int32_t day) {
    int y, m, d;
    tome::DateOfDayNumber(day, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

// Inverse of timeOf: 3723004 gives "01:02:03.004". Callers pass only values from 0 up to, but not
// including, one day.
std::string timeText(int64_t ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", int(ms / 3600000), int(ms / 60000 % 60),
                  int(ms / 1000 % 60), int(ms % 1000));
    return buf;
}

// The shortest of two forms that reads back as the same double.
std::string numberText(double d) {
    char buf[40];
    // 0.1 reads back from 15 digits unchanged. The sum 0.1 + 0.2 prints as 0.3, which is another
    // double, so it is written with 17 digits.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    if (std::strtod(buf, nullptr) != d)
        std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

// Day numbers of 1 January 1 to 31 December 9999.
bool inCalendar(int32_t day) {
    return day >= 1 && day <= tome::DayNumber(9999, 12, 31);
}

}  // namespace

// The option wins over the environment. An empty result can mean either an empty password or none;
// passwordIfGiven tells the two apart.
std::string givenPassword(const Args& args) {
    if (auto p = args.value("password"))
        return *p;
    const char* env = std::getenv("TOME_PASSWORD");
    return env ? env : "";
}

std::optional<std::string> passwordIfGiven(const Args& args) {
    if (args.value("password") || std::getenv("TOME_PASSWORD"))
        return givenPassword(args);
    return std::nullopt;
}

// The password is checked only when the caller needs the key and the file is encrypted. The
// terminal is asked only when neither --password nor TOME_PASSWORD is present, so a wrong given
// password fails without a prompt.
void openDatabase(tome::TTomeFileIO& file, const std::string& path, bool readOnly, const Args& args,
                  bool needKey) {
    file.OpenFile(path, tome::mtDisk, readOnly, false);
    if (!needKey || !file.Options().Encrypted)
        return;
    std::string password;
    if (const auto given = passwordIfGiven(args))
        password = utf8To936(*given);
    else if (!askPasswordOnTerminal(path, password))
        DatabaseError("Access denied");
    if (!file.VerifyPassword(password))
        DatabaseError("Access denied");
}

int fieldTypeOfName(const std::string& name) {
    for (const TypeName& t : kTypeNames)
        if (name == t.name)
            return t.type;
    return 0;
}

const char* fieldTypeName(int type) {
    for (const TypeName& t : kTypeNames)
        if (type == t.type)
            return t.name;
    return "unknown";
}

// Code page 936 is tried first, and GB18030 is used for the whole text only when that fails.
// Malformed UTF-8 stops both attempts, hence the message of the final error.
std::string utf8To936(const std::string& utf8) {
    std::string out;
    if (convert("windows-936", "UTF-8", utf8, out))
        return out;
    // Characters outside code page 936 are kept as GB18030 four-byte sequences.
    if (convert("GB18030", "UTF-8", utf8, out))
        return out;
    throw std::runtime_error("text is not valid UTF-8");
}

std::string cp936ToUtf8(const std::string& text) {
    std::string out;
    if (convert("UTF-8", "windows-936", text, out) || convert("UTF-8", "GB18030", text, out))
        return out;
    // Bytes that are text in neither form are shown with replacement characters.
    Converter t = openConverter("UTF-8"), f = openConverter("windows-936");
    // These converters are new ones because the cached pair stops at bad bytes, while a fresh one
    // keeps ICU's default of substituting.
    UErrorCode status = U_ZERO_ERROR;
    out.assign(text.size() * 4 + 16, '\0');
    char* target = out.data();
    const char* source = text.data();
    ucnv_convertEx(t.get(), f.get(), &target, out.data() + out.size(), &source, text.data() + text.size(),
                   nullptr, nullptr, nullptr, nullptr, true, true, &status);
    out.resize(target - out.data());
    return out;
}

std::string base64Encode(const std::string& bytes) {
    static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    // Filling with '=' up front means that padding is whatever the code below leaves unwritten.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, o += 4) {
        // Three bytes make 24 bits, read off as four digits of six bits: "Man" becomes "TWFu".
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        o[0] = a[v >> 18];
        o[1] = a[v >> 12 & 63];
        o[2] = a[v >> 6 & 63];
        o[3] = a[v & 63];
    }
    // One byte left over fills two digits and two bytes fill three: "M" becomes "TQ==" and "Ma"
    // becomes "TWE=".
    if (const size_t n = bytes.size() - i) {
        const uint32_t v = uint32_t(in[i]) << 16 | (n > 1 ? uint32_t(in[i + 1]) << 8 : 0);
        o[0] = a[v >> 18];
        o[1] = a[v >> 12 & 63];
        if (n > 1)
            o[2] = a[v >> 6 & 63];
    }
    return out;
}

std::string base64Decode(const std::string& text) {
    auto digit = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        return c == '+' ? 62 : (c == '/' ? 63 : -1);
    };
    if (text.size() % 4 != 0)
        throw std::runtime_error("bad base64 text");
    std::string out;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding is accepted only in the last two places of the last group. Elsewhere '='
            // falls through to digit, which gives -1 and so an error.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
                v <<= 6;
                continue;
            }
            const int d = digit(c);
            // The pad test refuses a digit after padding, as in "TQ=A".
            if (d < 0 || pad)
                throw std::runtime_error("bad base64 text");
            v = v << 6 | d;
        }
        // "TQ==" has the digits 19 and 16, and (19 * 64 + 16) >> 4 is 77, the letter M. Each
        // padding character drops one of the two bytes that follow.
        out += static_cast<char>(v >> 16);
        if (pad < 2)
            out += static_cast<char>(v >> 8 & 255);
        if (pad < 1)
            out += static_cast<char>(v & 255);
    }
    return out;
}

std::string valueFromJson(const tome::TTomeFieldDef& f, const JsonValue& v) {
    const std::string& name = f.Name;
    // Builds the exception and leaves the throw to the caller. The field name in it is in code
    // page 936, and withTerminalMessages converts the message for commands run through it.
    auto wrong = [&](const char* what) { return std::runtime_error("Field '" + name + "' needs " + what); };
    if (tome::IsBlobType(f.Type)) {
        // A plain string is stored as text in code page 936, so arbitrary bytes must come in the
        // base64 form, which is also what valueToJson writes.
        if (v.kind() == JsonValue::String)
            return utf8To936(v.text());
        const JsonValue* b = v.kind() == JsonValue::Object ? v.find("base64") : nullptr;
        if (!b || b->kind() != JsonValue::String)
            throw wrong("{\"base64\": \"...\"} or a text");
        return base64Decode(b->text());
    }
    switch (f.Type) {
        case ftString:
        case ftFixedChar:
            if (v.kind() != JsonValue::String)
                throw wrong("a string");
            return tome::SlotOfText(utf8To936(v.text()), f.Size);
        case ftSmallint:
            return tome::SlotOfInt16(static_cast<int16_t>(integerOf(name, v, INT16_MIN, INT16_MAX)));
        case ftWord:
            // Values above 32767 keep their 16 bits but turn negative in the cast: 65535 is passed
            // on as -1.
            return tome::SlotOfInt16(static_cast<int16_t>(integerOf(name, v, 0, UINT16_MAX)));
        case ftInteger:
        case ftAutoInc:
            return tome::SlotOfInt32(static_cast<int32_t>(integerOf(name, v, INT32_MIN, INT32_MAX)));
        case ftLargeint:
            return tome::SlotOfInt64(integerOf(name, v, INT64_MIN, INT64_MAX));
        case ftBoolean:
            if (v.kind() != JsonValue::Bool)
                throw wrong("true or false");
            return tome::SlotOfBoolean(v.asBool());
        case ftFloat:
        case ftCurrency:
            if (v.kind() != JsonValue::Number)
                throw wrong("a number");
            return tome::SlotOfDouble(std::strtod(v.text().c_str(), nullptr));
        case ftDate:
            // A number is the stored day number itself (dump writes dates outside the
            // calendar that way); likewise milliseconds for times and date-times.
            if (v.kind() == JsonValue::Number)
                return tome::SlotOfInt32(static_cast<int32_t>(integerOf(name, v, INT32_MIN, INT32_MAX)));
            if (v.kind() != JsonValue::String)
                throw wrong("a date YYYY-MM-DD");
            return tome::SlotOfInt32(dateOf(name, v.text()));
        case ftTime:
            if (v.kind() == JsonValue::Number)
                return tome::SlotOfInt32(static_cast<int32_t>(integerOf(name, v, INT32_MIN, INT32_MAX)));
            if (v.kind() != JsonValue::String)
                throw wrong("a time HH:MM:SS.mmm");
            return tome::SlotOfInt32(timeOf(name, v.text()));
        case ftDateTime: {
            if (v.kind() == JsonValue::Number)
                return tome::SlotOfDouble(std::strtod(v.text().c_str(), nullptr));
            // A value that is not a string and a string without a 'T' both end as npos, so one
            // test refuses both.
            const size_t t = v.kind() == JsonValue::String ? v.text().find('T') : std::string::npos;
            if (t == std::string::npos)
                throw wrong("a date-time YYYY-MM-DDTHH:MM:SS.mmm");
            // The day is made a double before the multiplication, since the product would overflow
            // 32 bits. Day 2 at 00:00:01.000 gives 2 * kMsPerDay + 1000.
            const double ms = double(dateOf(name, v.text().substr(0, t))) * tome::kMsPerDay +
                              timeOf(name, v.text().substr(t + 1));
            return tome::SlotOfDouble(ms);
        }
        default:
            throw wrong("a value of a supported type");
    }
}

JsonValue valueToJson(const tome::TTomeFieldDef& f, const std::string& stored) {
    if (tome::IsBlobType(f.Type)) {
        JsonValue o = JsonValue::object();
        o.set("base64", JsonValue::string(base64Encode(stored)));
        return o;
    }
    switch (f.Type) {
        case ftString:
        case ftFixedChar:
            return JsonValue::string(cp936ToUtf8(tome::SlotText(stored)));
        case ftBoolean:
            return JsonValue::boolean(tome::SlotInteger(f.Type, stored) != 0);
        case ftFloat:
        case ftCurrency: {
            const double d = tome::SlotDouble(stored);
            // JSON has no number for infinity or NaN, so a default JsonValue stands for them.
            if (!std::isfinite(d))
                return JsonValue();
            return JsonValue::number(numberText(d));
        }
        case ftDate: {
            const auto day = static_cast<int32_t>(tome::SlotInteger(f.Type, stored));
            if (!inCalendar(day))
                return JsonValue::number(std::to_string(day));
            return JsonValue::string(dateText(day));
        }
        case ftTime: {
            const int64_t ms = tome::SlotInteger(f.Type, stored);
            if (ms < 0 || ms >= tome::kMsPerDay)
                return JsonValue::number(std::to_string(ms));
            return JsonValue::string(timeText(ms));
        }
        case ftDateTime: {
            const double v = tome::SlotDouble(stored);
            // The limit is tested before rounding because llround has no defined result for values
            // beyond 64 bits. Everything refused becomes -1, which the next test turns away
            // together with real negative values.
            const auto total =
                std::isfinite(v) && std::fabs(v) < 1e15 ? static_cast<int64_t>(std::llround(v)) : -1;
            // Text is written only when it loses nothing: 1000.5 rounds to a different value, so
            // it goes out as a number, as does a day outside the calendar.
            if (total < 0 || double(total) != v || !inCalendar(static_cast<int32_t>(total / tome::kMsPerDay)))
                return std::isfinite(v) ? JsonValue::number(numberText(v)) : JsonValue();
            return JsonValue::string(dateText(static_cast<int32_t>(total / tome::kMsPerDay)) + "T" +
                                     timeText(total % tome::kMsPerDay));
        }
        default:
            return JsonValue::number(std::to_string(tome::SlotInteger(f.Type, stored)));
    }
}

namespace {
// Takes the length of each character from its lead byte: 0xC3 >> 5 is 6, so two bytes; 0xE4 >> 4
// is 14, so three. A continuation byte in lead position gives 0 and fails. Only this shape is
// checked, not the code points.
bool isUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}
}  // namespace

// Messages can arrive in either encoding, so one that already has the shape of UTF-8 is passed on
// unchanged and others are taken as code page 936. UsageError and EAbort are rethrown ahead of the
// general handler to keep their types; other exceptions leave as runtime_error.
int withTerminalMessages(const std::function<int()>& command) {
    try {
        return command();
    } catch (const UsageError&) {
        throw;
    } catch (const dataset::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const std::string message = e.what();
        throw std::runtime_error(isUtf8(message) ? message : cp936ToUtf8(message));
    }
}

}  // namespace tome_cli
