// Colours a text document with a TSynSQLSyn, and colours it again whenever the
// highlighter changes. Without a highlighter the text stays plain.
#pragma once

#include <QPointer>
#include <QSyntaxHighlighter>

class TSynSQLSyn;

class SqlSyntaxHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
  public:
    explicit SqlSyntaxHighlighter(QTextDocument* document);

    TSynSQLSyn* syn() const;
    void setSyn(TSynSQLSyn* syn);

  protected:
    void highlightBlock(const QString& text) override;

  private:
    QPointer<TSynSQLSyn> syn_;
};
