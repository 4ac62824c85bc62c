/*
 * Checks the scripted prompts on their own and behind the shared dialog classes. A test queues
 * answers, asks questions directly or through a dialog, then compares the results and the recorded
 * questions. Failure messages go into a list in the fixture instead of ending the process, so the
 * tests can count them. The dialog tests first install the script as the program's prompts,
 * because the dialogs are not handed a prompts object.
 */
#include "platform/ui/ScriptedPrompts.h"

#include "platform/ui/ColorDialog.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/TestApplication.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class ScriptedPromptsTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureTestApplication(); }

    QStringList failures;
    // Replaces the default handler, which would abort the process. It captures the fixture, so a
    // ScriptedPrompts built with it must be destroyed before the fixture; its destructor may still
    // report unused answers here.
    ScriptedPrompts::FailureHandler record = [this](const QString& m) { failures << m; };
};

TEST_F(ScriptedPromptsTest, AnswersInOrderAndRecordsEveryQuestion) {
    ScriptedPrompts p(record);
    p.acknowledge()
        .answerYes()
        .answerNo()
        .answerText(QStringLiteral("标题"))
        .cancel()
        .answerText(QStringLiteral("pw"));
    // These two are for the message and the error box, and the next line's two for the
    // yes/no/cancel boxes, which makes ten answers for the ten questions below.
    p.acknowledge().acknowledge();
    p.answerNo().cancel();

    p.showWarning(QStringLiteral("查找完毕"));
    EXPECT_TRUE(p.confirm(QStringLiteral("确认要删除当前节点吗?\r\n当前节点：a"), DefaultButton::Yes));
    EXPECT_FALSE(p.confirm(QStringLiteral("打开文件?"), DefaultButton::No));
    EXPECT_EQ(
        p.inputText(QStringLiteral("大纲设置"), QStringLiteral("请输入大纲标题     "), QStringLiteral("sel")),
        QStringLiteral("标题"));
    // The cancel queued fifth is used up here; the same question asked again takes the next
    // answer. Both are recorded, cancelled or not.
    EXPECT_EQ(p.askPassword(QStringLiteral("work.mdb")), std::nullopt);
    EXPECT_EQ(p.askPassword(QStringLiteral("work.mdb")), QStringLiteral("pw"));
    p.showMessage(QStringLiteral("保存出错，请: 系统->压缩和重整数据库!"));
    p.showError(QStringLiteral("不能读取图片: /tmp/001.jpg"), QStringLiteral("错误"));
    EXPECT_EQ(p.confirmOrCancel(QStringLiteral("覆盖?"), DefaultButton::No), YesNoCancel::No);
    EXPECT_EQ(p.confirmOrCancel(QStringLiteral("覆盖?"), DefaultButton::No), YesNoCancel::Cancel);

    EXPECT_TRUE(p.allAnswered());
    EXPECT_TRUE(failures.isEmpty());
    const auto& q = p.asked();
    // The loop below indexes expected by the size of q, so a wrong count has to end the test here.
    ASSERT_EQ(q.size(), 10u);
    // Boxes whose call takes no caption still record one, as the warning and confirm rows show.
    // For the password question the text is the database name.
    struct Expect {
        PromptKind kind;
        const char* caption;
        const char* text;
        const char* def;
    } expected[] = {
        {PromptKind::Warning, "系统提示:", "查找完毕", ""},
        {PromptKind::Confirm, "请确认！", "确认要删除当前节点吗?\r\n当前节点：a", "Yes"},
        {PromptKind::Confirm, "请确认！", "打开文件?", "No"},
        {PromptKind::Input, "大纲设置", "请输入大纲标题     ", "sel"},
        {PromptKind::Password, "要求输入密码：", "work.mdb", ""},
        {PromptKind::Password, "要求输入密码：", "work.mdb", ""},
        {PromptKind::Message, "", "保存出错，请: 系统->压缩和重整数据库!", ""},
        {PromptKind::Error, "错误", "不能读取图片: /tmp/001.jpg", ""},
        {PromptKind::ConfirmOrCancel, "请确认！", "覆盖?", "No"},
        {PromptKind::ConfirmOrCancel, "请确认！", "覆盖?", "No"},
    };
    for (std::size_t i = 0; i < q.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(q[i].kind, expected[i].kind);
        EXPECT_EQ(q[i].caption, QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(q[i].text, QString::fromUtf8(expected[i].text));
        EXPECT_EQ(q[i].defaultValue, QString::fromUtf8(expected[i].def));
    }
}

TEST_F(ScriptedPromptsTest, UnexpectedQuestionFailsAndStopsTheCaller) {
    ScriptedPrompts p(record);
    // Nothing is queued. The recording handler returns, so it is the exception that keeps
    // showWarning from returning as if the box had been acknowledged.
    EXPECT_THROW(p.showWarning(QStringLiteral("surprise")), UnexpectedPrompt);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("surprise")));
    EXPECT_EQ(p.asked().size(), 1u) << "the unexpected question is recorded too";
}

