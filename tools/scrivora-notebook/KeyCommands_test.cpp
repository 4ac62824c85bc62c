// get-key and set-key as an administrator uses them: the tool itself, run on a notebook.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/ui/TestApplication.h"
#include "tools/scrivora-notebook/NotebookMaker.h"
#include "tools/tome/ToolRunTestSupport.h"

namespace {

struct ToolRun {
    int code;
    QString out;
    QString err;
};

class KeyCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::ensureTestApplication();
        ASSERT_TRUE(dir_.isValid());
        notebook_ = dir_.filePath("n.mdb");
        notebook_maker::MakeNotebook(notebook_, {});
    }
    // Runs the tool with its own key folder (`config`), as a user of that folder.
    ToolRun tool(const QStringList& args, const QString& config = "me", const QByteArray& input = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir_.filePath(config));
        p.setProcessEnvironment(env);
        p.start(SCRIVORA_NOTEBOOK_EXECUTABLE, args);
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QTemporaryDir dir_;
    QString notebook_;
};

}  // namespace

TEST_F(KeyCommandsTest, PlainKeysAreReadAndWrittenAsText) {
    EXPECT_EQ(tool({"get-key", notebook_, "3"}).out, QStringLiteral("Scrivora 笔记本"));
    EXPECT_EQ(tool({"set-key", notebook_, "19", "http://127.0.0.1:8080/news.txt"}).code, 0);
    EXPECT_EQ(tool({"get-key", notebook_, "19"}).out, QStringLiteral("http://127.0.0.1:8080/news.txt"));
    const ToolRun missing = tool({"set-key", notebook_, "999", "x"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("no row 999")) << missing.err.toStdString();
    EXPECT_EQ(tool({"get-key", notebook_, "abc"}).code, 2);
    EXPECT_EQ(tool({"get-key", dir_.filePath("none.mdb"), "3"}).code, 1);
}

TEST_F(KeyCommandsTest, ProtectedKeysStayProtected) {
    const QString conn = QStringLiteral("Password=cli-S3cret;User ID=sa");
    ASSERT_EQ(tool({"set-key", notebook_, "49", "-"}, "me", conn.toUtf8() + "\n").code, 0);
    EXPECT_EQ(tool({"get-key", notebook_, "49"}).out, QStringLiteral("(protected)"));
    EXPECT_EQ(tool({"get-key", notebook_, "49", "--reveal"}).out, conn);
    EXPECT_EQ(tool({"get-key", notebook_, "47"}).out, QString());  // nothing stored

    QFile f(notebook_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("cli-S3cret"));

    // Copied to another user: the value stays unreadable, the error says so and shows nothing.
    const ToolRun other = tool({"get-key", notebook_, "49", "--reveal"}, "other");
    EXPECT_EQ(other.code, 1);
    EXPECT_FALSE(other.out.contains("S3cret"));
    EXPECT_FALSE(other.err.contains("S3cret"));
    EXPECT_TRUE(other.err.contains(QStringLiteral("无法读取"))) << other.err.toStdString();
}

// An encrypted notebook's password is typed at the terminal prompt, or comes from
// TOME_PASSWORD, for the key commands and the notebook commands alike.
TEST_F(KeyCommandsTest, EncryptedNotebooksAskOnTheTerminalOrTakeTheEnvironment) {
    const QString locked = dir_.filePath("locked.mdb");
    notebook_maker::NotebookOptions options;
    options.password = QStringLiteral("密码");
    notebook_maker::MakeNotebook(locked, options);
    const std::string exe = SCRIVORA_NOTEBOOK_EXECUTABLE, file = locked.toStdString();

    tome_cli::test::ToolRun r = tome_cli::test::RunOnTerminal(exe, {"get-key", file, "3"}, {"密码"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Scrivora 笔记本"), std::string::npos) << r.out;
    // The notebook and its attachment store, asked once each.
    r = tome_cli::test::RunOnTerminal(exe, {"attachments", file}, {"密码", "密码"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("密码"), std::string::npos) << "the password was echoed: " << r.out;
    r = tome_cli::test::RunOnTerminal(exe, {"attachments", file}, {"wrong", "wrong"});
    EXPECT_EQ(r.status, 1) << r.out;

    qputenv("TOME_PASSWORD", QStringLiteral("密码").toUtf8());
    const ToolRun fromEnv = tool({"get-key", locked, "3"});
    qunsetenv("TOME_PASSWORD");
    EXPECT_EQ(fromEnv.out, QStringLiteral("Scrivora 笔记本"));
    EXPECT_EQ(tool({"get-key", locked, "3"}).code, 1);  // no terminal, nothing given
}
