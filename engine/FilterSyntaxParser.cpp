/*
 * Cuts the filter text into tokens, one per call of NextToken, which skips blanks and comments and
 * picks a reader by the first character. The readers replace token_ and move pos_ past what they
 * took. StartText must come first and reads no token itself. The kind of the previous token
 * matters too: it decides whether "-" is a sign or an operator.
 */
#include "engine/FilterSyntaxParser.h"

#include <cctype>

#include "engine/FilterMessages.h"
#include "engine/FilterText.h"
#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldDefs.h"

namespace tome {
namespace {

// Counts characters, not bytes: a double-byte character is one. What goes beyond is dropped
// silently.
constexpr size_t kMaxStringChars = 256;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The cast is needed because isalpha is undefined for negative char values, which bytes above 127
// can be.
bool startsIdentifier(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || dataset::IsLeadByte(c);
}

// The dot and brackets count as part of a name once it has begun, so "a.b" is a single identifier.
bool continuesIdentifier(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '[' || c == ']' ||
           dataset::IsLeadByte(c);
}

}  // namespace

void TSyntaxParserBase::StartText(std::string_view text) {
    text_ = text;
    pos_ = 0;
    // Clears the token of an earlier text, so that a leading "-5" is read as a number.
    token_ = TToken();
}

void TSyntaxParserBase::skipBlanks() {
    for (;;) {
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= 32)
            ++pos_;
        if (text_.compare(pos_, 2, "/*") != 0)
            return;
        size_t end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos)
            dataset::DatabaseErrorFmt(filtermsg::SInvalidCharacter, "/");
        pos_ = end + 2;
    }
}

// Runs while token_ still holds the previous token. After an operand or ")" the minus is an
// operator, as in pr_id-1; elsewhere, as in "> -5", it may start a number.
bool TSyntaxParserBase::minusStartsNumber() const {
    switch (token_.Kind) {
        case TTokenKind::Identifier:
        case TTokenKind::FieldName:
        case TTokenKind::Number:
        case TTokenKind::String:
            return false;
        case TTokenKind::Symbol:
            if (token_.Symbol == TSymbol::RParen)
                return false;
            break;
        default:
            break;
    }
    // A lone "-" before something that is no number stays the minus sign.
    size_t next = pos_ + 1;
    // Lets the decimal separator come before the first digit, so "-.5" counts as a number when the
    // separator is a dot.
    if (next < text_.size() && text_[next] == settings_.DecimalSeparator)
        ++next;
    return next < text_.size() && isDigit(text_[next]);
}

void TSyntaxParserBase::NextToken() {
    skipBlanks();
    size_t start = pos_;
    if (pos_ >= text_.size()) {
        token_ = TToken();
        return;
    }
    char c = text_[pos_];
    if (startsIdentifier(c))
        readIdentifier();
    else if (c == '[')
        readFieldName();
    else if (isDigit(c) || (c == '-' && minusStartsNumber()))
        readNumber();
    else if (c == '\'')
        readString();
    else
        readSymbol();
    // Set last, because the readers assign a fresh token. Source keeps the raw spelling, quotes
    // included, for error messages.
    token_.Source = std::string(text_.substr(start, pos_ - start));
}

void TSyntaxParserBase::readIdentifier() {
    size_t start = pos_;
    while (pos_ < text_.size() && continuesIdentifier(text_[pos_]))
        pos_ += CharWidth(text_, pos_);
    token_ = TToken();
    token_.Text = std::string(text_.substr(start, pos_ - start));
    // LIKE and IN get their own kinds, so as names they need brackets. AND, OR and NOT stay
    // identifiers and are recognized through IsWord.
    if (dataset::SameName(token_.Text, "LIKE"))
        token_.Kind = TTokenKind::Like;
    else if (dataset::SameName(token_.Text, "IN"))
        token_.Kind = TTokenKind::In;
    else
        token_.Kind = TTokenKind::Identifier;
}

// Takes the text up to the next "]" as it stands, so a name may contain blanks, as in [no such].
void TSyntaxParserBase::readFieldName() {
    size_t end = text_.find(']', pos_ + 1);
    if (end == std::string_view::npos)
        dataset::DatabaseError(filtermsg::SUnterminatedFieldName);
    token_ = TToken();
    token_.Kind = TTokenKind::FieldName;
    token_.Text = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = end + 1;
}

