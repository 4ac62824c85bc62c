#include "platform/codeedit/SqlSyntaxHighlighter.h"

#include <QTextCharFormat>

#include "platform/codeedit/TSynSQLSyn.h"

namespace {

QTextCharFormat formatOf(const TSynHighlighterAttributes& a) {
    QTextCharFormat f;
    if (a.foreground.isValid())
        f.setForeground(a.foreground);
    if (a.background.isValid())
        f.setBackground(a.background);
    if (a.bold)
        f.setFontWeight(QFont::Bold);
    if (a.italic)
        f.setFontItalic(true);
    return f;
}

}  // namespace

SqlSyntaxHighlighter::SqlSyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

TSynSQLSyn* SqlSyntaxHighlighter::syn() const { return syn_; }

void SqlSyntaxHighlighter::setSyn(TSynSQLSyn* syn) {
    if (syn == syn_)
        return;
    if (syn_)
        disconnect(syn_, nullptr, this, nullptr);
    syn_ = syn;
    if (syn_) {
        connect(syn_, &TSynSQLSyn::changed, this, &QSyntaxHighlighter::rehighlight);
        // Queued, so the repaint runs once the object is gone; syn_ is null by then and the text
        // turns plain.
        connect(syn_, &QObject::destroyed, this, &QSyntaxHighlighter::rehighlight, Qt::QueuedConnection);
    }
    rehighlight();
}

void SqlSyntaxHighlighter::highlightBlock(const QString& text) {
    if (!syn_) {
        setCurrentBlockState(-1);
        return;
    }
    int previous = previousBlockState();
    // Qt gives -1 for the first block and for blocks without a state, and both start as Normal.
    SqlLineState state = previous < 0 ? SqlLineState::Normal : SqlLineState(previous);
    for (const SqlToken& t : syn_->tokenize(text, state)) {
        const TSynHighlighterAttributes& a = syn_->attributes(t.kind);
        if (!a.isDefault())
            setFormat(t.start, t.length, formatOf(a));
    }
    setCurrentBlockState(int(state));
}
