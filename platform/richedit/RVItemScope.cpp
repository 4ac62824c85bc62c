/*
 * Flattens one editing level into a list of items and answers questions about item numbers and
 * positions from it. The constructor first condenses the document's formats, then addFrame walks
 * the frames and passes each paragraph to addBlock, which appends its items in order. The stored
 * positions are not updated, while listStyleOf and itemAt also consult the live document, so a
 * scope has to be built again after an edit.
 */
#include "platform/richedit/RVItemScope.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include "platform/richedit/RVFormat.h"

TRVItemScope::TRVItemScope(QTextDocument* doc, const QTextTableCell& cell) : doc_(doc), cell_(cell) {
    // What the scope needs of each character format, by format index: walking fragments
    // then needs no format lookups.
    const QList<QTextFormat> all = doc->allFormats();
    QHash<QString, int> tags;
    formats_.reserve(all.size());
    for (const QTextFormat& f : all) {
        FormatInfo info;
        info.kind = f.isImageFormat()     ? TRVItemKind::Picture
                    : RVFormat::isLine(f) ? TRVItemKind::Line
                                          : TRVItemKind::Text;
        info.style = RVFormat::textStyleOf(f);
        info.checkpoint = RVFormat::checkpointIdOf(f);
        QString tag = f.stringProperty(RVFormat::Tag);
        if (!tag.isEmpty()) {
            auto known = tags.constFind(tag);
            // Tags are numbered in order of appearance: the first gets 1, the next different one
            // 2, and a repeated tag its earlier number. Comparing tags later is then a comparison
            // of integers.
            info.tag = known != tags.constEnd() ? known.value() : int(tags.size()) + 1;
            tags.insert(tag, info.tag);
        }
        formats_.push_back(info);
    }
    // The format table has to be complete by now: addBlock looks formats up in it and keeps
    // pointers to its entries.
    addFrame(cell.isValid() ? cell.begin() : doc->rootFrame()->begin());
}

// Plain child frames are walked in place, as if their paragraphs belonged to this level. A table
// becomes a single item and is not entered; its cells are scopes of their own.
void TRVItemScope::addFrame(QTextFrame::iterator it) {
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (qobject_cast<QTextTable*>(child)) {
                // The frame's opening character lies just before its first position. A table with
                // positions 11 to 20 inside covers 10 up to, but not including, 21.
                int start = child->firstPosition() - 1;
                items_.push_back({TRVItemKind::Table, start, child->lastPosition() + 1, start, true});
            } else {
                addFrame(child->begin());
            }
            continue;
        }
        if (it.currentBlock().isValid())
            addBlock(it.currentBlock());
    }
}

const TRVItemScope::FormatInfo& TRVItemScope::formatInfo(int index) const {
    static const FormatInfo plain;
    // An index outside the table reads as untagged text of style 0. The fallback is static, so a
    // pointer to it stays valid.
    return index >= 0 && index < int(formats_.size()) ? formats_[index] : plain;
}

void TRVItemScope::addBlock(const QTextBlock& block) {
    int bp = block.position();
    bool paraStart = true;
    if (block.textList()) {
        // The marker takes up no characters, so it starts and ends at the block position. It also
        // takes over the paragraph start, which the first text item of a list paragraph therefore
        // does not have.
        items_.push_back({TRVItemKind::ListMarker, bp, bp, bp, true});
        paraStart = false;
    }
    size_t before = items_.size();
    // It stays set when a picture follows, so the merge below also checks that the newest item is
    // text: text, picture, text in one style makes three items.
    const FormatInfo* previous = nullptr;  // the last text fragment of this block
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        QTextFragment frag = it.fragment();
        const FormatInfo& f = formatInfo(frag.charFormatIndex());
        int p = frag.position();
        if (f.kind != TRVItemKind::Text) {
            // Qt can hold several adjacent objects of one format in one fragment; each character
            // becomes an item of its own.
            for (int i = 0; i < frag.length(); ++i) {
                items_.push_back({f.kind, p + i, p + i + 1, bp, paraStart});
                paraStart = false;
            }
            continue;
        }
        // Neighbouring fragments of one style, tag and checkpoint form one text item.
        if (previous && items_.size() > before && items_.back().kind == TRVItemKind::Text &&
            previous->style == f.style && previous->tag == f.tag && previous->checkpoint == f.checkpoint) {
            items_.back().end = p + frag.length();
            continue;
        }
        items_.push_back({TRVItemKind::Text, p, p + frag.length(), bp, paraStart});
        paraStart = false;
        previous = &f;
    }
    // An empty paragraph still gets a text item of zero length, so the caret there has an item.
    // The marker was added before the count was taken and does not prevent this.
    if (items_.size() == before)
        items_.push_back({TRVItemKind::Text, bp, bp, bp, paraStart});
}

bool TRVItemScope::isParaStart(int no) const {
    return no >= 0 && no < itemCount() && items_[no].paraStart;
}

bool TRVItemScope::isListMarker(int no) const {
    return no >= 0 && no < itemCount() && items_[no].kind == TRVItemKind::ListMarker;
}

int TRVItemScope::listStyleOf(int no) const {
    if (!isListMarker(no))
        return -1;
    QTextBlock block = doc_->findBlock(items_[no].blockPosition);
    QTextList* list = block.textList();
    return list && list->format().hasProperty(RVFormat::ListStyleNo)
               ? list->format().intProperty(RVFormat::ListStyleNo)
               : -1;
}

// At the border of two items the earlier one wins, because the end is included: with items 5 to 8
// and 8 to 12, position 8 gives the first. A position inside a table gives the table.
int TRVItemScope::itemAt(int position) const {
    int blockPosition = doc_->findBlock(position).position();
    for (int i = 0; i < itemCount(); ++i) {
        const Item& it = items_[i];
        if (it.kind == TRVItemKind::Table) {
            // The position right after the table starts the next paragraph.
            if (position >= it.start && position < it.end)
                return i;
        } else if (it.kind != TRVItemKind::ListMarker && it.blockPosition == blockPosition &&
                   position >= it.start && position <= it.end) {
            return i;
        }
    }
    return -1;
}

// With paragraphs starting at items 0, 3 and 5, the range 4 to 4 becomes 3 to 4. Numbers out of
// range are clamped first, and an empty scope leaves both as they were.
void TRVItemScope::expandToParagraphs(int& first, int& last) const {
    if (itemCount() == 0)
        return;
    first = std::clamp(first, 0, itemCount() - 1);
    last = std::clamp(last, 0, itemCount() - 1);
    while (first > 0 && !items_[first].paraStart)
        --first;
    while (last + 1 < itemCount() && !items_[last + 1].paraStart)
        ++last;
}

void TRVItemScope::selectionBounds(const QTextCursor& cursor, int& first, int& last) const {
    first = itemAt(cursor.selectionStart());
    last = itemAt(cursor.selectionEnd());
    // If one end lies outside the scope, the other stands in for it. If both do, both results are
    // -1, which callers have to expect.
    if (first < 0)
        first = last;
    if (last < 0)
        last = first;
    if (first > last)
        std::swap(first, last);
}
