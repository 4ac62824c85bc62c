// The program as it looks on a real X display (run under Xvfb): every toolbar button
// shows a picture and its caption as tool tip, and a Confirm speaks Chinese ("是", "否").
// Screenshots go to SCRIVORA_SCREENSHOTS when set.
#include "app/MainWindowTestFixture.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/ScrivoraApplication.h"
#include "app/TestScreenshots.h"
#include "platform/ui/QtPrompts.h"

namespace {

// Pixels of `image` that differ from its corner pixel (the button's background).
int drawnPixels(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) != qGray(background) ? 1 : 0;
    return count;
}

class DesktopLookTest : public MainWindowTest {};

TEST_F(DesktopLookTest, EveryToolbarButtonShowsAPictureAndItsCaptionAsToolTip) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TfrmMain& w = openSample();
    w.resize(1280, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(50);
    keepShot(w.grab().toImage(), QStringLiteral("main-window.png"));
    keepShot(w.tbEditBar->grab().toImage(), QStringLiteral("toolbar.png"));

    int buttons = 0;
    for (QToolButton* b : w.tbEditBar->findChildren<QToolButton*>()) {
        if (!b->isVisible() || b->objectName() == QLatin1String("qt_toolbar_ext_button"))
            continue;
        ++buttons;
        const QString name = b->defaultAction() ? b->defaultAction()->objectName() : b->objectName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_FALSE(b->toolTip().isEmpty());
        // The picture itself, as drawn: no empty square.
        const QImage picture = b->icon().pixmap(b->iconSize()).toImage();
        EXPECT_GT(drawnPixels(picture), 10);
        EXPECT_GT(drawnPixels(b->grab().toImage()), 10);
    }
    EXPECT_EQ(buttons, 13);
    EXPECT_EQ(w.menus().action("tbFont")->toolTip(), QStringLiteral("字体"));
    // The font box offers the documents' Windows names.
    EXPECT_GE(w.menus().cmbFont->findText(QStringLiteral("宋体")), 0);
    EXPECT_NE(QFontInfo(QFont(QStringLiteral("宋体"))).family(), QStringLiteral("宋体"));
}

// Clicks `button` of the next message box once it is up; `captions` gets its buttons'
// captions and `defaultCaption` its default button's.
void answerNextBox(QMessageBox::StandardButton button, const QString& shot, QStringList& captions,
                   QString& defaultCaption) {
    QTimer::singleShot(0, [=, &captions, &defaultCaption] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::qWait(50);
        keepShot(box->grab().toImage(), shot);
        for (QAbstractButton* b : box->buttons())
            captions << b->text();
        defaultCaption = box->defaultButton() ? box->defaultButton()->text() : QString();
        box->button(button)->click();
    });
}

TEST_F(DesktopLookTest, AConfirmAnswersWithChineseButtonsAndNoAsItsDefault) {
    QStringList captions;
    QString defaultCaption;
    answerNextBox(QMessageBox::No, QStringLiteral("confirm.png"), captions, defaultCaption);
    ui::QtPrompts real;
    EXPECT_FALSE(real.confirm(QStringLiteral("该文档已被其他程序修改，是否覆盖？"), ui::DefaultButton::No));
    ASSERT_EQ(captions.size(), 2);
    EXPECT_TRUE(captions.join(' ').contains(QStringLiteral("是"))) << captions.join(' ').toStdString();
    EXPECT_TRUE(captions.join(' ').contains(QStringLiteral("否")));
    EXPECT_TRUE(defaultCaption.contains(QStringLiteral("否")));

    // The box that also lets the user stay where they are.
    captions.clear();
    answerNextBox(QMessageBox::Cancel, QStringLiteral("confirm-or-cancel.png"), captions, defaultCaption);
    EXPECT_EQ(
        real.confirmOrCancel(QStringLiteral("该文档已被其他程序修改，是否覆盖？"), ui::DefaultButton::No),
        ui::YesNoCancel::Cancel);
    ASSERT_EQ(captions.size(), 3);
    EXPECT_TRUE(captions.join(' ').contains(QStringLiteral("取消"))) << captions.join(' ').toStdString();
    EXPECT_TRUE(defaultCaption.contains(QStringLiteral("否")));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TScrivoraApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
