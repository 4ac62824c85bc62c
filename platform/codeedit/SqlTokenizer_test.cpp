/*
 * Checks the SQL tokenizer with tables of input and expected output. describe runs the lines
 * through one tokenizer, passing the state from line to line, and writes the tokens as text that a
 * test compares with the expected string. While doing so it verifies that the tokens of a line
 * adjoin and reach its end, so each table row tests coverage as well. Two further tests look at
 * the end state itself, which the text form does not show.
 */
#include "platform/codeedit/SqlTokenizer.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

// The names appear in the expected strings, so changing one means changing the tables; note the
// short "Delimited". The switch has no default, which lets a compiler warn when a new kind is not
// handled.
const char* kindName(SqlTokenKind k) {
    switch (k) {
        case SqlTokenKind::Space: return "Space";
        case SqlTokenKind::Comment: return "Comment";
        case SqlTokenKind::Keyword: return "Keyword";
        case SqlTokenKind::DataType: return "DataType";
        case SqlTokenKind::Function: return "Function";
        case SqlTokenKind::Identifier: return "Identifier";
        case SqlTokenKind::DelimitedIdentifier: return "Delimited";
        case SqlTokenKind::Variable: return "Variable";
        case SqlTokenKind::Number: return "Number";
        case SqlTokenKind::String: return "String";
        case SqlTokenKind::Symbol: return "Symbol";
    }
    return "?";
}

// Tokens of consecutive lines as "Kind(text)" without the spaces, lines joined by " | ".
// Also checks that the tokens of each line cover it end to end.
std::string describe(SqlDialect dialect, const QStringList& lines) {
    SqlTokenizer tokenizer(dialect);
    // Declared outside the loop so that a line starts in the state the previous one left.
    SqlLineState state = SqlLineState::Normal;
    std::string out;
    for (const QString& line : lines) {
        // Comparing addresses finds the first line even when a later one has the same text. An
        // empty line adds its bar and no token, which shows as "| |".
        if (&line != &lines.front())
            out += " |";
        int next = 0;
        for (const SqlToken& t : tokenizer.tokenize(line, state)) {
            EXPECT_EQ(t.start, next) << line.toStdString();
            EXPECT_GT(t.length, 0) << line.toStdString();
            // Moved on before spaces are skipped, so they still count in the check for gaps.
            next = t.start + t.length;
            if (t.kind == SqlTokenKind::Space)
                continue;
            out += ' ';
            out += kindName(t.kind);
            out += '(' + line.mid(t.start, t.length).toStdString() + ')';
        }
        // Also catches a tokenizer that stops early, since missing tokens at the end leave next
        // below the line's length.
        EXPECT_EQ(next, line.size()) << line.toStdString();
    }
    // A token puts a space before itself, so the text starts with one that is cut off here. If the
    // first line gives no token, the text starts with a bar or stays empty.
    return out.starts_with(' ') ? out.substr(1) : out;
}

struct Case {
    SqlDialect dialect;
    const char* line;
    const char* expected;
};

// GoogleTest finds this by the argument's namespace, so it must stay in the same one as Case. A
// failing row is then shown by its dialect number and its line.
void PrintTo(const Case& c, std::ostream* os) { *os << int(c.dialect) << ": " << c.line; }

class OneLine : public ::testing::TestWithParam<Case> {};

TEST_P(OneLine, Tokens) {
    const Case& c = GetParam();
    // The row's bytes are UTF-8, so fromUtf8 is needed for the names and strings that are not
    // ASCII.
    EXPECT_EQ(describe(c.dialect, {QString::fromUtf8(c.line)}), c.expected);
}

constexpr SqlDialect O = SqlDialect::Oracle;
constexpr SqlDialect S = SqlDialect::SqlServer2000;
constexpr SqlDialect M = SqlDialect::MySql;

// The mixed case of "sElEcT" shows that words are classified without regard to case while the
// token keeps its spelling. The empty line must give no token at all.
INSTANTIATE_TEST_SUITE_P(Basics, OneLine, ::testing::Values(
    Case{O, "SELECT a, 1.5e3 FROM t;",
         "Keyword(SELECT) Identifier(a) Symbol(,) Number(1.5e3) Keyword(FROM) Identifier(t) Symbol(;)"},
    Case{M, "sElEcT count(*) from T", "Keyword(sElEcT) Function(count) Symbol(() Symbol(*) Symbol()) Keyword(from) Identifier(T)"},
    Case{O, "x<>y and a<=b", "Identifier(x) Symbol(<>) Identifier(y) Keyword(and) Identifier(a) Symbol(<=) Identifier(b)"},
    Case{O, "表名 = 'ä'", "Identifier(表名) Symbol(=) String('ä')"},
    Case{O, "", ""}));

