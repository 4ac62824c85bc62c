// Style conversions, applying styles and lists.
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <map>

#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RVLazyRelayout.h"
#include "platform/richedit/RVListMarkers.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// Gives a block format the look and number of a paragraph style, keeping the rest
// (list membership).
void restyleBlock(QTextBlockFormat& f, const TRVStyle& sheet, int paraNo) {
    // The sheet's format is copied over property by property, not assigned whole, because f also
    // holds the block's list membership, which an assignment would drop.
    QTextBlockFormat look = RVFormat::blockFormat(sheet, paraNo);
    f.setAlignment(look.alignment());
    f.setLeftMargin(look.leftMargin());
    // A style without a background has to clear the old one, or the paragraph would keep the
    // colour of its previous style.
    if (look.hasProperty(QTextFormat::BackgroundBrush))
        f.setBackground(look.background());
    else
        f.clearBackground();
    f.setProperty(RVFormat::ParaStyleNo, look.intProperty(RVFormat::ParaStyleNo));
}

// The innermost frame around the block. In a table cell that is the table itself, so the cells of
// one table share a frame.
QTextFrame* frameOf(const QTextBlock& block) {
    QTextCursor c(block);
    return c.currentFrame();
}

}  // namespace

// The selection as position ranges. With a bare caret the result is one empty range (start equals
// end), which still leads selectedBlocks() to the caret's paragraph.
std::vector<TRichViewEdit::Segment> TRichViewEdit::selectionRanges() const {
    QTextCursor c = textCursor();
    std::vector<Segment> out;
    // A selection across table cells is a rectangle, so the span from selectionStart() to
    // selectionEnd() could take in cells outside it. Column 1 of a 2x3 table, for example, has
    // unselected cells between its two.
    if (c.hasComplexSelection()) {
        int row = 0, rows = 0, col = 0, cols = 0;
        c.selectedTableCells(&row, &rows, &col, &cols);
        QTextTable* table = c.currentTable();
        for (int r = row; table && r < row + rows; ++r) {
            for (int k = col; k < col + cols; ++k) {
                QTextTableCell cell = table->cellAt(r, k);
                // cellAt() returns the same merged cell for every grid position it covers. A cell
                // merged over columns 1 and 2 of row 0 is found at k = 1 and k = 2, but its
                // column() is 1, so it is added once.
                if (cell.row() == r && cell.column() == k)
                    out.push_back({cell.firstPosition(), cell.lastPosition()});
            }
        }
    } else {
        out.push_back({c.selectionStart(), c.selectionEnd()});
    }
    return out;
}

// The paragraph holding the end of a range counts too, even when the selection stops at its very
// start.
std::vector<QTextBlock> TRichViewEdit::selectedBlocks() const {
    std::vector<QTextBlock> out;
    for (const Segment& s : selectionRanges()) {
        QTextBlock last = document()->findBlock(s.end);
        for (QTextBlock b = document()->findBlock(s.start); b.isValid(); b = b.next()) {
            out.push_back(b);
            if (b == last)
                break;
        }
    }
    return out;
}

// Works in three passes: collect the runs and their styles, ask convert about each distinct style,
// then write the formats. Changing formats moves no text, so the positions collected first still
// hold in the last pass.
void TRichViewEdit::convertText(const std::function<int(int)>& convert) {
    QTextCursor caret = textCursor();
    // Without a selection the document stays as it is; the new style applies to what is typed
    // next.
    if (!caret.hasSelection()) {
        int from = currentTextStyleNo();
        int to = convert(from);
        setCurrentCharFormat(RVFormat::charFormat(rvStyle(), to));
        checkCurrentStyles();
        return;
    }
    struct Piece {
        int start, end, style;
        QTextCharFormat format;  // its tag and checkpoint stay
    };
    const std::vector<Segment> ranges = selectionRanges();
    std::vector<Piece> pieces;
    std::vector<QTextBlock> empty;  // empty paragraphs: their own style is what typing uses
    std::vector<int> order;         // distinct styles in the order met
    auto meet = [&order](int style) {
        if (std::find(order.begin(), order.end(), style) == order.end())
            order.push_back(style);
    };
    for (const Segment& s : ranges) {
        for (QTextBlock b = document()->findBlock(s.start); b.isValid() && b.position() <= s.end;
             b = b.next()) {
            // A block's length includes its separator, so 1 means an empty paragraph. It has no
            // runs to collect.
            if (b.length() <= 1) {
                meet(RVFormat::textStyleOf(b.charFormat()));
                empty.push_back(b);
                continue;
            }
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                QTextFragment frag = it.fragment();
                // Cuts the run to the selected range: a run at 10 of length 8 with the range 12 to
                // 30 gives 12 to 18. A run outside the range ends up with fs >= fe and is skipped.
                int fs = std::max(frag.position(), s.start);
                int fe = std::min(frag.position() + frag.length(), s.end);
                QTextCharFormat f = frag.charFormat();
                if (fs >= fe || f.isImageFormat() || RVFormat::isLine(f))
                    continue;
                int style = RVFormat::textStyleOf(f);
                meet(style);
                pieces.push_back({fs, fe, style, f});
            }
        }
    }
    std::map<int, int> mapped;
    for (int style : order)
        mapped[style] = convert(style);
    int span = 0;
    for (const Segment& s : ranges)
        span += s.end - s.start;
    RVLazyRelayout lazy(*this, span);
    QTextCursor c(document());
    c.beginEditBlock();
    for (const Piece& p : pieces) {
        c.setPosition(p.start);
        c.setPosition(p.end, QTextCursor::KeepAnchor);
        // setCharFormat() replaces the whole format, so the tag and checkpoint are passed on
        // explicitly; without the tag a hyperlink would turn into ordinary text.
        c.setCharFormat(RVFormat::withCheckpointOf(
            RVFormat::charFormat(rvStyle(), mapped[p.style], p.format.stringProperty(RVFormat::Tag)),
            p.format));
    }
    for (const QTextBlock& b : empty) {
        const QTextCharFormat f = b.charFormat();
        c.setPosition(b.position());
        c.setBlockCharFormat(
            RVFormat::withCheckpointOf(RVFormat::charFormat(rvStyle(), mapped[RVFormat::textStyleOf(f)]), f));
    }
    c.endEditBlock();
    checkCurrentStyles();
}

