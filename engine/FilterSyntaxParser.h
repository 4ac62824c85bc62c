// The tokens of filter expressions: identifiers, bracketed field names, numbers,
// strings and symbols, with blanks and comments in between.
#pragma once

#include <string>
#include <string_view>

#include "platform/dataset/FormatSettings.h"

namespace tome {

enum class TTokenKind { End, Identifier, FieldName, Number, String, Symbol, Like, In };
enum class TSymbol { None, LParen, RParen, Comma, Plus, Minus, Star, Slash, EQ, NE, LT, GT, LE, GE };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    TSymbol Symbol = TSymbol::None;
    std::string Text;    // identifier, field name, number as written, string value
    std::string Source;  // the token as written
};

class TSyntaxParserBase {
  public:
    explicit TSyntaxParserBase(const dataset::TFormatSettings& settings) : settings_(settings) {}
    virtual ~TSyntaxParserBase() = default;

  protected:
    void StartText(std::string_view text);
    void NextToken();
    const TToken& Token() const { return token_; }
    bool IsSymbol(TSymbol symbol) const {
        return token_.Kind == TTokenKind::Symbol && token_.Symbol == symbol;
    }
    // The token is an identifier equal to `word`, ignoring case.
    bool IsWord(std::string_view word) const;
    // The next token after the current one is "(" (blanks and comments skipped).
    bool NextIsLeftParen();
    // The current token in single quotes, or nothing at the end of the text.
    std::string TokenDescription() const;
    // Raises the message with the current token put in for %s.
    [[noreturn]] void TokenError(const char* format) const;
    const dataset::TFormatSettings& Settings() const { return settings_; }

  private:
    void skipBlanks();
    void readIdentifier();
    void readFieldName();
    void readNumber();
    void readString();
    void readSymbol();
    bool minusStartsNumber() const;

    const dataset::TFormatSettings& settings_;
    std::string_view text_;
    size_t pos_ = 0;
    TToken token_;
};

}  // namespace tome
