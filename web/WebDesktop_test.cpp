// The web panes and the product window on a real X display (run under Xvfb): the news tab
// shows the page fetched from the local test server, the chat tab the room page, and the
// product window animates on screen. Screenshots go to SCRIVORA_SCREENSHOTS when set.
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdlib>
#include <functional>

#include "app/ScrivoraApplication.h"
#include "app/TestScreenshots.h"
#include "platform/richedit/RichView.h"
#include "web/TfrmAbout.h"
#include "web/WebTestFixture.h"

namespace {

// What the X server shows of `w`.
QImage onScreen(QWidget& w) {
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ from the corner pixel.
int drawnPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != image.pixel(0, 0) ? 1 : 0;
    return count;
}

// What the X server shows of `w` once `drawn` holds for it; the browser's render process
// paints on its own time, so the last picture is returned after a generous wait.
QImage onScreenOnce(QWidget& w, const std::function<bool(const QImage&)>& drawn) {
    QImage shot;
    (void)QTest::qWaitFor(
        [&] {
            shot = onScreen(w);
            return drawn(shot);
        },
        30000);
    return shot;
}

class WebDesktopTest : public WebTest {};

TEST_F(WebDesktopTest, TheNewsAndChatTabsShowTheirPages) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    window_->resize(1100, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));

    menu("menuTab1");  // F2
    settle();
    const QString news = shownText(*panes().EmbeddedWB1, QStringLiteral("今日消息"));
    EXPECT_TRUE(news.contains(QStringLiteral("当前程序版本=Scrivora 0.1 当前数据库版本=Scrivora 笔记本 1.0")))
        << news.toStdString();
    EXPECT_TRUE(news.contains(QStringLiteral("今日消息：新版发布")));
    const QRect newsPane(panes().EmbeddedWB1->mapTo(window_.get(), QPoint()), panes().EmbeddedWB1->size());
    const QImage newsShot =
        onScreenOnce(*window_, [&](const QImage& shot) { return drawnPixels(shot.copy(newsPane)) > 200; });
    keepShot(newsShot, QStringLiteral("news-tab.png"));
    EXPECT_GT(drawnPixels(newsShot.copy(newsPane)), 200);  // the text is drawn

    menu("menuTab2");  // F3
    EXPECT_TRUE(shownText(*panes().EmbeddedWB2, "text room page").contains("text room page"));
    const QRect roomPane(panes().EmbeddedWB2->mapTo(window_.get(), QPoint()), panes().EmbeddedWB2->size());
    const QImage roomShot = onScreenOnce(*window_, [&](const QImage& shot) {
        return drawnPixels(shot.copy(roomPane)) > 200 && shot.copy(roomPane) != newsShot.copy(newsPane);
    });
    keepShot(roomShot, QStringLiteral("chat-tab.png"));
    EXPECT_GT(drawnPixels(roomShot.copy(roomPane)), 200);
    EXPECT_NE(roomShot.copy(roomPane), newsShot.copy(newsPane));
}

// The product window as the screen shows it at one moment: the heading's red and the
// frame the animated picture shows, both read from the pixels.
struct AboutShot {
    QImage image;
    int red = 0;      // the reddest heading pixel's red (its green and blue are 0)
    int frame = -1;   // the frame of `il` that matches the picture's pixels best
    int formRed = 0;  // what the window had set at that moment
    int formFrame = 0;
};

// The frame of `frames` whose opaque pixels match `area` best at any offset.
int matchingFrame(const QImage& area, const std::vector<QImage>& frames) {
    int best = -1;
    long bestMisses = -1;
    for (int f = 0; f < int(frames.size()); ++f) {
        const QImage frame = frames[f].convertToFormat(QImage::Format_ARGB32);
        for (int dy = 0; dy + frame.height() <= area.height(); ++dy)
            for (int dx = 0; dx + frame.width() <= area.width(); ++dx) {
                long misses = 0;
                for (int y = 0; y < frame.height(); ++y)
                    for (int x = 0; x < frame.width(); ++x) {
                        const QRgb p = frame.pixel(x, y);
                        if (qAlpha(p) < 255)
                            continue;
                        const QRgb s = area.pixel(dx + x, dy + y);
                        misses += std::abs(qRed(p) - qRed(s)) + std::abs(qGreen(p) - qGreen(s)) +
                                      std::abs(qBlue(p) - qBlue(s)) >
                                  60;
                    }
                if (bestMisses < 0 || misses < bestMisses) {
                    bestMisses = misses;
                    best = f;
                }
            }
    }
    return best;
}

AboutShot shootAbout(web::TfrmAbout& form) {
    AboutShot shot;
    // The timer's last step may not be painted yet: paint it now, so that the screen and
    // the window's state are read at the same step.
    form.repaint();
    shot.image = onScreen(form);
    shot.formRed = form.redIntensity();
    shot.formFrame = form.frame();
    // The heading's line: the paragraph that holds the picture.
    TRichView& rv = *form.rv;
    QTextCursor c(rv.document());
    for (QTextBlock b = rv.document()->begin(); b.isValid(); b = b.next())
        if (b.text().contains(QStringLiteral("Scrivora 软件说明"))) {
            c.setPosition(b.position());
            break;
        }
    const QRect caret = rv.cursorRect(c);
    const QPoint topLeft = rv.viewport()->mapTo(&form, caret.topLeft());
    const QRect line(0, topLeft.y() - 4, form.width(), caret.height() + 8);
    const QImage heading = shot.image.copy(line);
    for (int y = 0; y < heading.height(); ++y)
        for (int x = 0; x < heading.width(); ++x) {
            const QRgb p = heading.pixel(x, y);
            if (qGreen(p) == 0 && qBlue(p) == 0)
                shot.red = std::max(shot.red, qRed(p));
        }
    shot.frame = matchingFrame(shot.image.copy(QRect(topLeft.x() - 4, line.y(), 40, line.height())), form.il);
    return shot;
}

TEST_F(WebDesktopTest, TheProductWindowAnimatesOnScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    web::TfrmAbout form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const AboutShot first = shootAbout(form);
    // Several steps later (a loaded machine may run the timer late): another frame and
    // another red.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return form.frame() != first.formFrame && std::abs(form.redIntensity() - first.formRed) >= 15;
        },
        20000));
    const AboutShot second = shootAbout(form);
    keepShot(first.image, QStringLiteral("product-window-1.png"));
    keepShot(second.image, QStringLiteral("product-window-2.png"));

    for (const AboutShot* s : {&first, &second}) {
        EXPECT_EQ(s->frame, s->formFrame);
        EXPECT_NEAR(s->red, s->formRed, 5);
    }
    EXPECT_NE(first.frame, second.frame);
    EXPECT_NE(first.red, second.red);
    EXPECT_NE(first.image, second.image);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    browser::PrepareBrowserEngine();
    TScrivoraApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
