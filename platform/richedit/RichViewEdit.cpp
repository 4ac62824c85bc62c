#include "platform/richedit/RichViewEdit.h"

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/richedit/RVDocument.h"
#include "platform/richedit/RVFormat.h"
#include "platform/richedit/RVLazyRelayout.h"
#include "platform/richedit/RVListMarkers.h"

TRichViewEdit::TRichViewEdit(QWidget* parent) : TCustomRichView(parent) {
    setUndoRedoEnabled(true);
    watchUndo();
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        keepTypingOutOfLinks();
        checkCurrentStyles();
        emit caretMove();
    });
    connect(this, &QTextEdit::currentCharFormatChanged, this, &TRichViewEdit::checkCurrentStyles);
}

int TRichViewEdit::currentTextStyleNo() const {
    return RVFormat::textStyleOf(currentCharFormat());
}

int TRichViewEdit::currentParaStyleNo() const {
    return RVFormat::paraStyleOf(textCursor().blockFormat());
}

void TRichViewEdit::checkCurrentStyles() {
    int text = currentTextStyleNo();
    int para = currentParaStyleNo();
    if (text != lastTextStyle_) {
        lastTextStyle_ = text;
        emit curTextStyleChanged();
    }
    if (para != lastParaStyle_) {
        lastParaStyle_ = para;
        emit curParaStyleChanged();
    }
}

TRVItemScope TRichViewEdit::itemScope() const {
    // Caret moves ask for the items again and again; they change only with the document.
    if (!rootScope_ || rootScopeRevision_ != contentRevision()) {
        rootScope_ = std::make_shared<TRVItemScope>(document());
        rootScopeRevision_ = contentRevision();
    }
    return *rootScope_;
}

TRVItemScope TRichViewEdit::innermostScope() const {
    QTextCursor c = textCursor();
    if (QTextTable* table = c.currentTable())
        return TRVItemScope(document(), table->cellAt(c));
    return itemScope();
}

int TRichViewEdit::caretItemNo() const {
    return innermostScope().itemAt(textCursor().position());
}

int TRichViewEdit::caretParagraphListStyle() const {
    QTextList* list = textCursor().block().textList();
    return list && list->format().hasProperty(RVFormat::ListStyleNo)
               ? list->format().intProperty(RVFormat::ListStyleNo)
               : -1;
}

void TRichViewEdit::beginUndoGroup() {
    groupCursor_ = QTextCursor(document());
    groupCursor_.beginEditBlock();
}

void TRichViewEdit::endUndoGroup() {
    if (!groupCursor_.isNull())
        groupCursor_.endEditBlock();
}

QString TRichViewEdit::selectedText() const {
    QString text = textCursor().selectedText();
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void TRichViewEdit::insertPicture(const RVPicture& picture) {
    RVDocModel model;
    RVParagraph p;
    RVItem item;
    item.kind = RVItem::Kind::Picture;
    item.picture = picture;
    p.items.push_back(item);
    model.addParagraph(p);
    insertModel(model, rvStyle());
}

bool TRichViewEdit::insertImage(const QImage& image, const QByteArray& format, int quality) {
    if (image.isNull())
        return false;
    RVPicture pic;
    QBuffer buffer(&pic.data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format.constData(), quality))
        return false;
    pic.format = format;
    pic.width = image.width();
    pic.height = image.height();
    insertPicture(pic);
    return true;
}

void TRichViewEdit::insertLine(int width, TRVLineStyle style, const QColor& color) {
    RVDocModel model;
    RVParagraph p;
    RVItem item;
    item.kind = RVItem::Kind::Line;
    item.line.width = width;
    item.line.style = style;
    item.line.color = color;
    p.items.push_back(item);
    model.addParagraph(p);
    insertModel(model, rvStyle());
}

void TRichViewEdit::insertTextItem(const QString& text, const QString& tag) {
    QTextCursor c = textCursor();
    QTextCharFormat f = RVFormat::charFormat(rvStyle(), currentTextStyleNo(), tag);
    c.insertText(text, f);
    setTextCursor(c);
}

void TRichViewEdit::insertText(const QString& text) {
    QTextCursor c = textCursor();
    QTextCharFormat f = RVFormat::charFormat(rvStyle(), currentTextStyleNo());
    c.insertText(text, f);
    setTextCursor(c);
}

