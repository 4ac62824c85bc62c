/*
 * Builds a small document in the read-only side of the view by appending models and an animation,
 * then checks the resulting paragraphs, a recoloured style and that no change signal was raised.
 */
#include "platform/richedit/RichView.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTextBlock>

namespace {

// Red rises by 40 per frame, so six frames run from 0 to 200. An eighth would ask for 280, beyond
// the 255 that QColor accepts.
std::vector<QImage> frames(int n) {
    std::vector<QImage> out;
    for (int i = 0; i < n; ++i) {
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(QColor(40 * i, 0, 0));
        out.push_back(img);
    }
    return out;
}

}  // namespace

TEST(RichViewTest, PictureAndTextShareALineAndChangesRaiseNoChangeEvent) {
    TRichView view;
    // The spy is attached before the first append, so the final count of 0 covers the whole test.
    QSignalSpy changed(&view, &TCustomRichView::changed);
    view.appendModel(RVDocModel::paragraph("before", 0));
    view.appendModel(RVDocModel::paragraph(QString(), 0, 1));  // a new, empty paragraph
    const int anim = view.appendAnimation(frames(6));
    // The animation went into the empty paragraph; `true` makes the title join it, which gives
    // three blocks instead of four.
    view.appendModel(RVDocModel::paragraph("title", 1), true);
    view.appendModel(RVDocModel::paragraph("after", 0));

    const RVDocModel m = view.toModel();
    ASSERT_EQ(m.blocks.size(), 3u);
    const RVParagraph& line = m.blocks[1].para;
    EXPECT_EQ(line.paraStyle, 1);
    ASSERT_EQ(line.items.size(), 2u);
    EXPECT_EQ(line.items[0].kind, RVItem::Kind::Picture);
    EXPECT_EQ(line.items[1].text.text, QStringLiteral("title"));
    EXPECT_EQ(line.items[1].text.style, 1);
    EXPECT_EQ(view.plainText(), QStringLiteral("before\ntitle\nafter"));

    EXPECT_EQ(view.animationFrameCount(anim), 6);
    view.setAnimationFrame(anim, 3);
    view.setTextStyleColor(1, QColor(200, 0, 0));
    EXPECT_EQ(view.rvStyle().textStyles[1].color, QColor(200, 0, 0));
    // The text of style 1 shows the new colour.
    const QTextBlock block = view.document()->findBlockByNumber(1);
    // Without this flag the loop would pass unnoticed if no fragment matched.
    bool found = false;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().text() == QStringLiteral("title")) {
            found = true;
            EXPECT_EQ(it.fragment().charFormat().foreground().color(), QColor(200, 0, 0));
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(changed.count(), 0);
}
