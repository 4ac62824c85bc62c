/*
 * Writes a document model into a QTextDocument through one moving cursor. insert opens an edit
 * block and runs a Builder, whose insertDoc walks the blocks: a paragraph gets its formats, joins
 * its list and then receives its items, while a table is created, merged and filled by calling
 * insertDoc again for its cells. Formats are cached for the Builder's life, which is tied to one
 * sheet; the map of lists lives for one insertDoc call. The flag fresh passes state between
 * blocks: it tells whether the cursor stands in an empty block that the next paragraph takes over
 * instead of opening another.
 */
#include "platform/richedit/RVBuilder.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <map>

#include "platform/richedit/RVDocument.h"
#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RVListMarkers.h"

namespace RVBuilder {

// Characters are replaced one for one, so the length stays the same: "a\nb" remains 3 characters.
// A line break left in would make insertText split the paragraph, and an object character would
// look like an embedded object.
QString runText(const QString& text) {
    QString out = text;
    for (QChar& ch : out) {
        ushort u = ch.unicode();
        if (u == '\n' || u == '\r' || u == QChar::ParagraphSeparator)
            ch = QChar::LineSeparator;
        else if (u == QChar::ObjectReplacementCharacter || u == 0)
            ch = QLatin1Char(' ');
    }
    return out;
}

namespace {

class Builder {
  public:
    Builder(const TRVStyle& sheet, TRVDocument& doc) : sheet_(sheet), doc_(doc) {}

    // fresh: the cursor's block is empty and belongs to this content.
    void insertDoc(QTextCursor& cursor, const RVDocModel& model, bool fresh) {
        // Paragraphs with the same list style and level share one QTextList, even with other
        // paragraphs between them. A table cell has a map of its own, so its lists do not continue
        // those outside.
        std::map<std::pair<int, int>, QTextList*> lists;
        bool first = true;
        for (const RVBlock& block : model.blocks) {
            if (block.isTable()) {
                insertTable(cursor, *block.table);
                // The cursor now stands in the block after the table, which the next paragraph
                // takes over; otherwise an empty one would remain between them.
                fresh = true;
                first = false;
                continue;
            }
            const RVParagraph& p = block.para;
            // A list style the sheet does not have is treated like none: the paragraph goes in
            // without list or list indent.
            const bool listed = p.listStyle >= 0 && sheet_.list(p.listStyle);
            const QTextBlockFormat& bf = paraFormat(
                p.paraStyle, listed ? RVListMarkers::firstLineIndent(sheet_, p.listStyle, p.listLevel) : 0);
            QTextCharFormat cf = firstCharFormat(p);
            if (first && !fresh) {
                // A block's length counts its separator, so 1 means empty.
                if (cursor.block().length() <= 1) {
                    // An empty paragraph takes the first paragraph's style; it stays in
                    // its list unless that paragraph brings a list of its own.
                    QTextBlockFormat f = bf;
                    if (!listed && cursor.block().textList()) {
                        // Qt records list membership in the block format's object index, and
                        // setBlockFormat replaces the whole format, so without this line the
                        // paragraph would drop out of its list.
                        f.setObjectIndex(cursor.blockFormat().objectIndex());
                        f.setTextIndent(RVListMarkers::firstLineIndent(cursor.block(), sheet_));
                    }
                    cursor.setBlockFormat(f);
                    cursor.setBlockCharFormat(cf);
                } else if (listed) {
                    // A paragraph with text of its own joins the list below with the
                    // list level's first-line indent.
                    QTextBlockFormat f = cursor.blockFormat();
                    f.setTextIndent(bf.textIndent());
                    cursor.setBlockFormat(f);
                }
            } else if (fresh) {
                cursor.setBlockFormat(bf);
                cursor.setBlockCharFormat(cf);
            } else {
                cursor.insertBlock(bf, cf);
            }
            first = false;
            fresh = false;
            // Joining comes after the block format is set, because setting it later would undo the
            // membership.
            if (listed)
                addToList(cursor, lists, p.listStyle, p.listLevel);
            insertItems(cursor, p);
        }
    }

  private:
    // Takes the first text item, even an empty one, and passes over pictures and lines; a
    // paragraph without text gets style 0 and no tag. The result becomes the block's character
    // format.
    QTextCharFormat firstCharFormat(const RVParagraph& p) {
        for (const RVItem& item : p.items) {
            if (item.kind == RVItem::Kind::Text)
                return textFormat(item.text.style, item.text.tag);
        }
        return textFormat(0, QString());
    }

    // One format object per style and tag: Qt caches a format's hash in the object,
    // which makes inserting many runs of few styles much cheaper.
    const QTextCharFormat& textFormat(int style, const QString& tag) {
        // std::map leaves its entries in place as it grows, so the returned reference survives
        // later insertions.
        auto key = std::make_pair(style, tag);
        auto it = charFormats_.find(key);
        if (it == charFormats_.end())
            it = charFormats_.emplace(key, RVFormat::charFormat(sheet_, style, tag)).first;
        return it->second;
    }

    // firstIndent: the first line's indent of a list paragraph.
    const QTextBlockFormat& paraFormat(int style, int firstIndent) {
        // The indent is part of the key because one paragraph style can occur at several list
        // levels: (2, 0) and (2, 24) are separate formats. An indent of 0 keeps the style's own.
        const auto key = std::make_pair(style, firstIndent);
        auto it = blockFormats_.find(key);
        if (it == blockFormats_.end()) {
            QTextBlockFormat f = RVFormat::blockFormat(sheet_, style);
            if (firstIndent)
                f.setTextIndent(firstIndent);
            it = blockFormats_.emplace(key, f).first;
        }
        return it->second;
    }