void TRichViewEdit::convertParagraphs(const std::function<int(int)>& convert) {
    std::vector<QTextBlock> blocks = selectedBlocks();
    std::vector<int> order;
    for (const QTextBlock& b : blocks) {
        int style = RVFormat::paraStyleOf(b.blockFormat());
        if (std::find(order.begin(), order.end(), style) == order.end())
            order.push_back(style);
    }
    std::map<int, int> mapped;
    for (int style : order)
        mapped[style] = convert(style);
    // The distance from the first paragraph's start to the last one's: starts at 0, 40 and 95 give
    // 95. The check for empty is needed because front() and back() need an element.
    RVLazyRelayout lazy(*this, blocks.empty() ? 0 : blocks.back().position() - blocks.front().position());
    QTextCursor c(document());
    c.beginEditBlock();
    for (const QTextBlock& b : blocks) {
        QTextBlockFormat f = b.blockFormat();
        // The old style number is read from f before restyleBlock() overwrites it.
        restyleBlock(f, rvStyle(), mapped[RVFormat::paraStyleOf(f)]);
        c.setPosition(b.position());
        c.setBlockFormat(f);
    }
    c.endEditBlock();
    checkCurrentStyles();
}

void TRichViewEdit::applyStyleConversion(int conversion) {
    // With no handler set a style maps to itself, yet the selected runs still get their format
    // rebuilt from the style sheet.
    convertText([&](int style) { return OnStyleConversion ? OnStyleConversion(style, conversion) : style; });
}

void TRichViewEdit::applyParaStyleConversion(int conversion) {
    convertParagraphs(
        [&](int style) { return OnParaStyleConversion ? OnParaStyleConversion(style, conversion) : style; });
}

void TRichViewEdit::applyTextStyle(int styleNo) {
    convertText([&](int) { return styleNo; });
}

void TRichViewEdit::applyParaStyle(int paraNo) {
    convertParagraphs([&](int) { return paraNo; });
}

void TRichViewEdit::applyListStyle(int listNo) {
    if (!rvStyle().list(listNo))
        return;
    std::vector<QTextBlock> blocks = selectedBlocks();
    auto isTarget = [listNo](QTextList* l) {
        return l && l->format().intProperty(RVFormat::ListStyleNo) == listNo &&
               l->format().intProperty(RVFormat::ListLevel) == 0;
    };
    // Paragraphs join the list of this style in their frame, so numbering continues.
    std::map<QTextFrame*, QTextList*> targets;
    // Returns a reference to the map's slot, so a list created by the loop below is remembered for
    // the next paragraph of that frame. A null result is stored as well, which limits the document
    // scan to one per frame.
    auto targetFor = [&](const QTextBlock& b) -> QTextList*& {
        QTextFrame* frame = frameOf(b);
        auto it = targets.find(frame);
        if (it != targets.end())
            return it->second;
        QTextList* found = nullptr;
        for (QTextBlock o = document()->begin(); o.isValid() && !found; o = o.next()) {
            if (isTarget(o.textList()) && frameOf(o) == frame)
                found = o.textList();
        }
        return targets[frame] = found;
    };
    QTextCursor c(document());
    c.beginEditBlock();
    for (const QTextBlock& b : blocks) {
        QTextList* current = b.textList();
        if (isTarget(current))
            continue;
        // Lists of the target kind were skipped above, so this removal cannot empty a list whose
        // pointer is held in targets.
        if (current)
            current->remove(b);
        QTextList*& target = targetFor(b);
        if (target) {
            target->add(b);
        } else {
            c.setPosition(b.position());
            // createList() makes the paragraph at the cursor the first item, so b needs no add().
            target = c.createList(RVFormat::listFormat(rvStyle(), listNo, 0));
        }
        RVListMarkers::fitIndents(c, b, rvStyle());
    }
    c.endEditBlock();
}

void TRichViewEdit::removeLists() {
    std::vector<QTextBlock> blocks = selectedBlocks();
    QTextCursor c(document());
    c.beginEditBlock();
    for (const QTextBlock& b : blocks) {
        if (QTextList* list = b.textList()) {
            list->remove(b);
            // Called after the removal, so b no longer belongs to the list when its indents are
            // fitted.
            RVListMarkers::fitIndents(c, b, rvStyle());
        }
    }
    c.endEditBlock();
}
