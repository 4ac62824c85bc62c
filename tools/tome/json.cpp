/*
 * Holds JSON values in memory, writes them as compact text and reads them back. Parsing goes
 * through JsonParser, a recursive descent over one string with a single cursor, which builds
 * JsonValue objects and throws JsonError at the first fault. Writing goes through dumpTo, which
 * recurses over the same structure and appends to one output string. Numbers stay as text in both
 * directions, so their digits survive a round trip unchanged.
 */
#include "json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tome_cli {

JsonValue JsonValue::boolean(bool b) {
    JsonValue v;
    v.kind_ = Bool;
    v.bool_ = b;
    return v;
}

// The text is not checked here, and dumpTo writes it out as it stands, so the caller must pass a
// valid JSON number. 1.50 stays 1.50.
JsonValue JsonValue::number(const std::string& text) {
    JsonValue v;
    v.kind_ = Number;
    v.text_ = text;
    return v;
}

JsonValue JsonValue::string(std::string s) {
    JsonValue v;
    v.kind_ = String;
    v.text_ = std::move(s);
    return v;
}

JsonValue JsonValue::object() {
    JsonValue v;
    v.kind_ = Object;
    return v;
}

// Searches from the front, and set() keeps names unique, so there is at most one match. The
// pointer leads into this object and must not outlive it.
const JsonValue* JsonValue::find(const std::string& key) const {
    for (const auto& [k, v] : members_)
        if (k == key)
            return &v;
    return nullptr;
}

// An existing member gets the new value but keeps its place; a new one goes to the end. Setting a,
// b and then a again leaves the order a, b.
void JsonValue::set(const std::string& key, JsonValue value) {
    for (auto& [k, v] : members_)
        if (k == key) {
            v = std::move(value);
            return;
        }
    members_.emplace_back(key, std::move(value));
}

namespace {
// The escape of a byte that cannot stand in a JSON string as it is; null for the others.
const char* escapeOf(unsigned char c, char (&buf)[8]) {
    switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            // Bytes from 0x80 up also return null, so UTF-8 text is written unescaped. This needs
            // the unsigned parameter: as signed values they would fall below 0x20.
            if (c >= 0x20)
                return nullptr;
            // Six characters and the terminator fit in the 8 bytes. The result lives in the
            // caller's buffer and is overwritten by a later call, so it must be used before that.
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            return buf;
    }
}
}  // namespace

// Runs of bytes that need no escape are copied whole.
void jsonQuoteTo(std::string& out, const std::string& s) {
    // Room for the text and its two quotes; escapes may still make the string grow.
    out.reserve(out.size() + s.size() + 2);
    out += '"';
    size_t run = 0;
    char buf[8];
    for (size_t i = 0; i < s.size(); ++i) {
        const char* escape = escapeOf(static_cast<unsigned char>(s[i]), buf);
        if (!escape)
            continue;
        // Flushes the plain bytes before the escaped one. For a"b the quote is at i = 1, so a is
        // copied, then the escape, and run becomes 2; the append after the loop adds b.
        out.append(s, run, i - run);
        out += escape;
        run = i + 1;
    }
    // When the last byte was escaped, run equals the size, which append accepts and copies
    // nothing.
    out.append(s, run, std::string::npos);
    out += '"';
}

std::string jsonQuote(const std::string& s) {
    std::string out;
    jsonQuoteTo(out, s);
    return out;
}

std::string JsonValue::dump() const {
    std::string out;
    dumpTo(out);
    return out;
}

void JsonValue::dumpTo(std::string& out) const {
    switch (kind_) {
        case Null:
            out += "null";
            return;
        case Bool:
            out += bool_ ? "true" : "false";
            return;
        case Number:
            out += text_;
            return;
        case String:
            jsonQuoteTo(out, text_);
            return;
        case Array:
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i)
                    out += ',';
                items_[i].dumpTo(out);
            }
            out += ']';
            return;
        case Object:
            out += '{';
            for (size_t i = 0; i < members_.size(); ++i) {
                if (i)
                    out += ',';
                jsonQuoteTo(out, members_[i].first);
                out += ':';
                members_[i].second.dumpTo(out);
            }
            out += '}';
            return;
    }
    out += "null";
}

// Each parsing method starts with p_ on the first character of its part and leaves it just past
// the end. The text is held by reference, so it must outlive the parser.
class JsonParser {
  public:
    explicit JsonParser(const std::string& t) : t_(t) {}

    JsonValue document() {
        JsonValue v = value(0);
        space();
        if (p_ != t_.size())
            fail("unexpected text after the value");
        return v;
    }

  private:
    // The column counts bytes from 1, not characters, so a two-byte UTF-8 letter before the fault
    // moves it by two.
    [[noreturn]] void fail(const std::string& why) {
        throw JsonError("bad JSON at column " + std::to_string(p_ + 1) + ": " + why);
    }
    void space() {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r'))
            ++p_;
    }
    // Moves the cursor only on a match. What follows the word is not looked at: in truex the x is
    // left for the caller, which rejects it.
    bool literal(const char* word) {
        const std::string w(word);
        if (t_.compare(p_, w.size(), w) != 0)
            return false;
        p_ += w.size();
        return true;
    }

