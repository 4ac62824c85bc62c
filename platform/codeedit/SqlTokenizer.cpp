/*
 * Cuts one line of SQL into adjoining tokens under the rules of a dialect. A Scanner is made for
 * each line: it first finishes whatever the previous line left open, then takes one token after
 * another until the line ends or a construct stays open. That open state goes back to the caller,
 * who passes it in with the next line; nothing is remembered here between calls. Tokens are
 * emitted through push, which moves the position forward.
 */
#include "platform/codeedit/SqlTokenizer.h"

#include "platform/codeedit/SqlWords.h"

namespace {

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Two-character operators kept as one symbol token.
bool isTwoCharOperator(QChar a, QChar b) {
    // A longer operator comes out in parts: "<=>" gives "<=" and then ">".
    static const char16_t* const kOps[] = {u"<=", u">=", u"<>", u"!=", u"||", u":=", u"=>",
                                           u"**", u"..", u"::", u"<<", u">>", u"&&"};
    for (const char16_t* op : kOps)
        if (a == op[0] && b == op[1])
            return true;
    return false;
}

// Serves one line and one run: pos_ is where the next token starts, and run moves out_ away. The
// line is only viewed, so its text must outlive the scanner.
class Scanner {
  public:
    Scanner(SqlDialect dialect, QStringView line) : dialect_(dialect), s_(line), n_(int(line.size())) {}

    std::vector<SqlToken> run(SqlLineState& state) {
        if (state != SqlLineState::Normal) {
            state = continueOpen(state);
            // Still open means that the whole line belonged to the construct, so there is nothing
            // left to scan.
            if (state != SqlLineState::Normal)
                return std::move(out_);
        }
        while (pos_ < n_) {
            SqlLineState open = next();
            if (open != SqlLineState::Normal) {
                state = open;
                return std::move(out_);
            }
        }
        state = SqlLineState::Normal;
        return std::move(out_);
    }

  private:
    // Past the end this yields a null character, which matches none of the characters tested for,
    // so callers can look ahead without a bounds check. A negative index is not caught.
    QChar at(int i) const { return i < n_ ? s_[i] : QChar(); }
    bool mySql() const { return dialect_ == SqlDialect::MySql; }
    bool sqlServer() const { return dialect_ == SqlDialect::SqlServer2000; }

    void push(SqlTokenKind kind, int end) {
        // Empty tokens are dropped, as on an empty line inside a block comment. Each token starts
        // at pos_, where the last one ended, which keeps the line covered without gaps.
        if (end > pos_)
            out_.push_back({kind, pos_, end - pos_});
        pos_ = end;
    }

    bool isIdentStart(QChar c) const {
        return c.isLetter() || c == u'_' || (sqlServer() && c == u'#');
    }
    bool isIdentPart(QChar c) const {
        // '#' is left out for MySQL because it starts a comment there: "a#b" is an identifier and
        // a comment. In Oracle '#' may continue a name but not start one.
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || (c == u'#' && !mySql()) ||
               (c == u'@' && sqlServer());
    }
    int identEnd(int from) const {
        while (from < n_ && isIdentPart(s_[from]))
            ++from;
        return from;
    }

    // A line comment starts with "--"; MySQL wants a blank or the line end after it.
    bool lineCommentAt(int i) const {
        if (at(i) == u'#' && mySql())
            return true;
        if (at(i) != u'-' || at(i + 1) != u'-')
            return false;
        // In MySQL "1--2" is therefore a number, two minus signs and a number, while a bare "--"
        // at the line end is a comment.
        return !mySql() || i + 2 >= n_ || at(i + 2).isSpace() || at(i + 2).unicode() < 32;
    }

    // The quoting that closes an open state, and what it holds.
    struct Quote {
        QChar close;
        SqlTokenKind kind;
        bool backslashEscapes;
    };
    Quote quoteOf(SqlLineState state) const {
        switch (state) {
            case SqlLineState::SingleQuoted:
                // Only MySQL treats a backslash as an escape. Elsewhere 'a\' is a complete string.
                return {u'\'', SqlTokenKind::String, mySql()};
            case SqlLineState::DoubleQuoted:
                return mySql() ? Quote{u'"', SqlTokenKind::String, true}
                               : Quote{u'"', SqlTokenKind::DelimitedIdentifier, false};
            case SqlLineState::Backticked:
                return {u'`', SqlTokenKind::DelimitedIdentifier, false};
            case SqlLineState::Bracketed:
                return {u']', SqlTokenKind::DelimitedIdentifier, false};
            default:
                break;
        }
        return {u'\'', SqlTokenKind::String, false};
    }