// The same word in different dialects.
INSTANTIATE_TEST_SUITE_P(Keywords, OneLine, ::testing::Values(
    Case{O, "a minus b", "Identifier(a) Keyword(minus) Identifier(b)"},
    Case{S, "a minus b", "Identifier(a) Identifier(minus) Identifier(b)"},
    Case{S, "select top 5", "Keyword(select) Keyword(top) Number(5)"},
    Case{O, "select top 5", "Keyword(select) Identifier(top) Number(5)"},
    Case{M, "limit 10", "Keyword(limit) Number(10)"},
    Case{S, "limit 10", "Identifier(limit) Number(10)"},
    Case{O, "elsif", "Keyword(elsif)"},
    Case{M, "elsif", "Identifier(elsif)"},
    Case{O, "VARCHAR2(10)", "DataType(VARCHAR2) Symbol(() Number(10) Symbol())"},
    Case{S, "VARCHAR2 uniqueidentifier", "Identifier(VARCHAR2) DataType(uniqueidentifier)"},
    Case{O, "nvl(x, 0)", "Function(nvl) Symbol(() Identifier(x) Symbol(,) Number(0) Symbol())"},
    Case{M, "nvl(x)", "Identifier(nvl) Symbol(() Identifier(x) Symbol())"}));

// '#' has a different role in each dialect: it starts a comment in MySQL, even right behind a
// name, starts a name such as #tmp in SQL Server, and is a plain symbol in Oracle when it stands
// before a word.
INSTANTIATE_TEST_SUITE_P(Comments, OneLine, ::testing::Values(
    Case{O, "a -- rest; 'x'", "Identifier(a) Comment(-- rest; 'x')"},
    Case{O, "a /* b */ c", "Identifier(a) Comment(/* b */) Identifier(c)"},
    Case{M, "# note", "Comment(# note)"},
    Case{M, "a#b", "Identifier(a) Comment(#b)"},
    Case{O, "# note", "Symbol(#) Identifier(note)"},
    Case{S, "select * from #tmp", "Keyword(select) Symbol(*) Keyword(from) Identifier(#tmp)"},
    // MySQL takes "--" as a comment only before a blank or the line end.
    Case{M, "1--2", "Number(1) Symbol(-) Symbol(-) Number(2)"},
    Case{M, "1 -- 2", "Number(1) Comment(-- 2)"},
    Case{M, "--", "Comment(--)"},
    Case{O, "1--2", "Number(1) Comment(--2)"}));

// The pair with a backslash before the quote shows the dialect rule: MySQL reads 'a\'b' as one
// string, while in Oracle the string ends at the quote behind the backslash and b is a name. A
// doubled closing character stays inside the token, for brackets as well.
INSTANTIATE_TEST_SUITE_P(Quotes, OneLine, ::testing::Values(
    Case{O, "'it''s' || x", "String('it''s') Symbol(||) Identifier(x)"},
    Case{O, "'--not a comment'", "String('--not a comment')"},
    Case{O, "''''", "String('''')"},
    Case{S, "N'abc'", "String(N'abc')"},
    Case{O, "\"My Col\"", "Delimited(\"My Col\")"},
    Case{M, "\"a \"\" b\"", "String(\"a \"\" b\")"},
    Case{M, "'a\\'b' c", "String('a\\'b') Identifier(c)"},
    Case{O, "'a\\' b", "String('a\\') Identifier(b)"},
    Case{M, "`order` x", "Delimited(`order`) Identifier(x)"},
    Case{S, "[my ]] col] x", "Delimited([my ]] col]) Identifier(x)"},
    Case{O, "[x]", "Symbol([) Identifier(x) Symbol(])"}));

// Oracle's q-quoting and MySQL's hexadecimal and bit literals are single tokens.
INSTANTIATE_TEST_SUITE_P(PrefixedLiterals, OneLine, ::testing::Values(
    Case{O, "q'[it's; here]' x", "String(q'[it's; here]') Identifier(x)"},
    Case{O, "Q'{a]'b}' q'(x)' q'<y>'", "String(Q'{a]'b}') String(q'(x)') String(q'<y>')"},
    Case{O, "q'!a'b!'||nq'#c#'", "String(q'!a'b!') Symbol(||) String(nq'#c#')"},
    Case{O, "q'[]'", "String(q'[]')"},
    Case{O, "q'' q", "Identifier(q) String('') Identifier(q)"},
    Case{M, "q'[a]'", "Identifier(q) String('[a]')"},
    Case{M, "x'4D7953' X'' b'101' B'0'", "Number(x'4D7953') Number(X'') Number(b'101') Number(B'0')"},
    Case{M, "x'4D", "Number(x'4D)"},
    Case{M, "tax'a'", "Identifier(tax) String('a')"},
    Case{O, "x'4D'", "Identifier(x) String('4D')"},
    Case{S, "b'1'", "Identifier(b) String('1')"}));

// In "1..10" the first number must stop before both dots, or it would swallow one and leave ".10"
// as a fraction. In "t1.c2" the dot has no digit behind it and remains a symbol.
INSTANTIATE_TEST_SUITE_P(Numbers, OneLine, ::testing::Values(
    Case{O, "12 3.25 .5 7. 1E10 2e-3 4e+2", "Number(12) Number(3.25) Number(.5) Number(7.) Number(1E10) Number(2e-3) Number(4e+2)"},
    Case{O, "1e x", "Number(1) Identifier(e) Identifier(x)"},
    Case{O, "1..10", "Number(1) Symbol(..) Number(10)"},
    Case{M, "0x1F", "Number(0x1F)"},
    Case{S, "0xFF", "Number(0xFF)"},
    Case{O, "t1.c2", "Identifier(t1) Symbol(.) Identifier(c2)"}));

