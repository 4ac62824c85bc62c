// Splits one line of SQL into tokens in the rules of a dialect. Comments, strings and
// delimited identifiers may span lines: the state left open by one line is passed into
// the next.
#pragma once

#include <QStringView>
#include <vector>

#include "platform/codeedit/SqlToken.h"

class SqlTokenizer {
  public:
    explicit SqlTokenizer(SqlDialect dialect = SqlDialect::Oracle) : dialect_(dialect) {}

    SqlDialect dialect() const { return dialect_; }
    void setDialect(SqlDialect dialect) { dialect_ = dialect; }

    // Tokens of line, covering it without gaps. state is the state the previous line left
    // (Normal for the first line) and receives the state at the end of this line.
    std::vector<SqlToken> tokenize(QStringView line, SqlLineState& state) const;

    // The class of a bare word: Keyword, DataType, Function or Identifier. Case-insensitive.
    SqlTokenKind classifyWord(QStringView word) const;

  private:
    SqlDialect dialect_;
};
