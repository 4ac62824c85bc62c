// Copy in the editor's formats and paste in the richest format on offer.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

#include "platform/richedit/RVBuilder.h"
#include "platform/richedit/RVDocument.h"
#include "platform/richedit/RVExtractor.h"
#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RVListMarkers.h"
#include "platform/richedit/RVMimeTypes.h"
#include "platform/richedit/RVRtf.h"
#include "platform/richedit/RVStream.h"
#include "platform/richedit/RVStyleMerge.h"
#include "platform/richedit/RichViewEdit.h"

namespace {

// The picture when the model is exactly one picture.
const RVPicture* singlePicture(const RVDocModel& model) {
    // A table or a second block rules the picture out, so the clipboard gets an image only when
    // the selection is one picture alone in one paragraph.
    if (model.blocks.size() != 1 || model.blocks[0].isTable())
        return nullptr;
    const auto& items = model.blocks[0].para.items;
    if (items.size() != 1 || items[0].kind != RVItem::Kind::Picture)
        return nullptr;
    return &items[0].picture;
}

// The first RTF type name on offer wins, even if its data is empty. An empty result stands for no
// RTF, which is what both callers test for.
QByteArray rtfOf(const QMimeData* source) {
    for (const QString& type : {RVMimeTypes::kRtf, RVMimeTypes::kRtfAlt}) {
        if (source->hasFormat(type))
            return source->data(type);
    }
    return {};
}

}  // namespace

// Without a selection the result is an empty QMimeData, not null. The formats are all filled from
// one selection, so a reader can take whichever it understands.
QMimeData* TRichViewEdit::createMimeDataFromSelection() const {
    auto* mime = new QMimeData;
    QTextCursor c = textCursor();
    if (!c.hasSelection())
        return mime;
    RVDocModel model = RVExtractor::selection(c, rvDocument());
    mime->setText(selectedText());
    mime->setData(RVMimeTypes::kNative, RVStream::write(rvStyle(), model));
    QByteArray rtf = RVRtf::write(rvStyle(), model);
    mime->setData(RVMimeTypes::kRtf, rtf);
    mime->setData(RVMimeTypes::kRtfAlt, rtf);
    // Picture bytes that QImage cannot decode add no image format; the native and RTF forms are on
    // the clipboard either way.
    if (const RVPicture* pic = singlePicture(model)) {
        QImage image = QImage::fromData(pic->data);
        if (!image.isNull())
            mime->setImageData(image);
    }
    return mime;
}

// Only looks at what is on offer and parses nothing, so a source accepted here can still turn out
// unreadable in insertFromMimeData().
bool TRichViewEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasFormat(RVMimeTypes::kNative) || !rtfOf(source).isEmpty() || source->hasHtml() ||
           source->hasImage() || source->hasText();
}

namespace {

// Nested tables are child frames of the table around them, so the recursion reaches them at any
// depth. Rows times columns counts grid positions: a cell merged over two columns counts as 2. The
// cast comes before the multiplication so that the product is formed in 64 bits.
qint64 tableCellsOf(const QTextFrame* frame) {
    qint64 n = 0;
    if (auto* table = qobject_cast<const QTextTable*>(frame))
        n += qint64(table->rows()) * table->columns();
    for (const QTextFrame* child : frame->childFrames())
        n += tableCellsOf(child);
    return n;
}

}  // namespace

qint64 TRichViewEdit::tableCells() const {
    return tableCellsOf(document()->rootFrame());
}

int TRichViewEdit::tableCellRoom() const {
    // A document already beyond the limit has room 0, not a negative number.
    return int(std::max<qint64>(0, kMaxTableCells - tableCells()));
}

bool TRichViewEdit::insertModel(const RVDocModel& model, const TRVStyle& sheet) {
    const qint64 cells = model.tableCells();
    // Room is never negative, so content without tables would pass anyway; testing cells first
    // spares it the walk over the document's frames.
    if (cells > 0 && cells > tableCellRoom()) {
        emit tooManyTableCells();
        return false;
    }
    // The builder below reads style numbers against the editor's own sheet, so the content's
    // numbers must be translated before anything is inserted.
    RVDocModel merged = RVStyleMerge::mergeInto(rvStyle(), sheet, model);
    QTextCursor c = textCursor();
    // Removing the selection and inserting share one edit block, so a single undo brings the
    // replaced text back.
    c.beginEditBlock();
    if (c.hasSelection())
        c.removeSelectedText();
    RVBuilder::insert(c, merged, rvStyle(), *rvDocument());
    c.endEditBlock();
    setTextCursor(c);
    return true;
}

// Tries native, RTF, HTML, image, then plain text. Data that fails to parse falls through to the
// next format. Once native or RTF data has been read the paste ends there, even if insertModel()
// refused it, so refused content does not come in again through a poorer format.
void TRichViewEdit::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly())
        return;
    if (source->hasFormat(RVMimeTypes::kNative)) {
        TRVStyle sheet;
        RVDocModel model;
        if (RVStream::read(source->data(RVMimeTypes::kNative), sheet, model)) {
            insertModel(model, sheet);
            return;
        }
    }
    QByteArray rtf = rtfOf(source);
    if (!rtf.isEmpty()) {
        TRVStyle sheet;
        RVDocModel model;
        if (RVRtf::read(rtf, sheet, model)) {
            insertModel(model, sheet);
            return;
        }
    }
    if (source->hasHtml()) {
        QTextDocument parsed;  // unlaid, so cheap: only to count its table cells
        parsed.setHtml(source->html());
        if (tableCellsOf(parsed.rootFrame()) > tableCellRoom()) {
            emit tooManyTableCells();
            return;
        }
        QTextCursor c = textCursor();
        // The outer block joins Qt's insertion and the style assignment into one undo step. The
        // start is read before inserting, because the insertion moves the cursor.
        c.beginEditBlock();
        int start = c.selectionStart();
        QTextEdit::insertFromMimeData(source);
        assignStylesToRange(start, textCursor().position());
        c.endEditBlock();
        return;
    }
    if (source->hasImage()) {
        if (insertImage(qvariant_cast<QImage>(source->imageData()), "png"))
            return;
    }
    if (source->hasText())
        insertText(source->text());
}

