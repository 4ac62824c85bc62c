/*
 * Drives the maintenance commands through the main window fixture and checks what the user and the
 * disk get to see. Answers to prompts are queued before the action that asks for them; afterwards
 * the recorded prompts, the memo lines and the bytes of the files are compared. Restarts within a
 * test show that a change reached the file and not just the open tables.
 */
#include "maintenance/Maintenance.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "app/MainWindowTestFixture.h"
#include "maintenance/TfrmChangePWD.h"

namespace {

class MaintenanceTest : public MainWindowTest {
  protected:
    // Runs the password form with the three texts.
    void changePassword(const QString& current, const QString& next) {
        // The form is filled in and its handler called directly, without exec(), so no modal loop
        // waits for a user.
        TfrmChangePWD form(*dm_, window_->settings());
        form.edt0->setText(current);
        form.edt1->setText(next);
        form.edt2->setText(next);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(form.btnOK->isEnabled());
        // Queued ahead of the click because btnOKClick shows a message whether it succeeds or
        // fails.
        prompts.acknowledge();
        form.btnOKClick();
    }
    // Moves the tree's cursor to the node as a side effect, so a later rename applies to that
    // record.
    QString title(int prId) {
        tree().Locate("pr_id", prId, 0);
        return ui::Text936::decode(tree().FieldByName("pr_name")->AsString());
    }
    // Edits whichever record is current, so the caller has to select the node first.
    void rename(const QString& text) {
        tree().Edit();
        tree().FieldByName("pr_name")->SetAsString(ui::Text936::encode(text));
        tree().Post();
    }
};

}  // namespace

TEST_F(MaintenanceTest, OkIsEnabledExactlyWhenTheNewPasswordsAgree) {
    openSample();
    TfrmChangePWD form(*dm_, window_->settings());
    // Two empty fields count as equal, which is what allows a password to be removed.
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.edt1->setText("a");
    EXPECT_FALSE(form.btnOK->isEnabled());
    form.edt2->setText("a");
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.edt2->setText("b");
    EXPECT_FALSE(form.btnOK->isEnabled());
    EXPECT_EQ(form.edt0->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.btnOK->text(), QStringLiteral("确定(&O)"));
}

TEST_F(MaintenanceTest, SetChangeAndRemoveThePasswordWhileTheNotebookStaysOpen) {
    openSample();
    const QString path = folder_ + "n.mdb";
    const int node = nodeId(QStringLiteral("大纲标题"));

    // The sample notebook has no password yet, so the current one is given as empty.
    changePassword("", "pw1");
    EXPECT_EQ(prompts.last().text, QStringLiteral("数据库更改成功！"));
    // The open tables go on with the rewritten, now encrypted file.
    selectNode(node);
    rename(QStringLiteral("加密后改名"));
    EXPECT_EQ(title(node), QStringLiteral("加密后改名"));

    // A wrong current password changes nothing.
    const QByteArray before = fileBytes(path);
    changePassword("wrong", "pw2");
    EXPECT_EQ(prompts.last().text, QStringLiteral("更改数据库密码失败，密码未更改！"));
    EXPECT_EQ(fileBytes(path), before);

    // Succeeding right after the failed attempt shows that a wrong password does not leave the
    // connection unusable.
    changePassword("pw1", "pw2");
    EXPECT_EQ(prompts.last().text, QStringLiteral("数据库更改成功！"));
    // Must be queued before the restart, since opening the encrypted notebook asks for the
    // password during start-up.
    prompts.answerText("pw2");
    restart();
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::Password);
    EXPECT_EQ(title(node), QStringLiteral("加密后改名"));

    // Empty new passwords remove the password: the next start asks nothing.
    changePassword("pw2", "");
    // Drops the prompts recorded so far, among them the message of the password change, so that
    // asked() holds only what the restart brings up.
    prompts.clear();
    restart();
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_TRUE(dm_->ttTree.Active());
}

