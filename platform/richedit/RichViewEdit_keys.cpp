// What typing does next to hyperlinks.
#include <QTextBlock>

#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// A hyperlink is a text run that carries a target.
bool isLink(const QTextCharFormat& f) {
    return !f.stringProperty(RVFormat::Tag).isEmpty();
}

bool isPlainText(const QTextCharFormat& f) {
    return !isLink(f) && !f.isImageFormat() && !RVFormat::isLine(f);
}

// The run of block holding the character at pos; an invalid fragment when none does.
QTextFragment fragmentAt(const QTextBlock& block, int pos) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (pos >= f.position() && pos < f.position() + f.length())
            return f;
    }
    return {};
}

// The text style of the plain text nearest to the run at `from` in block: before it
// in the paragraph, then after it, then at the end of the paragraphs above; -1 when
// there is none.
int plainStyleAround(const QTextBlock& block, int from) {
    int after = -1;
    int before = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!isPlainText(f.charFormat()))
            continue;
        if (f.position() < from)
            before = RVFormat::textStyleOf(f.charFormat());
        else if (after < 0)
            after = RVFormat::textStyleOf(f.charFormat());
    }
    if (before >= 0 || after >= 0)
        return before >= 0 ? before : after;
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        if (b.length() <= 1 && isPlainText(b.charFormat()))
            return RVFormat::textStyleOf(b.charFormat());
        int last = -1;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (isPlainText(it.fragment().charFormat()))
                last = RVFormat::textStyleOf(it.fragment().charFormat());
        if (last >= 0)
            return last;
    }
    return -1;
}

}  // namespace

void TRichViewEdit::keepTypingOutOfLinks() {
    const QTextCursor c = textCursor();
    if (c.hasSelection() || !isLink(c.charFormat()))
        return;
    const QTextBlock block = c.block();
    const int pos = c.position();
    const QTextFragment before = pos > block.position() ? fragmentAt(block, pos - 1) : QTextFragment();
    const QTextFragment after = fragmentAt(block, pos);
    // Inside a link (the same run on both sides) typing extends it.
    if (before.isValid() && after.isValid() && before.charFormat() == after.charFormat())
        return;
    const int style = plainStyleAround(block, pos);
    setCurrentCharFormat(RVFormat::charFormat(rvStyle(), style < 0 ? 0 : style));
}
