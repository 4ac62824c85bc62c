/*
 * Keeps one rich-text document in a QTextEdit and moves it between a model, the native stream and
 * the screen. Stream loads end in loadModel, which builds a new TRVDocument away from the view and
 * hands it to replaceDocument; saving goes the other way, through toModel. A revision counter,
 * raised by contentsChange and by each replacement, tells marks() when its cached checkpoint list
 * is stale, and painting and position queries read that list. Character formats carry a style
 * number and a tag, which refreshStyles, hovering and clicking look up in the style sheet.
 */
#include "platform/richedit/CustomRichView.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>

#include "platform/richedit/RVBuilder.h"
#include "platform/richedit/RVDocument.h"
#include "platform/richedit/RVExtractor.h"
#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RVListMarkers.h"
#include "platform/richedit/RVStream.h"

TCustomRichView::TCustomRichView(QWidget* parent) : QTextEdit(parent), style_(std::make_shared<TRVStyle>()) {
    // loadModel copies the font, margin and root frame format from doc_, so a first document must
    // be in place before clearDocument runs.
    auto* initial = new TRVDocument(this);
    initial->installObjectHandlers();
    replaceDocument(initial);
    // Without tracking, move events arrive only while a button is held, and links would not react
    // to a resting hand.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    clearDocument();
}

TCustomRichView::~TCustomRichView() = default;

// A null sheet is ignored, which lets the other methods dereference style_ without a check.
void TCustomRichView::setRVStyle(std::shared_ptr<TRVStyle> style) {
    if (!style)
        return;
    style_ = std::move(style);
    refreshStyles();
}

void TCustomRichView::clearDocument() {
    // Passing the view's own sheet makes loadModel skip its assignment, so clearing keeps the
    // styles.
    loadModel(RVDocModel{}, *style_);
}

bool TCustomRichView::loadFromBytes(const QByteArray& bytes, QString* error) {
    // The stream is read into locals, so a read that fails halfway leaves no partial sheet behind:
    // the document is emptied and the current styles stay.
    TRVStyle sheet;
    RVDocModel model;
    if (!RVStream::read(bytes, sheet, model, error)) {
        loadModel(RVDocModel{}, *style_);
        return false;
    }
    loadModel(model, sheet);
    return true;
}

bool TCustomRichView::loadFromStream(QIODevice& device, QString* error) {
    return loadFromBytes(device.readAll(), error);
}

bool TCustomRichView::loadFromStream(std::istream& in, QString* error) {
    TRVStyle sheet;
    RVDocModel model;
    if (!RVStream::read(in, sheet, model, error)) {
        loadModel(RVDocModel{}, *style_);
        return false;
    }
    loadModel(model, sheet);
    return true;
}

bool TCustomRichView::loadFromFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return loadFromStream(file, error);
}

QByteArray TCustomRichView::saveToBytes() const {
    return RVStream::write(*style_, toModel());
}

bool TCustomRichView::saveToStream(QIODevice& device) const {
    return RVStream::write(device, *style_, toModel());
}

bool TCustomRichView::saveToStream(std::ostream& out) const {
    return RVStream::write(out, *style_, toModel());
}

bool TCustomRichView::saveToFile(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The flush brings a late write error into the result; the destructor's close could not report
    // it.
    return saveToStream(file) && file.flush();
}

RVDocModel TCustomRichView::toModel() const {
    return RVExtractor::document(*doc_, doc_);
}