    // Scans a quoted run whose body starts at from; a doubled closing character stands for
    // itself. Emits the token from pos_ and returns the state left open.
    SqlLineState quoted(SqlLineState state, int from) {
        const Quote q = quoteOf(state);
        int i = from;
        while (i < n_) {
            QChar c = s_[i];
            if (q.backslashEscapes && c == u'\\') {
                // Skips the escaped character, so an escaped quote does not close the string. With
                // a backslash at the end of the line i passes n_; the loop then stops and the
                // token is cut at n_.
                i += 2;
                continue;
            }
            if (c == q.close) {
                // For '''' the body starts at 1: the quotes at 1 and 2 form a pair, and the one at
                // 3 has no partner and closes, giving one token of length 4.
                if (at(i + 1) == q.close) {
                    i += 2;
                    continue;
                }
                push(q.kind, i + 1);
                return SqlLineState::Normal;
            }
            ++i;
        }
        push(q.kind, n_);
        return state;
    }

    SqlLineState blockComment(int from) {
        int close = int(s_.indexOf(u"*/", from));
        if (close < 0) {
            push(SqlTokenKind::Comment, n_);
            return SqlLineState::BlockComment;
        }
        push(SqlTokenKind::Comment, close + 2);
        return SqlLineState::Normal;
    }

    SqlLineState continueOpen(SqlLineState state) {
        if (state == SqlLineState::BlockComment)
            return blockComment(0);
        // Must come before quoted(): this state carries its closing delimiter in the upper bits
        // and so equals none of the cases in quoteOf.
        if (isQQuoted(state))
            return qQuotedBody(qQuoteClose(state), 0);
        return quoted(state, 0);
    }

    // Oracle's alternative quoting q'<d>...<d>' (nq'...' national): the string ends at the
    // closing delimiter followed by a quote; brackets close with their partner. quote is
    // the index of the first quote; false when no delimiter follows it.
    bool qQuotedAt(int quote, SqlLineState& open) {
        const QChar d = at(quote + 1);
        // The bounds test is needed because at() returns a null character past the end, which
        // would pass for a delimiter. Surrogates are refused since the line state holds a single
        // UTF-16 unit. On false pos_ has not moved, so q'' is read as the name q and an empty
        // string.
        if (quote + 1 >= n_ || d.isSpace() || d == u'\'' || d.isSurrogate())
            return false;
        static const char16_t kPairs[][2] = {{u'[', u']'}, {u'{', u'}'}, {u'(', u')'}, {u'<', u'>'}};
        char16_t close = d.unicode();
        for (const auto& pair : kPairs)
            if (close == pair[0])
                close = pair[1];
        open = qQuotedBody(close, quote + 2);
        return true;
    }

    SqlLineState qQuotedBody(char16_t close, int from) {
        // Both closing characters must be on the same line; a delimiter at the very end does not
        // close the string. A lone quote or a lone delimiter is part of the text, so q'{a]'b}' is
        // one token.
        for (int i = from; i + 1 < n_; ++i) {
            if (s_[i] == close && s_[i + 1] == u'\'') {
                push(SqlTokenKind::String, i + 2);
                return SqlLineState::Normal;
            }
        }
        push(SqlTokenKind::String, n_);
        // The delimiter travels with the state: for ']' (0x5D) the value is 0x5D06.
        return qQuotedState(close);
    }

    // MySQL's hexadecimal x'4D' and bit b'101' literals: one number token up to the
    // closing quote, or the line end (they never span lines).
    int prefixedNumberEnd(int quote) const {
        const int close = int(s_.indexOf(u'\'', quote + 1));
        return close < 0 ? n_ : close + 1;
    }

    int numberEnd(int i) const {
        // At least one hex digit must follow, or "0x" is the number 0 and the name x. Oracle has
        // no such literal, so there "0x1F" is read as 0 and x1F.
        if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X') && isHexDigit(at(i + 2)) &&
            dialect_ != SqlDialect::Oracle) {
            i += 2;
            while (isHexDigit(at(i)))
                ++i;
            return i;
        }
        while (isDigit(at(i)))
            ++i;
        // A second dot is Oracle's range operator (1..10), not a fraction.
        if (at(i) == u'.' && at(i + 1) != u'.') {
            ++i;
            while (isDigit(at(i)))
                ++i;
        }
        if (at(i) == u'e' || at(i) == u'E') {
            int j = i + 1;
            if (at(j) == u'+' || at(j) == u'-')
                ++j;
            // The exponent is taken only if a digit follows: "2e-3" ends at 4, but in "1e x" the
            // number stops at 1 and e becomes a name.
            if (isDigit(at(j))) {
                while (isDigit(at(j)))
                    ++j;
                i = j;
            }
        }
        return i;
    }

