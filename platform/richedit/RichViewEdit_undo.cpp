// The bounded undo of the editor. Qt's document keeps every step; the editor counts the
// steps and, once twice the limit have gathered, drops the oldest: right after the edit
// it takes the reachable steps back, clears what lies below, and takes them forward
// again. Each step is replayed about once per `limit` new steps, so the cost per edit
// stays constant and the stack never holds much more than twice the limit.
#include <QKeyEvent>
#include <QTextDocument>
#include <QTimer>

#include "platform/richedit/RichViewEdit.h"

void TRichViewEdit::watchUndo() {
    undoPos_ = undoFloor_ = redoSteps_ = 0;
    connect(document(), &QTextDocument::undoCommandAdded, this, &TRichViewEdit::undoStepAdded);
}

void TRichViewEdit::documentReplaced() {
    TCustomRichView::documentReplaced();
    watchUndo();
}

void TRichViewEdit::setUndoLimit(int steps) {
    undoLimit_ = std::max(0, steps);
    undoFloor_ = undoLimit_ > 0 ? std::max(0, undoPos_ - undoLimit_) : 0;
}

void TRichViewEdit::undoStepAdded() {
    if (replayingUndo_)
        return;
    ++undoPos_;
    redoSteps_ = 0;
    if (undoLimit_ <= 0)
        return;
    undoFloor_ = std::max(0, undoPos_ - undoLimit_);
    // Not inside the edit that is still being finished: once it is done.
    if (undoPos_ >= 2 * undoLimit_ && !trimPending_) {
        trimPending_ = true;
        QTimer::singleShot(0, this, &TRichViewEdit::trimUndo);
    }
}

void TRichViewEdit::trimUndo() {
    trimPending_ = false;
    if (undoFloor_ <= 0)
        return;
    SilentGuard silent(*this);
    replayingUndo_ = true;
    const QTextCursor caret = textCursor();
    const int anchor = caret.anchor(), position = caret.position();
    QTextDocument* doc = document();
    QTextCursor replay(doc);
    const int reachable = undoPos_ - undoFloor_;
    // Inside one edit block the document is laid out once, after the replay, instead of
    // after each of its steps; the steps stay steps of their own.
    QTextCursor group(doc);
    group.beginEditBlock();
    for (int i = 0; i < reachable; ++i)
        doc->undo(&replay);
    doc->clearUndoRedoStacks(QTextDocument::UndoStack);
    for (int i = 0; i < reachable; ++i)
        doc->redo(&replay);
    group.endEditBlock();
    replayingUndo_ = false;
    undoPos_ = reachable;
    undoFloor_ = 0;
    QTextCursor back(doc);
    back.setPosition(anchor);
    back.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(back);
}

void TRichViewEdit::undo() {
    if (undoPos_ <= undoFloor_ || !document()->isUndoAvailable())
        return;
    replayingUndo_ = true;
    QTextEdit::undo();
    replayingUndo_ = false;
    --undoPos_;
    ++redoSteps_;
}

void TRichViewEdit::redo() {
    if (redoSteps_ <= 0 || !document()->isRedoAvailable())
        return;
    replayingUndo_ = true;
    QTextEdit::redo();
    replayingUndo_ = false;
    ++undoPos_;
    --redoSteps_;
}
