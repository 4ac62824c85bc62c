/*
 * Turns key presses into edits of a plain-text document and paints line numbers beside it. A key
 * press passes the owner's hook, then the removed keys, then the editor's bindings, and what is
 * left goes to QPlainTextEdit. The bound edits work on a separate cursor inside one edit block, so
 * that one undo reverts them, and hand a cursor back to the widget at the end. The gutter is a
 * child widget in the viewport's left margin; its width has to follow the line count and the font.
 */
#include "platform/codeedit/TSynEdit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <algorithm>

#include "platform/codeedit/SqlSyntaxHighlighter.h"
#include "platform/codeedit/SynIndent.h"
#include "platform/codeedit/TSynGutter.h"

namespace {

constexpr int kGutterMargin = 4;

// The keypad flag is dropped so that Enter on the keypad counts as unmodified.
Qt::KeyboardModifiers modifiersOf(const QKeyEvent* e) { return e->modifiers() & ~Qt::KeypadModifier; }

}  // namespace

TSynEdit::TSynEdit(QWidget* parent)
    : QPlainTextEdit(parent), colouring_(new SqlSyntaxHighlighter(document())), gutter_(new TSynGutter(this)) {
    QFont f(QStringLiteral("Courier New"));
    f.setPixelSize(13);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    // Changing the font sends a change event that ends up in changeEvent, which uses gutter_ and
    // tabWidth_; both must be initialised by now.
    setFont(f);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabWidth(tabWidth_);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateGutterWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TSynEdit::updateGutter);
    // blockCountChanged only reports changes, so the first width is set by hand.
    updateGutterWidth();
}

void TSynEdit::setHighlighter(TSynSQLSyn* highlighter) { colouring_->setSyn(highlighter); }

TSynSQLSyn* TSynEdit::highlighter() const { return colouring_->syn(); }

void TSynEdit::setText(const QString& text) {
    QString t = text;
    // Pairs go first: with the lone '\r' replaced first, a "\r\n" would turn into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    setPlainText(t);
}

QStringList TSynEdit::lines() const {
    QStringList l = toPlainText().split(u'\n');
    // split yields at least one entry, so last() is valid even for an empty text, whose single
    // empty entry is dropped here.
    if (l.last().isEmpty())
        l.removeLast();
    return l;
}

QString TSynEdit::selText() const {
    QString s = textCursor().selectedText();
    s.replace(QChar::ParagraphSeparator, u'\n');
    s.replace(QChar::LineSeparator, u'\n');
    return s;
}

void TSynEdit::setSelText(const QString& text) { textCursor().insertText(text); }

void TSynEdit::deleteLine() {
    QTextCursor c = textCursor();
    const QTextBlock b = c.block();
    c.beginEditBlock();
    if (b.next().isValid()) {
        c.setPosition(b.position());
        c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
    } else {
        // The last line takes the line break before it along.
        c.setPosition(b.previous().isValid() ? b.position() - 1 : b.position());
        // length() counts the block's separator, hence the -1. In "a\nb\nc" the last line starts
        // at 4 and has length 2, so 3 to 5 goes; a sole line is emptied and stays as a block.
        c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    }
    c.removeSelectedText();
    c.endEditBlock();
    setTextCursor(c);
}

void TSynEdit::setTabWidth(int columns) {
    tabWidth_ = std::max(1, columns);
    // The stop distance is in pixels, so it holds for the current font only and changeEvent sets
    // it anew.
    setTabStopDistance(fontMetrics().horizontalAdvance(u' ') * tabWidth_);
}

int TSynEdit::gutterDigits() const {
    int digits = 1;
    for (int n = blockCount(); n >= 10; n /= 10)
        ++digits;
    return std::max(2, digits);
}

int TSynEdit::gutterWidth() const {
    return 2 * kGutterMargin + fontMetrics().horizontalAdvance(u'9') * gutterDigits();
}

void TSynEdit::removeKeystroke(const QKeySequence& key) {
    if (!removedKeys_.contains(key))
        removedKeys_.append(key);
}

bool TSynEdit::isRemoved(const QKeyEvent* e) const {
    if (removedKeys_.isEmpty())
        return false;
    return removedKeys_.contains(QKeySequence(QKeyCombination(modifiersOf(e), Qt::Key(e->key()))));
}

