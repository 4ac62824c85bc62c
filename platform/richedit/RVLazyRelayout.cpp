#include "platform/richedit/RVLazyRelayout.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>

#include "platform/richedit/CustomRichView.h"

RVLazyRelayout::RVLazyRelayout(TCustomRichView& view, int changed)
    : view_(changed >= kLargeChange ? &view : nullptr) {
    if (!view_)
        return;
    QTextDocument* doc = view_->document();
    size_ = doc->pageSize();
    top_ = view_->cursorForPosition(QPoint(0, 0));
    bottom_ = view_->cursorForPosition(QPoint(0, view_->viewport()->height()));
    into_ = view_->verticalScrollBar()->value() - view_->lineTop(top_.position());
    doc->setPageSize(QSizeF());  // no layout while the change is made
}

RVLazyRelayout::~RVLazyRelayout() {
    if (!view_)
        return;
    QTextDocument* doc = view_->document();
    doc->setPageSize(size_);  // a layout of the whole document, done lazily
    // Laid out down to what was in view; the line at the top stays there.
    doc->documentLayout()->blockBoundingRect(bottom_.block());
    const int scroll = qRound(view_->lineTop(top_.position()) + into_);
    QScrollBar* bar = view_->verticalScrollBar();
    bar->setMaximum(std::max(bar->maximum(), scroll));
    bar->setValue(scroll);
}