// '@' makes a variable in SQL Server and MySQL, but in Oracle's emp@link it is a symbol between
// two names. The colon starts a bind variable only before a name, so ":=" and ":name" can share a
// line.
INSTANTIATE_TEST_SUITE_P(Variables, OneLine, ::testing::Values(
    Case{S, "@id, @@ERROR", "Variable(@id) Symbol(,) Variable(@@ERROR)"},
    Case{M, "@row := 1", "Variable(@row) Symbol(:=) Number(1)"},
    Case{O, "x := :name", "Identifier(x) Symbol(:=) Variable(:name)"},
    Case{O, "v_sal$#1", "Identifier(v_sal$#1)"},
    Case{O, "emp@link", "Identifier(emp) Symbol(@) Identifier(link)"}));

struct MultiCase {
    SqlDialect dialect;
    std::vector<const char*> lines;
    const char* expected;
};

// Shows just the first line, so a row needs at least one.
void PrintTo(const MultiCase& c, std::ostream* os) { *os << int(c.dialect) << ": " << c.lines.front(); }

class AcrossLines : public ::testing::TestWithParam<MultiCase> {};

TEST_P(AcrossLines, StateCarriesOver) {
    const MultiCase& c = GetParam();
    QStringList lines;
    for (const char* l : c.lines)
        lines << QString::fromUtf8(l);
    // The result is one string for all lines, with the bars marking where one ends; a state lost
    // at a line end shows up as wrong kinds behind the bar.
    EXPECT_EQ(describe(c.dialect, lines), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Tokenizer, AcrossLines, ::testing::Values(
    MultiCase{O, {"select /* one", "", "select 'two'", "three */ x"},
              "Keyword(select) Comment(/* one) | | Comment(select 'two') | Comment(three */) Identifier(x)"},
    MultiCase{O, {"x = 'first", "second''s", "end' y"},
              "Identifier(x) Symbol(=) String('first) | String(second''s) | String(end') Identifier(y)"},
    MultiCase{M, {"\"a", "b\" select"}, "String(\"a) | String(b\") Keyword(select)"},
    MultiCase{O, {"\"a", "b\" select"}, "Delimited(\"a) | Delimited(b\") Keyword(select)"},
    MultiCase{S, {"[a", "b] go"}, "Delimited([a) | Delimited(b]) Keyword(go)"},
    MultiCase{O, {"v := q'<first ' line", "second>' end"},
              "Identifier(v) Symbol(:=) String(q'<first ' line) | String(second>') Keyword(end)"},
    MultiCase{O, {"q'!a", "'b!' c"}, "String(q'!a) | String('b!') Identifier(c)"},
    MultiCase{M, {"x'4D", "' c"}, "Number(x'4D) | String(' c)"},
    MultiCase{O, {"a -- no carry /*", "select"}, "Identifier(a) Comment(-- no carry /*) | Keyword(select)"}));

TEST(SqlTokenizer, EndStateTellsWhatIsStillOpen) {
    SqlTokenizer tok(SqlDialect::MySql);
    struct {
        const char* line;
        SqlLineState state;
    } cases[] = {{"select 1", SqlLineState::Normal},     {"/* open", SqlLineState::BlockComment},
                 {"/* shut */", SqlLineState::Normal},   {"'open", SqlLineState::SingleQuoted},
                 {"\"open", SqlLineState::DoubleQuoted}, {"`open", SqlLineState::Backticked},
                 {"'ends in \\'", SqlLineState::SingleQuoted}};
    for (const auto& c : cases) {
        // Set afresh for each row, because tokenize writes the end state into it and the next row
        // would otherwise start inside an open construct.
        SqlLineState state = SqlLineState::Normal;
        tok.tokenize(QString::fromUtf8(c.line), state);
        EXPECT_EQ(state, c.state) << c.line;
    }
}

// A q-quoted state needs more than its kind: without the closing delimiter the next line could not
// tell where the string ends. An opening bracket must be stored as its partner, so q'[a leaves ']'
// behind.
TEST(SqlTokenizer, OpenQQuoteKeepsItsClosingDelimiter) {
    SqlTokenizer tok(SqlDialect::Oracle);
    const struct {
        const char* line;
        char16_t close;
    } cases[] = {{"q'[a", u']'},  {"q'{a", u'}'},   {"q'(", u')'},
                 {"nq'<a", u'>'}, {"q'#a]'", u'#'}, {"q'中a", u'中'}};
    for (const auto& c : cases) {
        SqlLineState state = SqlLineState::Normal;
        // A temporary string is enough here: tokens hold positions, not views of the text, and
        // only the state is used afterwards.
        tok.tokenize(QString::fromUtf8(c.line), state);
        EXPECT_TRUE(isQQuoted(state)) << c.line;
        EXPECT_EQ(qQuoteClose(state), c.close) << c.line;
    }
}

}  // namespace