// Collects digits, exponents and separators without checking their order; "12e" passes here and is
// refused when parseNumber converts it.
void TSyntaxParserBase::readNumber() {
    const char separator = settings_.DecimalSeparator;
    size_t start = pos_;
    if (text_[pos_] == '-')
        ++pos_;
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (isDigit(c)) {
            ++pos_;
        } else if (c == 'E' || c == 'e') {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
        } else if (c == separator) {
            // With "," as separator, "1, 2" is a list of numbers, not 1.2.
            if (separator == ',' && pos_ + 1 < text_.size() && text_[pos_ + 1] == ' ')
                break;
            ++pos_;
        } else {
            break;
        }
    }
    token_ = TToken();
    token_.Kind = TTokenKind::Number;
    token_.Text = std::string(text_.substr(start, pos_ - start));
}

// A doubled quote stands for one quote: 'it''s' gives it's. Past the length limit the scan still
// goes on to the closing quote, so the rest is not taken for tokens.
void TSyntaxParserBase::readString() {
    std::string value;
    size_t chars = 0;
    ++pos_;
    for (;;) {
        if (pos_ >= text_.size())
            dataset::DatabaseError(filtermsg::SUnterminatedString);
        if (text_[pos_] == '\'') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                if (chars++ < kMaxStringChars)
                    value += '\'';
                pos_ += 2;
                continue;
            }
            ++pos_;
            break;
        }
        // Appending whole characters means the limit never splits a double-byte one.
        size_t width = CharWidth(text_, pos_);
        if (chars++ < kMaxStringChars)
            value.append(text_.substr(pos_, width));
        pos_ += width;
    }
    token_ = TToken();
    token_.Kind = TTokenKind::String;
    token_.Text = std::move(value);
}

void TSyntaxParserBase::readSymbol() {
    // The first match wins, so the two-character symbols must come first; otherwise "<=" would be
    // read as "<" and "=".
    static const struct {
        const char* text;
        TSymbol symbol;
    } symbols[] = {
        {"<>", TSymbol::NE},    {"<=", TSymbol::LE},   {">=", TSymbol::GE},  {"(", TSymbol::LParen},
        {")", TSymbol::RParen}, {",", TSymbol::Comma}, {"+", TSymbol::Plus}, {"-", TSymbol::Minus},
        {"*", TSymbol::Star},   {"/", TSymbol::Slash}, {"=", TSymbol::EQ},   {"<", TSymbol::LT},
        {">", TSymbol::GT},
    };
    for (const auto& s : symbols) {
        std::string_view text(s.text);
        if (text_.compare(pos_, text.size(), text) == 0) {
            token_ = TToken();
            token_.Kind = TTokenKind::Symbol;
            token_.Symbol = s.symbol;
            token_.Text = s.text;
            pos_ += text.size();
            return;
        }
    }
    dataset::DatabaseErrorFmt(filtermsg::SInvalidCharacter, std::string(1, text_[pos_]));
}

// Only unbracketed words match, so [or] remains a field name and 'or' a text.
bool TSyntaxParserBase::IsWord(std::string_view word) const {
    return token_.Kind == TTokenKind::Identifier && dataset::SameName(token_.Text, word);
}

// Looks ahead without reading a token: pos_ is put back and token_ is not touched, so "UPPER ("
// with a blank also counts as a call.
bool TSyntaxParserBase::NextIsLeftParen() {
    size_t saved = pos_;
    skipBlanks();
    bool result = pos_ < text_.size() && text_[pos_] == '(';
    pos_ = saved;
    return result;
}

// Supplies the quotes that the message formats leave out; at the end of the text it gives a plain
// word instead.
std::string TSyntaxParserBase::TokenDescription() const {
    if (token_.Kind == TTokenKind::End)
        return dataset::msg::SNothing;
    if (token_.Kind == TTokenKind::String)
        return token_.Source;  // already in quotes
    return "'" + token_.Source + "'";
}

void TSyntaxParserBase::TokenError(const char* format) const {
    dataset::DatabaseErrorFmt(format, TokenDescription());
}

}  // namespace tome
