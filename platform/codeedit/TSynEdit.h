// The source-code editor: plain text with a line-number gutter, auto-indent, smart tabs
// that insert spaces, smart tab deletion, no line wrap, a monospace font, and colouring
// by a TSynSQLSyn.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

class TSynSQLSyn;
class SqlSyntaxHighlighter;
class TSynGutter;

class TSynEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TSynEdit(QWidget* parent = nullptr);

    // The highlighter colouring the text; not owned, may be shared. nullptr: plain text.
    void setHighlighter(TSynSQLSyn* highlighter);
    TSynSQLSyn* highlighter() const;

    QString text() const { return toPlainText(); }
    // Replaces the whole text (line breaks of any platform become '\n'); clears undo.
    void setText(const QString& text);
    // One entry per line; a final line break does not start another line, so an empty
    // text has no lines.
    QStringList lines() const;

    // The selection, lines separated by '\n'; setSelText replaces it undoably.
    QString selText() const;
    void setSelText(const QString& text);

    // Deletes the caret's line (bound to Ctrl+D unless a window shortcut takes that key).
    void deleteLine();

    int tabWidth() const { return tabWidth_; }
    void setTabWidth(int columns);
    // Moves the lines the selection touches (or the caret's line) by columns,
    // as one undo step; a selection ending at a line start leaves that line alone, and
    // blank lines are not indented. The selection keeps covering the same text.
    void shiftLines(int columns);

    // Digits the gutter has room for (those of the line count, at least two) and its width.
    int gutterDigits() const;
    int gutterWidth() const;

    // Removes a key from the editor's own bindings (Copy, Cut, ...): the key then goes to
    // the window's shortcuts and to the parent like any key the editor does not handle.
    void removeKeystroke(const QKeySequence& key);

    // Run before the editor handles a key press or release; returning true swallows it.
    std::function<bool(QKeyEvent*)> OnKeyDown;
    std::function<bool(QKeyEvent*)> OnKeyUp;

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    friend class TSynGutter;
    void paintGutter(QPaintEvent* e);
    void updateGutterWidth();
    void updateGutter(const QRect& rect, int dy);

    bool isRemoved(const QKeyEvent* e) const;
    void newLineWithIndent();
    void insertTab();
    bool smartBackspace();

    SqlSyntaxHighlighter* colouring_;
    TSynGutter* gutter_;
    QList<QKeySequence> removedKeys_;
    int tabWidth_ = 8;
    static constexpr int kBlockIndent = 2;  // columns Tab and Shift+Tab move the selected lines by
};