void TCustomRichView::loadModel(const RVDocModel& model, const TRVStyle& sheet) {
    SilentGuard guard(*this);
    // The values are assigned into the existing object rather than a new one, so every holder of
    // the shared sheet sees them.
    if (&sheet != style_.get())
        *style_ = sheet;
    // Built apart from the view: a document without a layout takes edits cheaply, and is
    // laid out once when the view takes it.
    auto* fresh = new TRVDocument(this);
    // Undo is off while building, so that the user cannot undo the load step by step back to an
    // empty document.
    fresh->setUndoRedoEnabled(false);
    // Settings made on the outgoing document carry over, since a new QTextDocument starts with
    // Qt's defaults.
    fresh->setDefaultFont(doc_->defaultFont());
    fresh->setDocumentMargin(doc_->documentMargin());
    fresh->rootFrame()->setFrameFormat(doc_->rootFrame()->frameFormat());
    QTextCursor cursor(fresh);
    RVBuilder::insert(cursor, model, *style_, *fresh);
    // Even an empty document has one block; it gets paragraph style 0 and text style 0 here, so
    // that typing starts in them.
    if (model.isEmpty()) {
        cursor.setBlockFormat(RVFormat::blockFormat(*style_, 0));
        cursor.setBlockCharFormat(RVFormat::charFormat(*style_, 0));
    }
    fresh->setUndoRedoEnabled(true);
    fresh->setModified(false);
    // A null page size keeps the new layout idle until the view sets its own width.
    fresh->setPageSize(QSizeF(0, 0));
    fresh->installObjectHandlers();
    replaceDocument(fresh);
    QTextCursor start(doc_);
    start.movePosition(QTextCursor::Start);
    setTextCursor(start);
    setExtraSelections({});
    // The remembered position belonged to the old document. Left in place, it would make setHover
    // return early for the same number in the new one and show no highlight.
    hoverStart_ = -1;
}

void TCustomRichView::replaceDocument(TRVDocument* fresh) {
    TRVDocument* old = doc_;
    if (old)
        disconnect(old, nullptr, this, nullptr);
    doc_ = fresh;
    // Raised by hand because contentsChange is connected only further down; otherwise marks()
    // could return positions of the old document.
    ++contentRevision_;
    setDocument(fresh);
    connect(doc_, &QTextDocument::contentsChange, this, &TCustomRichView::documentChanged);
    // The old document goes only after setDocument has moved the view off it. On the constructor's
    // call old is null and the delete does nothing.
    delete old;
    // During construction this reaches the base version, because the derived part of the object
    // does not exist yet.
    documentReplaced();
}

void TCustomRichView::format() {
    // Called for its effect: asking Qt's layout for the full size makes it finish its incremental
    // work. The size itself is dropped.
    doc_->documentLayout()->documentSize();
    viewport()->update();
}

// Each block gives one line, table cells included. Pictures and lines are left out, so offsets in
// the result are not document positions: "ab", a picture and "cd" give 4 characters from 5
// positions.
QString TCustomRichView::plainText() const {
    QString out;
    bool first = true;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        QString text = b.text();
        text.remove(QChar::ObjectReplacementCharacter);
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        out += text;
    }
    return out;
}

void TCustomRichView::refreshStyles() {
    SilentGuard guard(*this);
    QTextCursor c(doc_);
    // One edit block makes the whole restyling a single undo step.
    c.beginEditBlock();
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment frag = it.fragment();
            QTextCharFormat f = frag.charFormat();
            // Pictures and lines keep their data in the character format, and replacing it would
            // lose the image name or the line's properties.
            if (f.isImageFormat() || RVFormat::isLine(f))
                continue;
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            // setCharFormat replaces instead of merging, so the style number, the tag and the
            // checkpoint all have to be taken over from the old format.
            c.setCharFormat(RVFormat::withCheckpointOf(
                RVFormat::charFormat(*style_, RVFormat::textStyleOf(f), f.stringProperty(RVFormat::Tag)), f));
        }
        c.setPosition(b.position());
        // The block's own character format gives an empty paragraph its look; it has no fragment
        // for the loop above to visit.
        const QTextCharFormat bf = b.charFormat();
        c.setBlockCharFormat(
            RVFormat::withCheckpointOf(RVFormat::charFormat(*style_, RVFormat::textStyleOf(bf)), bf));
    }
    c.endEditBlock();
    // The format for text typed next is held by the view's cursor, so restyling the blocks does
    // not reach it.
    QTextCharFormat current = currentCharFormat();
    setCurrentCharFormat(RVFormat::withCheckpointOf(
        RVFormat::charFormat(*style_, RVFormat::textStyleOf(current), current.stringProperty(RVFormat::Tag)),
        current));
}

