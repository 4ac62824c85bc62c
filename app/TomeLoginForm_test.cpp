/*
 * Checks the password form by itself, the route by which the engine asks for a password, and the
 * error box that guards the program's actions. The form is tested without being shown: its widgets
 * are read and its buttons clicked directly. The other tests run through the recording prompts of
 * the fixture, where answers are queued before the call that asks, and the questions asked are
 * examined afterwards.
 */
#include "app/TomeLoginForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "app/MainWindowTestFixture.h"
#include "app/ScrivoraApplication.h"
#include "platform/dataset/DatabaseError.h"

namespace {

// Adds nothing of its own; it groups these tests, and prompts comes from the base fixture.
class LoginFormTest : public MainWindowTest {};

}  // namespace

TEST_F(LoginFormTest, LaidOutAsTheEngineAsksForIt) {
    TTomeLoginForm f(QStringLiteral("work.mdb"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("要求输入密码："));
    EXPECT_EQ(f.size(), QSize(281, 154));
    EXPECT_EQ(f.BackPanel->geometry(), QRect(8, 8, 281 - 16, 75));
    EXPECT_EQ(f.DatabaseLabel->text(), QStringLiteral("数据库:"));
    EXPECT_EQ(f.DatabaseLabel->pos(), QPoint(12, 15));
    EXPECT_EQ(f.PasswordLabel->text(), QStringLiteral("密码:"));
    EXPECT_EQ(f.PasswordLabel->pos(), QPoint(12, 45));
    EXPECT_EQ(f.DatabaseEdit->geometry(), QRect(86, 12, f.BackPanel->width() - 98, 21));
    EXPECT_TRUE(f.DatabaseEdit->isReadOnly());
    EXPECT_EQ(f.DatabaseEdit->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f.DatabaseEdit->text(), QStringLiteral("work.mdb"));
    EXPECT_EQ(f.PasswordEdit->geometry(), QRect(86, 42, f.BackPanel->width() - 98, 21));
    EXPECT_EQ(f.PasswordEdit->echoMode(), QLineEdit::Password);
    QStyleOptionFrame option;
    option.initFrom(f.PasswordEdit);
    // The echo mode only says that the text is masked. The character drawn comes from the widget's
    // style, which is therefore asked with an option initialised from this very field.
    EXPECT_EQ(f.PasswordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, f.PasswordEdit),
              '*');
    EXPECT_TRUE(f.PasswordEdit->text().isEmpty());
    EXPECT_EQ(f.OkButton->text(), QStringLiteral("(&O)确定"));
    EXPECT_TRUE(f.OkButton->isDefault());
    EXPECT_EQ(f.OkButton->pos(), QPoint(109, 94));
    EXPECT_EQ(f.CancelButton->text(), QStringLiteral("(&C)取消"));
    EXPECT_EQ(f.CancelButton->pos(), QPoint(191, 94));
    // OK hands back the typed text; Cancel nothing.
    f.PasswordEdit->setText("secret");
    // The form was never executed, yet accept() still records the result, so no event loop is
    // needed.
    f.OkButton->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    TTomeLoginForm g(QStringLiteral("work.mdb"));
    g.CancelButton->click();
    EXPECT_EQ(g.result(), QDialog::Rejected);
}

TEST_F(LoginFormTest, TheEngineAsksThroughTheInstalledPrompts) {
    // Two answers for two calls: the first prompt gets the text, the second is cancelled and makes
    // RunPasswordPrompt return false.
    prompts.answerText(QStringLiteral("密码")).cancel();
    std::string password;
    EXPECT_TRUE(tome::RunPasswordPrompt("/some/folder/笔记.mdb", password));
    EXPECT_EQ(prompts.last().text, QStringLiteral("/some/folder/笔记.mdb"));
    // The engine receives the password as bytes of code page 936, not as UTF-8.
    EXPECT_EQ(password, ui::Text936::encode(QStringLiteral("密码")));
    EXPECT_FALSE(tome::RunPasswordPrompt("x.mdb", password));
}

TEST_F(LoginFormTest, TheStandardErrorBoxShowsTheErrorsOwnMessage) {
    prompts.acknowledge();
    // Guarded reports failure by returning false after the exception has been caught, so nothing
    // reaches the test.
    EXPECT_FALSE(TScrivoraApplication::Guarded([] { dataset::DatabaseError("Field 'x' not found"); }));
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::Error);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Field 'x' not found"));
    EXPECT_TRUE(prompts.last().caption.isEmpty());
    // The silent abort shows nothing.
    EXPECT_FALSE(TScrivoraApplication::Guarded([] { dataset::Abort(); }));
    EXPECT_EQ(prompts.asked().size(), 1u);
    EXPECT_TRUE(TScrivoraApplication::Guarded([] {}));
}
