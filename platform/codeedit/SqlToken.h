// The vocabulary of the SQL tokenizer: dialects, token classes, tokens and the state a
// line hands to the next one.
#pragma once

enum class SqlDialect { Oracle, SqlServer2000, MySql };

enum class SqlTokenKind {
    Space,
    Comment,
    Keyword,
    DataType,
    Function,
    Identifier,
    DelimitedIdentifier,  // "name", [name], `name`
    Variable,             // @local, @@global, :bind
    Number,
    String,
    Symbol,
};
inline constexpr int kSqlTokenKindCount = int(SqlTokenKind::Symbol) + 1;

// What is still open at the end of a line. Stored as the block state of the editor, so
// the values are stable.
enum class SqlLineState : int {
    Normal = 0,
    BlockComment = 1,
    SingleQuoted = 2,  // a string
    DoubleQuoted = 3,  // a string in MySQL, a delimited identifier elsewhere
    Backticked = 4,    // MySQL
    Bracketed = 5,     // SQL Server
    QQuoted = 6,       // Oracle's q'<d>...<d>' string; the closing <d> sits above the low byte
};

inline SqlLineState qQuotedState(char16_t close) {
    return SqlLineState(int(SqlLineState::QQuoted) | (int(close) << 8));
}
inline bool isQQuoted(SqlLineState state) {
    return (int(state) & 0xFF) == int(SqlLineState::QQuoted);
}
inline char16_t qQuoteClose(SqlLineState state) {
    return char16_t(int(state) >> 8);
}

struct SqlToken {
    SqlTokenKind kind;
    int start;   // index in the line, in UTF-16 units
    int length;
    bool operator==(const SqlToken&) const = default;
};