// marksRevision_ starts at the largest value and contentRevision_ at 0, so the first call
// searches. The returned vector is overwritten by the next search: do not hold the reference
// across an edit.
const std::vector<RVCheckpoints::Mark>& TCustomRichView::marks() const {
    if (marksRevision_ != contentRevision_) {
        marks_ = RVCheckpoints::find(*doc_);
        marksRevision_ = contentRevision_;
    }
    return marks_;
}

std::vector<TRVCheckpointInfo> TCustomRichView::checkpoints() const {
    std::vector<TRVCheckpointInfo> out;
    for (const RVCheckpoints::Mark& m : marks())
        out.push_back({m.checkpoint.name, m.checkpoint.tag, m.position});
    return out;
}

// Adds the line's offset within its block to the block's top: a block at 100 whose second line
// lies at 15 gives 115. Without a valid line the block's top is the answer.
qreal TCustomRichView::lineTop(int position) const {
    QTextBlock block = doc_->findBlock(position);
    qreal top = doc_->documentLayout()->blockBoundingRect(block).top();
    if (QTextLayout* layout = block.layout()) {
        QTextLine line = layout->lineForTextPosition(position - block.position());
        if (line.isValid())
            top += line.y();
    }
    return top;
}

int TCustomRichView::checkpointY(int index) const {
    const std::vector<RVCheckpoints::Mark>& all = marks();
    if (index < 0 || index >= int(all.size()))
        return -1;
    return qRound(lineTop(all[index].position));
}

int TCustomRichView::verticalScrollStep() const {
    return std::max(1, verticalScrollBar()->singleStep());
}

void TCustomRichView::scrollToPosition(int y) {
    verticalScrollBar()->setValue(y);
}

void TCustomRichView::setShowCheckpoints(bool show) {
    if (show == showCheckpoints_)
        return;
    showCheckpoints_ = show;
    viewport()->update();
}

void TCustomRichView::paintEvent(QPaintEvent* e) {
    QTextEdit::paintEvent(e);
    {
        // The inner scope ends this painter before paintCheckpoints opens its own, as a widget
        // takes one active painter at a time.
        QPainter painter(viewport());
        const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
        painter.translate(-scroll);
        // Markers are painted in document coordinates, so the exposed rectangle moves opposite to
        // the painter: scrolled down by 200, viewport rows 0 to 50 become 200 to 250.
        RVListMarkers::paint(painter, *doc_, *style_, QRectF(e->rect()).translated(scroll),
                             palette().color(QPalette::Text));
    }
    if (showCheckpoints_)
        paintCheckpoints();
}

// Only the checkpoints in view are drawn, so painting stays cheap on long documents.
void TCustomRichView::paintCheckpoints() {
    const std::vector<RVCheckpoints::Mark>& all = marks();
    if (all.empty())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(QColor(0, 128, 0), 1, Qt::DotLine));
    const int dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
    const int first = cursorForPosition(QPoint(0, 0)).block().position();
    const QTextBlock lastBlock = cursorForPosition(QPoint(viewport()->width(), viewport()->height())).block();
    // The end is exclusive: a last block at 120 with length 30 gives 150, so a mark at 149 is
    // drawn and one at 150 is not.
    const int end = lastBlock.position() + lastBlock.length();
    QAbstractTextDocumentLayout* layout = doc_->documentLayout();
    // The binary search relies on marks() being in ascending position.
    auto it = std::lower_bound(all.begin(), all.end(), first,
                               [](const RVCheckpoints::Mark& m, int p) { return m.position < p; });
    for (; it != all.end() && it->position < end; ++it) {
        const QRectF r = layout->blockBoundingRect(doc_->findBlock(it->position)).translated(-dx, -dy);
        const qreal y = lineTop(it->position) - dy;
        painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

QTextCharFormat TCustomRichView::formatAt(const QPoint& viewportPos, int* position) const {
    QPointF docPos(viewportPos.x() + horizontalScrollBar()->value(),
                   viewportPos.y() + verticalScrollBar()->value());
    int p = doc_->documentLayout()->hitTest(docPos, Qt::ExactHit);
    if (p < 0)
        return {};
    QTextCursor c(doc_);
    c.setPosition(p);
    // charFormat describes the character before the cursor, so the cursor steps over the one at p
    // first. At the document's end there is none to step over.
    if (!c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor))
        return {};
    if (position)
        *position = p;
    return c.charFormat();
}