TEST_F(MaintenanceTest, CompactionWithABackupToAnExistingNameStillCompacts) {
    TfrmMain& w = openSample();
    const QString db = folder_ + "n.mdb";
    const QString backup = folder_ + "old.mdb";
    {
        // The inner scope closes the file, so its contents are on disk before the command tries to
        // copy over it.
        QFile f(backup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // The answers follow the order of the prompts: first the backup question, then the file
    // dialog.
    prompts.answerYes().answerFile(backup);
    w.menus().action("menu_compact")->trigger();
    EXPECT_EQ(prompts.asked()[0].text,
              QStringLiteral("在压缩和修复之前是否生成先备份文件(确保数据不丢失)？"));
    EXPECT_EQ(prompts.asked()[0].defaultValue, QStringLiteral("No"));
    EXPECT_EQ(prompts.asked()[1].file.fileName, QStringLiteral("n.mdb"));
    EXPECT_EQ(prompts.asked()[1].file.defaultExt, QStringLiteral("mdb"));
    EXPECT_TRUE(prompts.asked()[1].file.overwritePrompt);
    const QStringList lines = memo().split('\n');
    ASSERT_GE(lines.size(), 4) << memo().toStdString();
    EXPECT_TRUE(lines[0].startsWith(db + "->" + backup + QStringLiteral("复制失败！")))
        << lines[0].toStdString();
    EXPECT_FALSE(lines[1].isEmpty());  // the reason
    EXPECT_TRUE(memo().contains(db + QStringLiteral("压缩和修复成功。")));
    // The store is copied although the notebook's copy failed: "old.xdb" is derived from the
    // chosen name and does not exist yet.
    EXPECT_TRUE(
        memo().contains(folder_ + "n.xdb" + "->" + folder_ + "old.xdb" + QStringLiteral(" 复制成功。")));
    EXPECT_TRUE(memo().contains(folder_ + "n.xdb" + QStringLiteral("压缩和修复成功。")));
    EXPECT_EQ(fileBytes(backup), QByteArray("keep me"));
    EXPECT_EQ(w.resultsHeight(), 200);
    // The notebook goes on working on the compacted file.
    rename(QStringLiteral("压缩后"));
    EXPECT_EQ(title(currentId()), QStringLiteral("压缩后"));
}

TEST_F(MaintenanceTest, CompactionOfANotebookWithoutStoreAndWithoutBackup) {
    notebook_maker::NotebookOptions o = sampleOptions();
    // Without a store, the copy and the compaction of the notebook are the only steps, so the
    // whole memo text can be compared below.
    o.attachmentStore = false;
    makeNotebook("bare.mdb", o);
    writeDefaultIni("bare.mdb");
    TfrmMain& w = start();
    w.ChooseDatabase(true);
    const QString backup = folder_ + "b1.mdb";
    prompts.answerYes().answerFile(backup);
    w.maintenance().Compact(true);
    EXPECT_EQ(memo(), folder_ + "bare.mdb->" + backup + QStringLiteral(" 复制成功。\n") + folder_ +
                          "bare.mdb" + QStringLiteral("压缩和修复成功。"));
    EXPECT_TRUE(QFileInfo::exists(backup));
    // Declining the backup brings up no file dialog, so no file answer is queued this time.
    prompts.answerNo();
    w.maintenance().Compact(true);
    EXPECT_TRUE(memo().endsWith(folder_ + "bare.mdb" + QStringLiteral("压缩和修复成功。")));
}

TEST_F(MaintenanceTest, DefaultDatabaseFile) {
    TfrmMain& w = start();
    const QString other = makeNotebook("other.mdb");
    // Answers the file dialog that ChooseDatabase opens, making other.mdb the current notebook.
    prompts.answerFile(other);
    w.ChooseDatabase(true);
    const QString ini = folder_ + QString::fromUtf8(notebook::schema::kDefaultDatabaseFile);
    prompts.answerNo();
    w.menus().action("menu_default_db")->trigger();
    EXPECT_EQ(prompts.last().text, QStringLiteral("是否要设置当前数据库为 other.mdb?"));
    EXPECT_EQ(prompts.last().defaultValue, QStringLiteral("No"));
    // Answering No returns before the file is created, so nothing may exist here.
    EXPECT_FALSE(QFileInfo::exists(ini));
    prompts.answerYes();
    w.maintenance().SetDefaultDatabase();
    // The name without its folder plus CR LF makes 11 bytes.
    EXPECT_EQ(fileBytes(ini), QByteArray("other.mdb\r\n"));
    // The next start opens it without a dialog.
    restart();
    EXPECT_EQ(dm_->databaseFileName, other);
}
