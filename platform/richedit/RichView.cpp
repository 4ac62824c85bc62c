/*
 * Fills a display-only view from its end and lets the program drive scrolling and animation.
 * Models and animated pictures are appended at the end of the document, with appended_ deciding
 * whether the next model opens a new paragraph. Animations are addressed by their index in
 * animations_, and showing a frame swaps the image stored under the picture's name.
 */
#include "platform/richedit/RichView.h"

#include <QBuffer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextFrame>

#include "platform/richedit/RVBuilder.h"
#include "platform/richedit/RVDocument.h"

TRichView::TRichView(QWidget* parent) : TCustomRichView(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // The hidden bar still keeps range and position, which scrollByUnits and atEnd use.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
}

void TRichView::setBackgroundPicture(const QPixmap& tile) {
    QPalette p = viewport()->palette();
    p.setBrush(QPalette::Base, QBrush(tile));
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
}

void TRichView::setMargins(int left, int top, int right, int bottom) {
    SilentGuard guard(*this);
    // Starts from the present format so that its other properties survive.
    QTextFrameFormat f = document()->rootFrame()->frameFormat();
    f.setLeftMargin(left);
    f.setTopMargin(top);
    f.setRightMargin(right);
    f.setBottomMargin(bottom);
    document()->rootFrame()->setFrameFormat(f);
}

void TRichView::appendModel(const RVDocModel& model, bool sameLine) {
    SilentGuard guard(*this);
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    // A new document already has one empty paragraph, counted as one character, and the first
    // model fills it. An appended empty paragraph gives the same count, so appended_ is needed to
    // tell the two apart.
    const bool emptyDoc = !appended_ && document()->characterCount() <= 1;
    if (!emptyDoc && !sameLine && !model.blocks.empty())
        c.insertBlock();
    RVBuilder::insert(c, model, rvStyle(), *rvDocument());
    appended_ = appended_ || !model.blocks.empty();
}

void TRichView::setTextStyleColor(int style, const QColor& color) {
    if (style < 0 || style >= int(rvStyle().textStyles.size()))
        return;
    rvStyle().textStyles[style].color = color;
    // Text already in the document carries its own formats, so changing the sheet is not enough.
    refreshStyles();  // silent
    viewport()->update();
}

// Only the first frame goes into the document, as PNG; the full set stays in animations_. Returns
// -1 without frames.
int TRichView::appendAnimation(const std::vector<QImage>& frames) {
    if (frames.empty())
        return -1;
    SilentGuard guard(*this);
    RVPicture pic;
    QBuffer buffer(&pic.data);
    buffer.open(QIODevice::WriteOnly);
    frames.front().save(&buffer, "PNG");
    pic.format = "png";
    pic.width = frames.front().width();
    pic.height = frames.front().height();
    pic.vAlign = TRVVAlign::Middle;
    QTextImageFormat f;
    f.setName(rvDocument()->addPicture(pic));
    f.setWidth(pic.width);
    f.setHeight(pic.height);
    f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertImage(f);
    animations_.push_back({f.name(), frames});
    appended_ = true;
    return int(animations_.size()) - 1;
}

int TRichView::animationFrameCount(int animation) const {
    return animation >= 0 && animation < int(animations_.size()) ? int(animations_[animation].frames.size())
                                                                 : 0;
}

void TRichView::setAnimationFrame(int animation, int frame) {
    if (animation < 0 || animation >= int(animations_.size()))
        return;
    const Animation& a = animations_[animation];
    if (frame < 0 || frame >= int(a.frames.size()))
        return;
    SilentGuard guard(*this);
    // The text is unchanged by this, so the repaint is asked for explicitly.
    rvDocument()->setPictureImage(a.imageName, a.frames[frame]);
    viewport()->update();
}

void TRichView::scrollByUnits(int units) {
    QScrollBar* bar = verticalScrollBar();
    // At value 90 with maximum 100 and step 20, one unit stops at 100.
    bar->setValue(std::min(bar->maximum(), bar->value() + units * bar->singleStep()));
}

bool TRichView::atEnd() const {
    // Also true from the start when everything fits, as value and maximum are then equal.
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}