    // Takes one token at pos_, which must be below n_, and returns the state it leaves open. Each
    // branch moves pos_ by at least one character, so the loop in run ends. The order of the tests
    // matters: comments come before operators, and the quote prefixes q, nq, x, b and N before
    // names, since these letters also start a name.
    SqlLineState next() {
        const QChar c = s_[pos_];
        const QChar c1 = at(pos_ + 1);
        SqlLineState open = SqlLineState::Normal;
        if (c.isSpace()) {
            int i = pos_;
            while (i < n_ && s_[i].isSpace())
                ++i;
            push(SqlTokenKind::Space, i);
        } else if (lineCommentAt(pos_)) {
            push(SqlTokenKind::Comment, n_);
        } else if (c == u'/' && c1 == u'*') {
            return blockComment(pos_ + 2);
        } else if (c == u'\'') {
            return quoted(SqlLineState::SingleQuoted, pos_ + 1);
        } else if (dialect_ == SqlDialect::Oracle && (c == u'q' || c == u'Q') && c1 == u'\'' &&
                   qQuotedAt(pos_ + 1, open)) {
            return open;
        } else if (dialect_ == SqlDialect::Oracle && (c == u'n' || c == u'N') && (c1 == u'q' || c1 == u'Q') &&
                   at(pos_ + 2) == u'\'' && qQuotedAt(pos_ + 2, open)) {
            return open;
        } else if (mySql() && (c == u'x' || c == u'X' || c == u'b' || c == u'B') && c1 == u'\'') {
            // The prefix counts only where a token starts; in "tax'a'" the x has already been
            // taken as part of the name.
            push(SqlTokenKind::Number, prefixedNumberEnd(pos_ + 1));
        } else if ((c == u'N' || c == u'n') && c1 == u'\'') {
            return quoted(SqlLineState::SingleQuoted, pos_ + 2);  // national string N'...'
        } else if (c == u'"') {
            return quoted(SqlLineState::DoubleQuoted, pos_ + 1);
        } else if (c == u'`' && mySql()) {
            return quoted(SqlLineState::Backticked, pos_ + 1);
        } else if (c == u'[' && sqlServer()) {
            return quoted(SqlLineState::Bracketed, pos_ + 1);
        } else if (isDigit(c) || (c == u'.' && isDigit(c1))) {
            push(SqlTokenKind::Number, numberEnd(pos_));
        } else if (c == u'@' && dialect_ != SqlDialect::Oracle) {
            int i = pos_ + 1;
            if (at(i) == u'@')
                ++i;
            int end = identEnd(i);
            // A sign without a name after it is a symbol of length 1, so a bare "@@" gives two
            // symbols.
            push(end > i ? SqlTokenKind::Variable : SqlTokenKind::Symbol, end > i ? end : pos_ + 1);
        } else if (c == u':' && dialect_ == SqlDialect::Oracle && isIdentStart(c1)) {
            push(SqlTokenKind::Variable, identEnd(pos_ + 1));
        } else if (isIdentStart(c)) {
            int end = identEnd(pos_ + 1);
            push(classifySqlWord(dialect_, s_.mid(pos_, end - pos_)), end);
        } else if (c.isHighSurrogate() && c1.isLowSurrogate()) {
            // Keeps a surrogate pair together; one unit at a time would split the character
            // between two tokens.
            push(SqlTokenKind::Symbol, pos_ + 2);
        } else {
            push(SqlTokenKind::Symbol, pos_ + (isTwoCharOperator(c, c1) ? 2 : 1));
        }
        return SqlLineState::Normal;
    }

    SqlDialect dialect_;
    QStringView s_;
    int n_;
    int pos_ = 0;
    std::vector<SqlToken> out_;
};

}  // namespace

std::vector<SqlToken> SqlTokenizer::tokenize(QStringView line, SqlLineState& state) const {
    return Scanner(dialect_, line).run(state);
}

SqlTokenKind SqlTokenizer::classifyWord(QStringView word) const { return classifySqlWord(dialect_, word); }