bool TCustomRichView::jumpOnClick(Qt::KeyboardModifiers modifiers) const {
    return modifiers & Qt::ControlModifier;
}

// hoverStart_ holds the character position passed in, not the start of its run. The highlight is
// an extra selection, which changes the painting but neither the document nor its undo history.
void TCustomRichView::setHover(int position) {
    if (position == hoverStart_)
        return;
    hoverStart_ = position;
    QList<QTextEdit::ExtraSelection> selections;
    if (position >= 0) {
        QTextBlock block = doc_->findBlock(position);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment frag = it.fragment();
            // A fragment covers a half-open range: one at 6 with length 5 holds 6 to 10, and 11
            // belongs to the next.
            if (frag.position() > position || frag.position() + frag.length() <= position)
                continue;
            const TRVTextStyle& s = style_->text(RVFormat::textStyleOf(frag.charFormat()));
            QTextEdit::ExtraSelection sel;
            sel.cursor = QTextCursor(doc_);
            sel.cursor.setPosition(frag.position());
            sel.cursor.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            // An invalid hover colour leaves the text's own colour showing.
            if (s.hoverColor.isValid())
                sel.format.setForeground(s.hoverColor);
            if (s.hoverBackColor.isValid())
                sel.format.setBackground(s.hoverBackColor);
            selections.push_back(sel);
        }
    }
    setExtraSelections(selections);
}

void TCustomRichView::mouseMoveEvent(QMouseEvent* e) {
    int position = -1;
    QTextCharFormat f = formatAt(e->position().toPoint(), &position);
    const TRVTextStyle* s =
        f.isValid() && !f.isImageFormat() ? &style_->text(RVFormat::textStyleOf(f)) : nullptr;
    if (s && s->hyperlink) {
        viewport()->setCursor(s->cursor == TRVCursorKind::Help ? Qt::WhatsThisCursor
                                                               : Qt::PointingHandCursor);
        setHover(position);
    } else {
        viewport()->setCursor(idleCursor());
        setHover(-1);
    }
    QTextEdit::mouseMoveEvent(e);
}

void TCustomRichView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && jumpOnClick(e->modifiers())) {
        QTextCharFormat f = formatAt(e->position().toPoint());
        if (f.isValid() && !f.isImageFormat() && style_->text(RVFormat::textStyleOf(f)).hyperlink) {
            // The click ends here, without the base handler, so following a link does not move the
            // caret.
            emit jump(f.stringProperty(RVFormat::Tag));
            e->accept();
            return;
        }
    }
    QTextEdit::mousePressEvent(e);
}

void TCustomRichView::leaveEvent(QEvent* e) {
    // No move event follows once the pointer has left, so the highlight would otherwise stay.
    setHover(-1);
    QTextEdit::leaveEvent(e);
}

void TCustomRichView::documentChanged(int, int, int) {
    // Counted for silent changes too, since the cached marks go stale whether or not anyone is
    // told.
    ++contentRevision_;
    if (!isSilent())
        emit changed();
}
