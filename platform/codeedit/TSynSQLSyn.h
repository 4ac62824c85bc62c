// The SQL highlighter: a dialect and the display attributes of each token class. One
// highlighter serves any number of editors and exporters; they follow its changes.
#pragma once

#include <QColor>
#include <QObject>
#include <array>
#include <vector>

#include "platform/codeedit/SqlTokenizer.h"

struct TSynHighlighterAttributes {
    QColor foreground;  // invalid: the editor's (or exporter's) text colour
    QColor background;  // invalid: none
    bool bold = false;
    bool italic = false;

    bool isDefault() const { return !foreground.isValid() && !background.isValid() && !bold && !italic; }
    bool operator==(const TSynHighlighterAttributes&) const = default;
};

class TSynSQLSyn : public QObject {
    Q_OBJECT
  public:
    // Oracle dialect; comments green, keywords maroon, numbers maroon bold, strings red.
    explicit TSynSQLSyn(QObject* parent = nullptr);

    SqlDialect SQLDialect() const { return tokenizer_.dialect(); }
    void setSQLDialect(SqlDialect dialect);

    const TSynHighlighterAttributes& attributes(SqlTokenKind kind) const { return attrs_[int(kind)]; }
    void setAttributes(SqlTokenKind kind, const TSynHighlighterAttributes& attributes);

    std::vector<SqlToken> tokenize(QStringView line, SqlLineState& state) const {
        return tokenizer_.tokenize(line, state);
    }

  signals:
    // The dialect or an attribute changed: what was coloured before is out of date.
    void changed();

  private:
    SqlTokenizer tokenizer_;
    std::array<TSynHighlighterAttributes, kSqlTokenKindCount> attrs_;
};