bool TSynEdit::event(QEvent* e) {
    // A removed key must not be claimed ahead of the window's shortcuts.
    if (e->type() == QEvent::ShortcutOverride && isRemoved(static_cast<QKeyEvent*>(e))) {
        // Returning true keeps the event from the base class, which would accept it for its own
        // Copy or Cut and so withhold it from the shortcuts.
        e->ignore();
        return true;
    }
    return QPlainTextEdit::event(e);
}

void TSynEdit::keyPressEvent(QKeyEvent* e) {
    if (OnKeyDown && OnKeyDown(e))
        return;
    if (isRemoved(e)) {
        e->ignore();
        return;
    }
    if (!isReadOnly()) {
        const Qt::KeyboardModifiers mods = modifiersOf(e);
        const bool plain = mods == Qt::NoModifier;
        switch (e->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Shift+Enter is caught too, because the base class would insert a line separator
                // within the block instead of starting a new one.
                if (plain || mods == Qt::ShiftModifier) {
                    newLineWithIndent();
                    return;
                }
                break;
            case Qt::Key_Tab:
                if (plain && textCursor().hasSelection()) {
                    shiftLines(kBlockIndent);
                    return;
                }
                if (plain) {
                    insertTab();
                    return;
                }
                if (mods == Qt::ShiftModifier) {
                    shiftLines(-kBlockIndent);
                    return;
                }
                break;
            case Qt::Key_Backtab:
                if (plain || mods == Qt::ShiftModifier) {
                    shiftLines(-kBlockIndent);
                    return;
                }
                break;
            case Qt::Key_Backspace:
                if (plain && smartBackspace())
                    return;
                break;
            case Qt::Key_D:
                if (mods == Qt::ControlModifier) {
                    deleteLine();
                    return;
                }
                break;
            default:
                break;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TSynEdit::keyReleaseEvent(QKeyEvent* e) {
    if (OnKeyUp && OnKeyUp(e))
        return;
    QPlainTextEdit::keyReleaseEvent(e);
}

void TSynEdit::newLineWithIndent() {
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    const QString line = c.block().text();
    // The selection is gone before the line is read, so the indent is that of the joined line.
    // Caret 2 in a four-space indent copies two spaces; the other two move down with the text.
    const int indent = std::min(SynIndent::leadingWhitespaceLength(line), c.positionInBlock());
    c.insertBlock();
    c.insertText(line.left(indent));
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

void TSynEdit::insertTab() {
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    const QTextBlock block = c.block();
    const int col = SynIndent::columnOf(block.text(), c.positionInBlock(), tabWidth_);
    QTextBlock above = block.previous();
    while (above.isValid() && SynIndent::isBlank(above.text()))
        above = above.previous();
    const int target = above.isValid() ? SynIndent::smartTabColumn(above.text(), col, tabWidth_)
                                       : SynIndent::nextTabStop(col, tabWidth_);
    // Both sources of target give a column beyond col, so the count is at least 1.
    c.insertText(QString(target - col, u' '));
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

void TSynEdit::shiftLines(int columns) {
    QTextDocument* doc = document();
    const QTextCursor sel = textCursor();
    const int from = sel.selectionStart();
    const int to = sel.selectionEnd();
    const QTextBlock first = doc->findBlock(from);
    QTextBlock last = doc->findBlock(to);
    if (last != first && to == last.position())
        last = last.previous();

    // Anchor and caret as line and column, moved along with their line's indent.
    struct Mark {
        int line;
        int col;
    };
    auto markOf = [doc](int pos) {
        const QTextBlock b = doc->findBlock(pos);
        return Mark{b.blockNumber(), pos - b.position()};
    };
    // Absolute positions go stale once an earlier line changes length; line numbers hold, as the
    // edit adds and removes no line breaks.
    Mark anchor = markOf(sel.anchor());
    Mark caret = markOf(sel.position());

    QTextCursor edit(doc);
    edit.beginEditBlock();
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        const QString line = b.text();
        const int oldLead = SynIndent::leadingWhitespaceLength(line);
        const QString lead = SynIndent::shiftedIndent(line, columns, tabWidth_);
        if (!(columns > 0 && SynIndent::isBlank(line)) && lead != QStringView(line).left(oldLead)) {
            edit.setPosition(b.position());
            edit.setPosition(b.position() + oldLead, QTextCursor::KeepAnchor);
            edit.insertText(lead);
            // Counted in characters, which can differ even in sign from columns: a tab of width 8
            // moved by -2 becomes six spaces, so moved is 5.
            const int moved = int(lead.size()) - oldLead;
            for (Mark* m : {&anchor, &caret}) {
                if (m->line != b.blockNumber() || m->col == 0)
                    continue;  // a line start stays one: whole selected lines stay selected
                // Past the old indent a mark keeps its character; within a shrinking indent it
                // stays put unless the new indent ends before it. When "    ab" moves by -2,
                // column 5 goes to 3 and column 1 stays.
                m->col = m->col >= oldLead || moved > 0 ? m->col + moved : std::min(m->col, int(lead.size()));
            }
        }
        if (b == last)
            break;
    }
    edit.endEditBlock();

    QTextCursor after(doc);
    // Anchor first, then caret with KeepAnchor, so a selection made backwards keeps its direction.
    after.setPosition(doc->findBlockByNumber(anchor.line).position() + anchor.col);
    after.setPosition(doc->findBlockByNumber(caret.line).position() + caret.col, QTextCursor::KeepAnchor);
    setTextCursor(after);
    ensureCursorVisible();
}

bool TSynEdit::smartBackspace() {
    QTextCursor c = textCursor();
    if (c.hasSelection())
        return false;
    const QTextBlock block = c.block();
    const QString line = block.text();
    const int pos = c.positionInBlock();
    // At the line start or behind the first non-blank character the key is left to the base class,
    // which joins lines or deletes one character.
    if (pos == 0 || pos > SynIndent::leadingWhitespaceLength(line))
        return false;
    const int col = SynIndent::columnOf(line, pos, tabWidth_);
    // Back to the indent of the nearest line above that is indented less.
    int target = 0;
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        if (SynIndent::isBlank(b.text()))
            continue;
        int w = SynIndent::indentWidth(b.text(), tabWidth_);
        if (w < col) {
            target = w;
            break;
        }
    }
    // Example with width 8: the line is a single tab, the caret at column 8, the target 4. The
    // search stops at position 1, column 8, so from drops to 0 and four spaces replace the tab.
    int from = SynIndent::positionOfColumn(line, target, tabWidth_);
    if (SynIndent::columnOf(line, from, tabWidth_) > target)
        --from;  // a tab reaches over the target column: replace it by spaces up to there
    const int fill = target - SynIndent::columnOf(line, from, tabWidth_);
    c.beginEditBlock();
    c.setPosition(block.position() + from);
    c.setPosition(block.position() + pos, QTextCursor::KeepAnchor);
    c.insertText(QString(fill, u' '));
    c.endEditBlock();
    setTextCursor(c);
    return true;
}

void TSynEdit::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    const QRect r = contentsRect();
    gutter_->setGeometry(r.left(), r.top(), gutterWidth(), r.height());
}

void TSynEdit::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        setTabWidth(tabWidth_);
        updateGutterWidth();
    }
}

void TSynEdit::updateGutterWidth() {
    const int w = gutterWidth();
    setViewportMargins(w, 0, 0, 0);
    const QRect r = contentsRect();
    gutter_->setGeometry(r.left(), r.top(), w, r.height());
}

void TSynEdit::updateGutter(const QRect& rect, int dy) {
    // updateRequest passes the scroll distance, or 0 with the area to repaint; the area's y and
    // height hold for the gutter too, which starts at the same top.
    if (dy != 0)
        gutter_->scroll(0, dy);
    else
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
}

void TSynEdit::paintGutter(QPaintEvent* e) {
    QPainter p(gutter_);
    p.fillRect(e->rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.setFont(font());
    const int lineHeight = fontMetrics().height();
    const int textWidth = gutter_->width() - kGutterMargin;
    QTextBlock block = firstVisibleBlock();
    // blockBoundingGeometry is in content coordinates; the offset turns it into viewport
    // coordinates, which match the gutter's vertically.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= e->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= e->rect().top())
            p.drawText(0, top, textWidth, lineHeight, Qt::AlignRight, QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}
