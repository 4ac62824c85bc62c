/*
 * Runs ChooseProgramFolder() on an install folder and a user folder inside the fixture's temporary
 * folder. The tests pass their own answer for writability, so no file permissions are changed and
 * the result does not depend on the account that runs them. One case goes on to open the notebook
 * of the first start in the main window.
 */
#include "app/FirstStart.h"

#include <QFile>

#include "app/MainWindowTestFixture.h"

class FirstStartTest : public MainWindowTest {
  protected:
    void SetUp() override {
        // The base sets folder_, which ends in a slash and on which both paths are built. user_ is
        // not created here, so a test can tell whether the call made it.
        MainWindowTest::SetUp();
        install_ = folder_ + "install";
        user_ = folder_ + "home/.local/share/scrivora";
        ASSERT_TRUE(QDir().mkpath(install_));
        writeFile(install_ + "/sqlserver.txt", "select\r\nupdate\r\n");
        writeFile(install_ + "/oracle.txt", "varchar2\r\n");
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString choose(bool installWritable) {
        return ChooseProgramFolder(install_, user_,
                                   [installWritable](const QString&) { return installWritable; });
    }
    QString install_;
    QString user_;
};

TEST_F(FirstStartTest, AWritableProgramFolderStaysAsItIs) {
    EXPECT_EQ(choose(true), install_);
    EXPECT_FALSE(QFileInfo::exists(user_));
    EXPECT_FALSE(QFileInfo::exists(install_ + "/data.lic"));  // nothing is made beside the program
}

TEST_F(FirstStartTest, AnInstallTheUserCannotWriteToUsesTheUsersDataFolder) {
    ASSERT_EQ(choose(false), user_);
    for (const char* name : {"sqlserver.txt", "oracle.txt", "data.lic", "notebook.mdb", "notebook.xdb"})
        EXPECT_TRUE(QFileInfo::exists(user_ + '/' + name)) << name;
    EXPECT_EQ(fileBytes(user_ + "/sqlserver.txt"), "select\r\nupdate\r\n");
    EXPECT_EQ(fileBytes(user_ + QStringLiteral("/默认数据库.ini")), "notebook.mdb\r\n");

    // The next start keeps what the user changed.
    writeFile(user_ + "/sqlserver.txt", "my words\r\n");
    // Compared byte for byte below, so a second start that made the notebook anew would show.
    const QByteArray notebookBytes = fileBytes(user_ + "/notebook.mdb");
    ASSERT_EQ(choose(false), user_);
    EXPECT_EQ(fileBytes(user_ + "/sqlserver.txt"), "my words\r\n");
    EXPECT_EQ(fileBytes(user_ + "/notebook.mdb"), notebookBytes);

    // The program opens straight into the notebook made there.
    ui::ProgramFolder::setPath(user_);
    start();
    window_->ChooseDatabase(true);
    EXPECT_TRUE(dm_->ttTree.Active());
    EXPECT_EQ(dm_->databaseFileName, user_ + "/notebook.mdb");
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(FirstStartTest, AUserFolderThatCannotBeMadeIsReportedOnce) {
    // A plain file called "home" makes mkpath fail for home/.local/share/scrivora.
    writeFile(folder_ + "home", "a file where the folder should be");
    // Queued beforehand, because the error box is answered inside choose().
    prompts.acknowledge();
    EXPECT_EQ(choose(false), user_);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::Error);
    EXPECT_TRUE(prompts.last().text.contains(user_)) << prompts.last().text.toStdString();
}