namespace {

QTextDocument::FindFlags findFlags(const TRVSearchOptions& options) {
    QTextDocument::FindFlags flags;
    if (options.matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (options.wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (!options.down)
        flags |= QTextDocument::FindBackward;
    return flags;
}

// The next hit after (or, searching up, before) the selection of `from`; null when none.
QTextCursor findFrom(QTextDocument* doc, const QString& text, QTextCursor from,
                     const TRVSearchOptions& options) {
    from.setPosition(options.down ? from.selectionEnd() : from.selectionStart());
    return doc->find(text, from, findFlags(options));
}

}  // namespace

bool TRichViewEdit::searchText(const QString& text, const TRVSearchOptions& options) {
    if (text.isEmpty())
        return false;
    QTextCursor hit = findFrom(document(), text, textCursor(), options);
    if (hit.isNull())
        return false;
    setTextCursor(hit);
    ensureCursorVisible();
    return true;
}

int TRichViewEdit::replaceAll(const QString& text, const QString& replacement,
                              const TRVSearchOptions& options) {
    if (text.isEmpty() || isReadOnly())
        return 0;
    QTextCursor at = textCursor();
    const QTextCursor first = findFrom(document(), text, at, options);
    if (first.isNull())
        return 0;
    // The farthest hit in the search's direction bounds the part of the document changed.
    TRVSearchOptions back = options;
    back.down = !options.down;
    QTextCursor end(document());
    end.movePosition(options.down ? QTextCursor::End : QTextCursor::Start);
    const QTextCursor last = findFrom(document(), text, end, back);
    const int span = last.isNull() ? 0 : std::abs(last.position() - first.position());
    int count = 0;
    std::map<int, QTextCharFormat> formats;  // one format object per style, as typing makes
    const bool large = span >= RVLazyRelayout::kLargeChange;
    // After a large change the view stays where it was.
    auto placeCaret = [this](const QTextCursor& caret) {
        QScrollBar* bars[] = {verticalScrollBar(), horizontalScrollBar()};
        const int values[] = {bars[0]->value(), bars[1]->value()};
        setTextCursor(caret);
        for (int i = 0; i < 2; ++i)
            bars[i]->setValue(values[i]);
    };
    if (large) {
        // The caret goes on from the last replacement. Placed at the end of the farthest
        // hit now, while that part is laid out, the edits carry it there; set after them,
        // it would have the whole document above it laid out again at once.
        QTextCursor caret(document());
        caret.setPosition(last.selectionEnd());
        placeCaret(caret);
    }
    {
        RVLazyRelayout lazy(*this, span);
        QTextCursor edit(document());
        edit.beginEditBlock();
        for (QTextCursor hit = first; !hit.isNull(); hit = findFrom(document(), text, at, options)) {
            const int style = RVFormat::textStyleOf(hit.charFormat());
            auto it = formats.find(style);
            if (it == formats.end())
                it = formats.emplace(style, RVFormat::charFormat(rvStyle(), style)).first;
            hit.insertText(replacement, it->second);
            at = hit;
            ++count;
        }
        edit.endEditBlock();
    }
    if (!large) {
        setTextCursor(at);
        ensureCursorVisible();
    } else if (textCursor().hasSelection() || textCursor().position() != at.position()) {
        placeCaret(at);  // overlapping hits: the last one replaced was not the farthest
    }
    return count;
}

void TRichViewEdit::setCheckpointAtCaret(const QString& name, const QString& tag) {
    const TRVItemScope scope = innermostScope();
    const int no = scope.itemAt(textCursor().position());
    if (no < 0 || scope.itemKind(no) == TRVItemKind::Table)
        return;
    const TRVItemScope::Item& item = scope.item(no);
    const bool empty = item.start == item.end;  // an empty paragraph's text item
    QTextCursor c(document());
    c.setPosition(empty ? item.start : item.start + 1);
    QTextCharFormat f = empty ? c.blockCharFormat() : c.charFormat();
    // The item's own checkpoint keeps its id, so the pieces of a split run stay one.
    const qint64 id = RVFormat::checkpointIdOf(f);
    const std::vector<RVCheckpoints::Mark>& all = marks();
    const bool own = id != 0 && std::any_of(all.begin(), all.end(), [&](const RVCheckpoints::Mark& m) {
                         return m.id == id && m.position == item.start;
                     });
    QTextCharFormat cp;
    RVFormat::setCheckpoint(cp, {name, tag});
    if (own)
        cp.setProperty(RVFormat::CheckpointId, id);
    c.beginEditBlock();
    if (empty) {
        f.merge(cp);
        c.setBlockCharFormat(f);
        if (!hasSelection())
            setCurrentCharFormat(f);  // text typed here joins the item
    } else {
        c.setPosition(item.start);
        c.setPosition(item.end, QTextCursor::KeepAnchor);
        c.mergeCharFormat(cp);
    }
    c.endEditBlock();
}

bool TRichViewEdit::insertTable(int rows, int cols, const RVTableBorders& borders) {
    if (rows < 1 || cols < 1)
        return false;
    if (qint64(rows) * cols > tableCellRoom()) {  // before the cells are made
        emit tooManyTableCells();
        return false;
    }
    RVDocModel model;
    RVBlock block;
    block.table = std::make_shared<RVTable>(RVTable::make(rows, cols));
    block.table->borders = borders;
    for (RVCell& cell : block.table->cells)
        cell.content.blocks.front().para.items.front().text.style = currentTextStyleNo();
    model.blocks.push_back(block);
    if (!insertModel(model, rvStyle()))
        return false;
    // The caret goes into the first cell of the new table.
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::PreviousBlock);
    if (QTextTable* table = c.currentTable())
        setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    return true;
}

std::optional<TRVTableItem> TRichViewEdit::tableAtCaret() {
    QTextTable* table = textCursor().currentTable();
    if (!table)
        return std::nullopt;
    return TRVTableItem(this, table);
}

bool TRichViewEdit::isWordDelimiter(QChar ch) {
    static const QString delimiters =
        QStringLiteral(" .;,:(){}\"/\\<>!?[]-+*=\u2018\u2019\u201C\u201D\u00A0");
    return delimiters.contains(ch);
}

bool TRichViewEdit::wordRangeAtCaret(int& start, int& end) const {
    QTextCursor c = textCursor();
    int pos = c.position();
    QTextBlock block = c.block();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        QTextFragment frag = it.fragment();
        int fs = frag.position(), fe = fs + frag.length();
        if (pos < fs || pos > fe)
            continue;
        QTextCharFormat f = frag.charFormat();
        if (f.isImageFormat() || RVFormat::isLine(f)) {
            if (pos < fe)
                return false;
            continue;  // the caret stands after a picture; try the next item
        }
        QString text = frag.text();
        int a = pos - fs, b = pos - fs;
        while (a > 0 && !isWordDelimiter(text[a - 1]))
            --a;
        while (b < text.size() && !isWordDelimiter(text[b]))
            ++b;
        start = fs + a;
        end = fs + b;
        if (start == end && pos == fe)
            continue;  // an empty word at a boundary; the next run may hold one
        return true;
    }
    return false;
}

