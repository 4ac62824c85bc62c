/*
 * Turns a Qt document, or the selection of a cursor, into an RVDocModel. frame() walks a frame in
 * order, table() calls it again for the cells, and paragraph() makes items from a block's
 * fragments. The order of the walk matters: one Scan is shared by all of it and gives a checkpoint
 * to the first item showing its id, so an Extractor serves a single walk. Picture bytes come from
 * the TRVDocument where it knows the image name, otherwise from the image resource, encoded as
 * PNG.
 */
#include "platform/richedit/RVExtractor.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include "platform/richedit/RVCheckpoints.h"
#include "platform/richedit/RVDocument.h"
#include "platform/richedit/RVFormat.h"

namespace RVExtractor {

namespace {

class Extractor {
  public:
    // checkpoints: the document whose items' checkpoints are read (null: the checkpoints
    // are dropped afterwards, so the scan needs no preparation).
    Extractor(const QTextDocument& doc, const TRVDocument* pictures,
              const QTextDocument* checkpoints = nullptr)
        : doc_(doc), pictures_(pictures) {
        // The ids on content must be known before the walk starts. Otherwise an empty paragraph
        // would take the checkpoint of the text below it, whose format it may share.
        if (checkpoints) {
            idsOf_ = checkpoints;
            ids_ = RVCheckpoints::idsByFormat(*checkpoints);
            scan_ = RVCheckpoints::Scan(RVCheckpoints::idsOnContent(*checkpoints, ids_));
        }
    }