    void addToList(QTextCursor& cursor, std::map<std::pair<int, int>, QTextList*>& lists, int style,
                   int level) {
        auto key = std::make_pair(style, level);
        auto it = lists.find(key);
        if (it != lists.end() && it->second) {
            it->second->add(cursor.block());
            return;
        }
        // createList also puts the cursor's block into the new list, so only later blocks need
        // add.
        lists[key] = cursor.createList(RVFormat::listFormat(sheet_, style, level));
    }

    void insertItems(QTextCursor& cursor, const RVParagraph& p) {
        for (size_t i = 0; i < p.items.size(); ++i) {
            const RVItem& item = p.items[i];
            const RVCheckpoint* cp = p.checkpointOf(i);
            switch (item.kind) {
                case RVItem::Kind::Text: {
                    // A copy, not the cached object: a checkpoint written into the cache would
                    // turn up on every later run of this style and tag.
                    QTextCharFormat f = textFormat(item.text.style, item.text.tag);
                    if (cp)
                        RVFormat::setCheckpoint(f, *cp);
                    // There is no character to carry the format. In an empty paragraph the block's
                    // character format keeps it, checkpoint included.
                    if (item.text.text.isEmpty()) {
                        if (cursor.block().length() <= 1)
                            cursor.setBlockCharFormat(f);
                        cursor.setCharFormat(f);
                    } else {
                        cursor.insertText(runText(item.text.text), f);
                    }
                    break;
                }
                case RVItem::Kind::Picture:
                    insertPicture(cursor, item.picture, cp);
                    break;
                case RVItem::Kind::Line:
                    insertLine(cursor, item.line, cp);
                    break;
            }
        }
    }

    void insertPicture(QTextCursor& cursor, const RVPicture& pic, const RVCheckpoint* cp) {
        QTextImageFormat f;
        f.setName(doc_.addPicture(pic));
        // A size of 0 or less is left unset, and Qt then works it out from the image.
        if (pic.width > 0)
            f.setWidth(pic.width);
        if (pic.height > 0)
            f.setHeight(pic.height);
        // The image format's own name is already taken by the key from addPicture, so the
        // picture's name travels as a separate property.
        f.setProperty(RVFormat::PictureName, pic.name);
        switch (pic.vAlign) {
            case TRVVAlign::Baseline:
                f.setVerticalAlignment(QTextCharFormat::AlignBaseline);
                break;
            case TRVVAlign::Middle:
                f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                break;
            case TRVVAlign::Top:
                f.setVerticalAlignment(QTextCharFormat::AlignTop);
                break;
            case TRVVAlign::Bottom:
                f.setVerticalAlignment(QTextCharFormat::AlignBottom);
                break;
        }
        if (cp)
            RVFormat::setCheckpoint(f, *cp);
        cursor.insertImage(f);
    }

    void insertLine(QTextCursor& cursor, const RVLine& line, const RVCheckpoint* cp) {
        QTextCharFormat f;
        f.setObjectType(RVFormat::kLineObjectType);
        f.setProperty(RVFormat::LineWidth, line.width);
        f.setProperty(RVFormat::LineStyle, int(line.style));
        if (line.color.isValid())
            f.setProperty(RVFormat::LineColor, line.color);
        if (cp)
            RVFormat::setCheckpoint(f, *cp);
        // The line takes up one character in the text, and its width, style and colour live in
        // that character's format.
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), f);
    }

    void insertTable(QTextCursor& cursor, const RVTable& t) {
        if (t.rows < 1 || t.cols < 1)
            return;
        QTextTable* table = cursor.insertTable(t.rows, t.cols, RVFormat::tableFormat(t.borders));
        // Merging comes first, while the cells are empty: Qt gathers the text of merged cells into
        // one, so cells filled earlier would run together.
        for (const RVCell& c : t.cells) {
            if (c.rowSpan > 1 || c.colSpan > 1)
                table->mergeCells(c.row, c.col, c.rowSpan, c.colSpan);
        }
        for (const RVCell& c : t.cells) {
            QTextCursor cc = table->cellAt(c.row, c.col).firstCursorPosition();
            // A new cell holds one empty block, which its first paragraph takes over, hence true.
            insertDoc(cc, c.content, true);
        }
        // The last position is still inside the last cell; one block further is outside the table.
        cursor = table->lastCursorPosition();
        cursor.movePosition(QTextCursor::NextBlock);
    }

    const TRVStyle& sheet_;
    TRVDocument& doc_;
    std::map<std::pair<int, QString>, QTextCharFormat> charFormats_;
    std::map<std::pair<int, int>, QTextBlockFormat> blockFormats_;
};

}  // namespace

void insert(QTextCursor& cursor, const RVDocModel& doc, const TRVStyle& sheet, TRVDocument& target) {
    Builder builder(sheet, target);
    // Inside an edit block the cursor skips working out its x position after each
    // insertion, which would lay out every paragraph as it is built.
    cursor.beginEditBlock();
    // With false, the first paragraph joins the one at the cursor.
    builder.insertDoc(cursor, doc, false);
    cursor.endEditBlock();
}

}  // namespace RVBuilder