bool TRichViewEdit::moveSelection(int position) {
    QTextCursor c = textCursor();
    if (isReadOnly() || !c.hasSelection() || c.hasComplexSelection() || position < 0 ||
        position > document()->characterCount() - 1)
        return false;
    const int start = c.selectionStart(), end = c.selectionEnd();
    // Both ends count as inside, since dropping the text there would leave it where it is.
    if (position >= start && position <= end)
        return false;
    const RVDocModel model = RVExtractor::selection(c, rvDocument(), true);
    QTextCursor edit(document());
    // Edit blocks belong to the document, not to a cursor, so this one also groups the removal and
    // insertion made through c.
    edit.beginEditBlock();
    c.removeSelectedText();
    // Behind the selection, positions shift down by the removed length: with 2 to 5 selected, a
    // target of 8 becomes 8 - 3 = 5.
    c.setPosition(position > end ? position - (end - start) : position);
    RVBuilder::insert(c, model, rvStyle(), *rvDocument());
    edit.endEditBlock();
    setTextCursor(c);
    return true;
}

void TRichViewEdit::dropEvent(QDropEvent* e) {
    // Text dragged within the editor moves with its checkpoints; Qt's own move would
    // take it through a copy, which carries none.
    if (e->source() == viewport() && e->dropAction() == Qt::MoveAction &&
        moveSelection(cursorForPosition(e->position().toPoint()).position())) {
        e->acceptProposedAction();
        QDragLeaveEvent done;  // ends the drag display of the base class
        TCustomRichView::dragLeaveEvent(&done);
        return;
    }
    TCustomRichView::dropEvent(e);
}

void TRichViewEdit::pasteText() {
    const QMimeData* source = QApplication::clipboard()->mimeData();
    if (!source || !source->hasText() || isReadOnly())
        return;
    insertText(source->text());
}

// Pasted HTML comes without style numbers: each run gets an equal or new text style,
// each paragraph an equal or new paragraph style.
void TRichViewEdit::assignStylesToRange(int start, int end) {
    QTextCursor c(document());
    // Starts at the paragraph that contains start, even if the paste began in its middle, and
    // includes the one that contains end.
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        QTextBlockFormat bf = b.blockFormat();
        if (!bf.hasProperty(RVFormat::ParaStyleNo)) {
            TRVParaStyle ps;
            // The mask drops vertical flags; what is neither centred, right nor justified counts
            // as left.
            Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
            ps.alignment = a & Qt::AlignHCenter   ? TRVAlignment::Center
                           : a & Qt::AlignRight   ? TRVAlignment::Right
                           : a & Qt::AlignJustify ? TRVAlignment::Justify
                                                  : TRVAlignment::Left;
            ps.leftIndent = qRound(bf.leftMargin());
            bf.setProperty(RVFormat::ParaStyleNo, rvStyle().findOrAddParaStyle(ps));
            // The format written back is a changed copy of the paragraph's own, so its other
            // properties stay.
            c.setPosition(b.position());
            c.setBlockFormat(bf);
        }
        // A pasted list takes the sheet's bullet or numbering list style.
        if (QTextList* list = b.textList(); list && !list->format().hasProperty(RVFormat::ListStyleNo)) {
            // Disc, circle and square are bullets; every other kind, such as decimal or roman,
            // becomes numbering.
            const QTextListFormat::Style kind = list->format().style();
            const bool bullet = kind == QTextListFormat::ListDisc || kind == QTextListFormat::ListCircle ||
                                kind == QTextListFormat::ListSquare;
            const int no = rvStyle().findOrAddListStyle(bullet ? TRVStyle::bulletTemplate()
                                                               : TRVStyle::numberingTemplate());
            list->setFormat(RVFormat::listFormat(rvStyle(), no, 0));
        }
        RVListMarkers::fitIndents(c, b, rvStyle());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment frag = it.fragment();
            QTextCharFormat f = frag.charFormat();
            // Runs that already have a style number keep it; images and lines are not text and
            // take none.
            if (f.hasProperty(RVFormat::TextStyleNo) || f.isImageFormat() || RVFormat::isLine(f))
                continue;
            // Touching the range is not enough: for 10 to 15, a run from 5 to 10 is skipped, while
            // one from 8 to 12 is styled whole.
            if (frag.position() + frag.length() <= start || frag.position() >= end)
                continue;
            int no = rvStyle().findOrAddTextStyle(RVFormat::styleFromFormat(f, rvStyle().text(0)));
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            // setCharFormat() replaces the whole format, so the link address is passed along to
            // survive in the new one.
            c.setCharFormat(RVFormat::charFormat(rvStyle(), no, f.anchorHref()));
        }
    }
}
