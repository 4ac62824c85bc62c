/*
 * Tests the about box text with the notebook open and closed, then the product window's content
 * and animation. Neither test waits for a person or a clock: the first replaces showAbout with a
 * recorder, and the second stops the timer and calls tmrTimer itself.
 */
#include "web/ProductInfo.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include "platform/richedit/RichView.h"
#include "web/TfrmAbout.h"
#include "web/WebTestFixture.h"

TEST_F(WebTest, AboutBoxShowsKey4OrTheStatement) {
    web::TProductInfo& info = window_->productInfo();
    QStringList shown;
    // Each call appends two entries, name then text, so the two clicks give the four strings
    // compared below.
    info.showAbout = [&shown](QWidget*, const QString& name, const QString& text) { shown << name << text; };
    info.menuAboutClick();
    dm_->ttTree.Close();
    info.menuAboutClick();
    EXPECT_EQ(shown, (QStringList{QString::fromUtf8(web::TProductInfo::kAboutName),
                                  window_->settings().ReadSetting(4),
                                  QString::fromUtf8(web::TProductInfo::kAboutName),
                                  QString::fromUtf8(web::TProductInfo::kStatement)}));
}

TEST(TfrmAboutTest, ContentAndTimerSteps) {
    ui::ensureTestApplication();
    web::TfrmAbout form;
    EXPECT_EQ(form.size(), QSize(692, 490));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("为什么要用 “Scrivora”？"));
    EXPECT_EQ(form.btnOk->text(), QStringLiteral("我知道了"));
    EXPECT_EQ(form.tmr->interval(), 50);
    ASSERT_EQ(form.il.size(), 6u);
    EXPECT_EQ(form.il[0].size(), QSize(32, 32));
    const QString text = form.rv->plainText();
    EXPECT_TRUE(
        text.startsWith(QString(11, QLatin1Char('\n')) + QStringLiteral("Scrivora 软件说明：\n不同知识点")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("首先感谢您的使用。双赢，是我们共同的目标！")));
    EXPECT_EQ(form.rv->rvStyle().textStyles[web::TfrmAbout::kHeadingStyle].color, QColor(150, 0, 0));

    // With the timer stopped, only the loop's 60 calls advance the colour and frame, which makes
    // the indexes below exact.
    form.tmr->stop();
    form.show();
    QSignalSpy changed(form.rv, &TCustomRichView::changed);
    std::vector<int> reds;
    for (int i = 0; i < 60; ++i) {
        form.tmrTimer();
        reds.push_back(form.redIntensity());
    }
    // Up to 255, then down to 100, then up again.
    EXPECT_EQ(reds[0], 155);
    // Red starts at 150 and gains 5 a tick: 150 + 21 * 5 = 255 at index 20.
    EXPECT_EQ(reds[20], 255);
    EXPECT_EQ(reds[21], 250);
    // Thirty-one steps down from 255: 255 - 31 * 5 = 100.
    EXPECT_EQ(reds[51], 100);
    EXPECT_EQ(reds[52], 105);
    EXPECT_EQ(form.frame(), 60 % 6);
    EXPECT_EQ(form.rv->rvStyle().textStyles[web::TfrmAbout::kHeadingStyle].color, QColor(reds.back(), 0, 0));
    EXPECT_GT(form.rv->verticalScrollBar()->value(), 0);
    // Scrolling, recolouring and frame changes must not be reported as edits of the document.
    EXPECT_EQ(changed.count(), 0);
}