QString TRichViewEdit::wordAtCaret() const {
    int start = 0, end = 0;
    if (!wordRangeAtCaret(start, end))
        return {};
    QTextCursor c(document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    return c.selectedText();
}

void TRichViewEdit::selectWordAtCaret() {
    int start = 0, end = 0;
    if (!wordRangeAtCaret(start, end))
        return;
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QPoint TRichViewEdit::caretScreenPos() const {
    return viewport()->mapToGlobal(cursorRect().bottomLeft());
}

void TRichViewEdit::keyPressEvent(QKeyEvent* e) {
    if (OnKeyDown && OnKeyDown(e))
        return;
    // The editor's own undo keys count steps like every other way to undo.
    if (e == QKeySequence::Undo || e == QKeySequence::Redo) {
        if (!isReadOnly())
            e == QKeySequence::Undo ? undo() : redo();
        e->accept();
        return;
    }
    if (tabInTable(e)) {
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
    // Backspace at a list paragraph's start takes it out of the list, keeping Qt's indent;
    // the paragraph goes back to its style's indents, as stored, in the same undo step.
    if (!RVListMarkers::indentsFit(textCursor().block(), rvStyle())) {
        QTextCursor fit(document());
        fit.joinPreviousEditBlock();
        RVListMarkers::fitIndents(fit, textCursor().block(), rvStyle());
        fit.endEditBlock();
    }
    keepTypingOutOfLinks();  // a key that deletes next to the caret does not move it
}

void TRichViewEdit::keyReleaseEvent(QKeyEvent* e) {
    if (OnKeyUp && OnKeyUp(e))
        return;
    QTextEdit::keyReleaseEvent(e);
}

void TRichViewEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    QTextEdit::mouseDoubleClickEvent(e);
    selectWordAtCaret();
}

void TRichViewEdit::mousePressEvent(QMouseEvent* e) {
    // A right click removes the selection before the context menu opens.
    if (e->button() == Qt::RightButton && textCursor().hasSelection()) {
        QTextCursor c = textCursor();
        c.clearSelection();
        setTextCursor(c);
    }
    TCustomRichView::mousePressEvent(e);
}