    RVDocModel frame(QTextFrame::iterator it) {
        RVDocModel model;
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child)) {
                    RVBlock block;
                    // The local pointer hides the method of the same name, hence this->.
                    block.table = std::make_shared<RVTable>(this->table(*table));
                    model.blocks.push_back(std::move(block));
                } else {
                    // The model has no plain frames, so the blocks of one are lifted into the
                    // parent at the place where it stood.
                    RVDocModel inner = frame(child->begin());
                    for (RVBlock& b : inner.blocks)
                        model.blocks.push_back(std::move(b));
                }
                continue;
            }
            QTextBlock block = it.currentBlock();
            if (block.isValid())
                model.addParagraph(paragraph(block));
        }
        return model;
    }

  private:
    RVTable table(QTextTable& t) {
        RVTable out;
        out.rows = t.rows();
        out.cols = t.columns();
        out.borders = RVFormat::tableBorders(t.format());
        for (int r = 0; r < out.rows; ++r) {
            for (int c = 0; c < out.cols; ++c) {
                QTextTableCell cell = t.cellAt(r, c);
                // cellAt() returns the same merged cell for each position it covers, so the cell
                // is taken at its top left corner and skipped elsewhere: one over (0,0) and (0,1)
                // is stored at column 0 and passed over at column 1.
                if (!cell.isValid() || cell.row() != r || cell.column() != c)
                    continue;  // covered by a merged cell
                RVCell rc;
                rc.row = r;
                rc.col = c;
                // Spans from the grid: the cell's own span properties can lag behind merges.
                while (r + rc.rowSpan < out.rows && t.cellAt(r + rc.rowSpan, c) == cell)
                    ++rc.rowSpan;
                // Counts on until another cell or the edge is met. In a row of four columns with 1
                // and 2 merged, column 1 gives a span of 2, as column 3 holds a different cell.
                while (c + rc.colSpan < out.cols && t.cellAt(r, c + rc.colSpan) == cell)
                    ++rc.colSpan;
                rc.content = frame(cell.begin());
                out.cells.push_back(std::move(rc));
            }
        }
        return out;
    }

    RVParagraph paragraph(const QTextBlock& block) {
        RVParagraph p;
        QTextBlockFormat bf = block.blockFormat();
        p.paraStyle = RVFormat::paraStyleOf(bf);
        if (QTextList* list = block.textList()) {
            QTextListFormat lf = list->format();
            // A list without this property leaves listStyle at -1, so the paragraph counts as
            // having no marker.
            if (lf.hasProperty(RVFormat::ListStyleNo)) {
                p.listStyle = lf.intProperty(RVFormat::ListStyleNo);
                p.listLevel = lf.intProperty(RVFormat::ListLevel);
            }
        }
        qint64 lastRunId = -1;  // checkpoint id of the last text run, -1 after other items
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            QTextCharFormat f = frag.charFormat();
            QString text = frag.text();
            if (f.isImageFormat() || RVFormat::isLine(f)) {
                // Neighbouring objects of equal format can share one fragment, with one character
                // for each: three such lines give a text of size 3 and so three items. The scan
                // lets at most the first of them have the checkpoint.
                for (int i = 0; i < text.size(); ++i) {
                    p.items.push_back(f.isImageFormat() ? picture(f.toImageFormat()) : line(f));
                    p.items.back().checkpoint = scan_.take(f);
                }
                lastRunId = -1;
                continue;
            }
            // Object characters that are neither picture nor line have no place in the model. A
            // fragment holding nothing else is skipped without touching lastRunId, so the text on
            // both sides of it can still join.
            text.remove(QChar::ObjectReplacementCharacter);
            if (text.isEmpty())
                continue;
            // Pieces of one run (same style, tag and checkpoint id) are one item.
            const int style = RVFormat::textStyleOf(f);
            const QString tag = f.stringProperty(RVFormat::Tag);
            const qint64 id = checkpointId(block, frag.charFormatIndex());
            RVItem* last = p.items.empty() ? nullptr : &p.items.back();
            // Pieces "ab" and "cd" with equal style, tag and id 5 become "abcd", and the scan is
            // asked once, for the first piece. Were the id of "cd" 0, it would start an item of
            // its own.
            if (last && last->kind == RVItem::Kind::Text && last->text.style == style &&
                last->text.tag == tag && lastRunId == id) {
                last->text.text += text;
                continue;
            }
            p.items.push_back(RVItem::makeText(text, style, tag));
            if (scan_.carries(id))
                p.items.back().checkpoint = RVFormat::checkpointOf(f);
            lastRunId = id;
        }
        // An extracted paragraph has at least one item, so the text style of an empty one survives
        // in its empty text item.
        if (p.items.empty()) {
            const QTextCharFormat f = block.charFormat();
            p.items.push_back(RVItem::makeText(QString(), RVFormat::textStyleOf(f)));
            // A block can end up without items and still hold object characters that were dropped
            // above. Only a block of nothing but its separator counts as empty, as in
            // RVCheckpoints::find.
            if (block.length() <= 1)
                p.items.back().checkpoint = scan_.takeForEmpty(f);
        }
        return p;
    }

    RVItem picture(const QTextImageFormat& f) {
        RVItem item;
        item.kind = RVItem::Kind::Picture;
        // A known picture keeps its original bytes; encoding again is left for images that have no
        // record.
        const RVPicture* known = pictures_ ? pictures_->picture(f.name()) : nullptr;
        if (known) {
            item.picture = *known;
        } else {
            QImage image = doc_.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            QBuffer buffer(&item.picture.data);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            item.picture.format = "png";
            item.picture.width = image.width();
            item.picture.height = image.height();
        }
        item.picture.name = f.stringProperty(RVFormat::PictureName);
        // A size set in the format overrides the recorded one, so a scaled picture keeps its shown
        // size while its bytes stay unchanged.
        if (f.hasProperty(QTextFormat::ImageWidth))
            item.picture.width = qRound(f.width());
        if (f.hasProperty(QTextFormat::ImageHeight))
            item.picture.height = qRound(f.height());
        switch (f.verticalAlignment()) {
            case QTextCharFormat::AlignMiddle:
                item.picture.vAlign = TRVVAlign::Middle;
                break;
            case QTextCharFormat::AlignTop:
                item.picture.vAlign = TRVVAlign::Top;
                break;
            case QTextCharFormat::AlignBottom:
                item.picture.vAlign = TRVVAlign::Bottom;
                break;
            default:
                item.picture.vAlign = TRVVAlign::Baseline;
                break;
        }
        return item;
    }

    // Looked up by format index: long documents hold many runs and few checkpoints.
    qint64 checkpointId(const QTextBlock& block, int formatIndex) {
        // The ids are a snapshot for one document, so its formats must not change during the walk.
        // When the constructor got no checkpoint document, the first text run fills them here,
        // from the document that is really walked.
        if (block.document() != idsOf_) {
            idsOf_ = block.document();
            ids_ = RVCheckpoints::idsByFormat(*idsOf_);
        }
        // The list is empty when no format has a checkpoint; each index then gives 0, which stands
        // for none.
        return formatIndex >= 0 && formatIndex < int(ids_.size()) ? ids_[formatIndex] : 0;
    }

    static RVItem line(const QTextCharFormat& f) {
        RVItem item;
        item.kind = RVItem::Kind::Line;
        item.line.width = f.intProperty(RVFormat::LineWidth);
        int style = f.intProperty(RVFormat::LineStyle);
        // Keeps the cast within the enum: a stored 2 becomes Dot, a stored 7 falls back to Solid.
        item.line.style = style >= 0 && style <= 2 ? TRVLineStyle(style) : TRVLineStyle::Solid;
        // Without the property the colour stays invalid, which stands for the text colour.
        if (f.hasProperty(RVFormat::LineColor))
            item.line.color = f.colorProperty(RVFormat::LineColor);
        return item;
    }

    const QTextDocument& doc_;
    const TRVDocument* pictures_;
    RVCheckpoints::Scan scan_;
    const QTextDocument* idsOf_ = nullptr;
    std::vector<qint64> ids_;
};

}  // namespace

RVDocModel document(const QTextDocument& doc, const TRVDocument* pictures) {
    Extractor ex(doc, pictures, &doc);
    return ex.frame(doc.rootFrame()->begin());
}

RVDocModel selection(const QTextCursor& cursor, const TRVDocument* pictures, bool keepCheckpoints) {
    if (!cursor.hasSelection())
        return {};
    // Copying the selection into a document of its own lets the same frame walk serve here, with
    // no clipping at the selection's ends.
    QTextDocument tmp;
    QTextCursor c(&tmp);
    c.insertFragment(QTextDocumentFragment(cursor));
    // The fragment carries the source's image names; their bytes come from the source.
    Extractor ex(*cursor.document(), pictures, keepCheckpoints ? &tmp : nullptr);
    RVDocModel model = ex.frame(tmp.rootFrame()->begin());
    // The walk hands out checkpoints even when the constructor prepared no ids, so they have to be
    // removed afterwards.
    if (!keepCheckpoints)
        model.dropCheckpoints();  // the checkpoints stay with the original
    return model;
}

}  // namespace RVExtractor