TEST_F(ScriptedPromptsTest, AnswerOfTheWrongKindFails) {
    // script fills the queue and ask puts a question the queued answer does not fit. The queue is
    // not empty in these cases, so the mismatch itself is what fails.
    struct Case {
        const char* name;
        std::function<void(ScriptedPrompts&)> script;
        std::function<void(ScriptedPrompts&)> ask;
    } cases[] = {
        {"yes for a warning", [](auto& p) { p.answerYes(); },
         [](auto& p) { p.showWarning(QStringLiteral("w")); }},
        {"cancel for a confirm", [](auto& p) { p.cancel(); },
         [](auto& p) { p.confirm(QStringLiteral("c"), DefaultButton::No); }},
        {"text for a file dialog", [](auto& p) { p.answerText(QStringLiteral("t")); },
         [](auto& p) { p.saveFile({}); }},
        {"two files for a single-file open",
         [](auto& p) {
             p.answerFiles({QStringLiteral("/a"), QStringLiteral("/b")});
         },
         [](auto& p) { p.openFiles({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share this list, so it is emptied to make the count of 1 below stand for the
        // current case alone.
        failures.clear();
        ScriptedPrompts p(record);
        c.script(p);
        EXPECT_THROW(c.ask(p), UnexpectedPrompt);
        EXPECT_EQ(failures.size(), 1);
    }
}

TEST_F(ScriptedPromptsTest, AnswersNeverAskedForAreReported) {
    { ScriptedPrompts(record).answerYes().acknowledge(); }
    // The temporary was destroyed at the end of its statement with two answers unused; its
    // destructor sends one message for both, not one per answer.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("2 scripted answer(s)")));
}

TEST_F(ScriptedPromptsTest, ScopedInstallationReplacesAndRestoresTheProgramsPrompts) {
    Prompts& before = Prompts::instance();
    {
        ScriptedPrompts p(record);
        // Declared after p and so destroyed before it, which puts the old prompts back while p
        // still exists.
        ScopedPrompts installed(p);
        EXPECT_EQ(&Prompts::instance(), &p);
        p.acknowledge();
        Prompts::instance().showWarning(QStringLiteral("x"));
    }
    EXPECT_EQ(&Prompts::instance(), &before);
}

TEST_F(ScriptedPromptsTest, SharedFileDialogKeepsItsSettingsAndTakesTheChoice) {
    ScriptedPrompts p(record);
    ScopedPrompts installed(p);
    FileDialog open(FileDialog::Mode::Open);
    open.settings().title = QStringLiteral("插入图片");
    open.settings().filter = QStringLiteral("Graphics(*.bmp;*.jpg)|*.bmp;*.jpg|All(*.*)|*.*");
    // Index 2 differs from answerFile's default of 1, so the check below shows that the chosen
    // filter is written back to the settings.
    p.answerFile(QStringLiteral("/pics/a.jpg"), 2);
    ASSERT_TRUE(open.execute());
    EXPECT_EQ(open.fileName(), QStringLiteral("/pics/a.jpg"));
    EXPECT_EQ(open.settings().filterIndex, 2);

    // The next command sets its own filter but no title, and multi-selects.
    open.settings().filter = QStringLiteral("所有文件(*.*)|*.*");
    // The first run's choice is still held as the file name; clearing it keeps it from being
    // proposed again.
    open.settings().fileName.clear();
    open.settings().multiSelect = true;
    // Two paths fit because multiSelect is set; the same kind of answer fails for a single-file
    // open.
    p.answerFiles({QStringLiteral("/a/1.txt"), QStringLiteral("/a/2.txt")});
    ASSERT_TRUE(open.execute());
    EXPECT_EQ(open.files(), (QStringList{QStringLiteral("/a/1.txt"), QStringLiteral("/a/2.txt")}));
    EXPECT_EQ(p.last().kind, PromptKind::OpenFile);
    EXPECT_EQ(p.last().caption, QStringLiteral("插入图片"));
    EXPECT_TRUE(p.last().file.multiSelect);

    FileDialog sd3(FileDialog::Mode::Save);
    sd3.settings().fileName = QStringLiteral("work.mdb");
    // A cancelled run writes nothing back, so the proposed name survives, and it is also what was
    // recorded as the question's default.
    p.cancel();
    EXPECT_FALSE(sd3.execute());
    EXPECT_EQ(sd3.fileName(), QStringLiteral("work.mdb")) << "cancel changes nothing";
    EXPECT_EQ(p.last().kind, PromptKind::SaveFile);
    EXPECT_EQ(p.last().defaultValue, QStringLiteral("work.mdb"));
}

TEST_F(ScriptedPromptsTest, FontAndColourDialogsKeepTheWorkingValueBetweenUses) {
    ScriptedPrompts p(record);
    ScopedPrompts installed(p);
    FontDialog fd;
    EXPECT_EQ(fd.font().font.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(fd.font().font.pointSize(), 8);
    FontChoice chosen;
    chosen.font = QFont(QStringLiteral("宋体"), 14);
    chosen.color = Qt::red;
    // The first run takes the font and the second is cancelled, so the checks after them show that
    // cancelling leaves the earlier choice in place.
    p.answerFont(chosen).cancel();
    ASSERT_TRUE(fd.execute());
    EXPECT_FALSE(fd.execute());
    EXPECT_EQ(fd.font().font.pointSize(), 14);
    EXPECT_EQ(fd.font().color, QColor(Qt::red));
    EXPECT_EQ(p.last().defaultValue, chosen.font.toString())
        << "the second run starts from the first's choice";

    ColorDialog cd;
    EXPECT_EQ(cd.color(), QColor(Qt::black));
    p.answerColor(Qt::blue).cancel();
    ASSERT_TRUE(cd.execute());
    EXPECT_FALSE(cd.execute());
    EXPECT_EQ(cd.color(), QColor(Qt::blue));
    // Red 0, green 0 and blue 255 give #0000ff: the cancelled run was offered the colour chosen
    // before it.
    EXPECT_EQ(p.last().defaultValue, QStringLiteral("#0000ff"));
}

}  // namespace
}  // namespace ui