    JsonValue value(int depth) {
        // Bounds the recursion. The outermost value has depth 0, so a value may sit inside 64
        // arrays or objects, but not 65.
        if (depth > 64)
            fail("nested too deeply");
        space();
        if (p_ >= t_.size())
            fail("value expected");
        const char c = t_[p_];
        if (c == '{')
            return objectValue(depth);
        if (c == '[') {
            ++p_;
            JsonValue v;
            v.kind_ = JsonValue::Array;
            space();
            // The empty array is handled apart because the loop below demands a value at each
            // turn. That is also why [1,] fails, with "value expected" at the bracket.
            if (p_ < t_.size() && t_[p_] == ']') {
                ++p_;
                return v;
            }
            for (;;) {
                v.items_.push_back(value(depth + 1));
                space();
                if (p_ < t_.size() && t_[p_] == ',') {
                    ++p_;
                    continue;
                }
                if (p_ < t_.size() && t_[p_] == ']') {
                    ++p_;
                    return v;
                }
                fail("',' or ']' expected");
            }
        }
        if (c == '"')
            return JsonValue::string(stringText());
        if (literal("true"))
            return JsonValue::boolean(true);
        if (literal("false"))
            return JsonValue::boolean(false);
        if (literal("null"))
            return JsonValue();
        // Anything not recognised above ends up here, so a stray letter is reported as "value
        // expected".
        return numberValue();
    }

    JsonValue objectValue(int depth) {
        ++p_;
        JsonValue v = JsonValue::object();
        space();
        if (p_ < t_.size() && t_[p_] == '}') {
            ++p_;
            return v;
        }
        for (;;) {
            space();
            if (p_ >= t_.size() || t_[p_] != '"')
                fail("member name expected");
            std::string key = stringText();
            space();
            if (p_ >= t_.size() || t_[p_] != ':')
                fail("':' expected");
            ++p_;
            // A repeated name replaces the earlier value, so the last one wins.
            v.set(key, value(depth + 1));
            space();
            if (p_ < t_.size() && t_[p_] == ',') {
                ++p_;
                continue;
            }
            if (p_ < t_.size() && t_[p_] == '}') {
                ++p_;
                return v;
            }
            fail("',' or '}' expected");
        }
    }

    JsonValue numberValue() {
        const size_t start = p_;
        if (p_ < t_.size() && t_[p_] == '-')
            ++p_;
        auto digits = [&] {
            const size_t from = p_;
            while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9')
                ++p_;
            return p_ > from;
        };
        const size_t first = p_;
        if (!digits())
            fail("value expected");
        // A lone 0 passes, as in 0.5. For -012 the cursor goes back to the 0, so the message says
        // column 2.
        if (t_[first] == '0' && p_ - first > 1) {
            p_ = first;
            fail("number with a leading zero");
        }
        // The comma operator steps over the point before the digits are required, so 1. is
        // refused.
        if (p_ < t_.size() && t_[p_] == '.' && (++p_, !digits()))
            fail("digits expected");
        if (p_ < t_.size() && (t_[p_] == 'e' || t_[p_] == 'E')) {
            ++p_;
            if (p_ < t_.size() && (t_[p_] == '+' || t_[p_] == '-'))
                ++p_;
            if (!digits())
                fail("digits expected");
        }
        std::string text = t_.substr(start, p_ - start);
        // The conversion serves only as a range test: 1e999 becomes infinite and is refused, while
        // 1e-999 passes and keeps its text.
        if (std::isinf(std::strtod(text.c_str(), nullptr))) {
            p_ = start;
            fail("number out of range");
        }
        return JsonValue::number(std::move(text));
    }

    unsigned hex4() {
        // Checking for all four digits first lets the loop read without testing the end again.
        if (p_ + 4 > t_.size())
            fail("bad \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = t_[p_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= c - '0';
            else if (c >= 'a' && c <= 'f')
                v |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v |= c - 'A' + 10;
            else
                fail("bad \\u escape");
        }
        return v;
    }

    // Appends one code point as one to four bytes. U+00E9 takes the second branch: 0xC0 | 3 gives
    // C3, and 0x80 | 0x29 gives A9.
    static void utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::string stringText() {
        ++p_;  // opening quote
        std::string out;
        for (;;) {
            if (p_ >= t_.size())
                fail("unterminated string");
            const char c = t_[p_++];
            if (c == '"')
                return out;
            // Line breaks and tabs must come as escapes. Bytes from 0x80 up are copied without
            // checking that they form valid UTF-8.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (p_ >= t_.size())
                fail("unterminated string");
            const char e = t_[p_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = hex4();
                    // Code points above U+FFFF come as a high and a low surrogate in two escapes,
                    // so the second must follow at once.
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        if (!literal("\\u"))
                            fail("lone surrogate");
                        const unsigned lo = hex4();
                        if (lo < 0xDC00 || lo >= 0xE000)
                            fail("lone surrogate");
                        // Each half carries ten bits. For D83D and DE00 this is 0x10000 + 0xF400 +
                        // 0x200 = 0x1F600; the largest pair gives 0x10FFFF.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp < 0xE000) {
                        fail("lone surrogate");
                    } else if (cp == 0) {
                        // A raw NUL is already refused as a control character, so no parsed string
                        // holds one.
                        fail("NUL in string");
                    }
                    utf8(out, cp);
                    break;
                }
                default:
                    fail("bad escape");
            }
        }
    }

    const std::string& t_;
    size_t p_ = 0;
};

JsonValue parseJson(const std::string& text) {
    return JsonParser(text).document();
}

}  // namespace tome_cli
