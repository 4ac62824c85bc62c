#include "datamodule/Settings.h"

#include <QDir>

#include "app/MainWindowTestFixture.h"

namespace {

class SettingsTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        notebook_maker::NotebookOptions o;
        o.exportFolder = folder_ + "export";
        path_ = makeNotebook("s.mdb", o);
        ini_.SetDatabaseName(Tdm::LocalPath(path_));
        ini_.SetTableName("y_ini");
    }
    // Appends a configuration row, as another notebook may have it.
    void addRow(int key, const char* description, const char* value) {
        ini_.Open();
        ini_.Append();
        ini_.FieldByName("autoid")->SetAsInteger(key);
        ini_.FieldByName("fdesc")->SetAsString(description);
        ini_.FieldByName("fvalue")->SetAsString(value);
        ini_.Post();
        ini_.Close();
    }
    QString path_;
    tome::TTomeTable ini_;
    TSettings settings_{ini_};
};

}  // namespace

TEST_F(SettingsTest, ReadAndWriteExistingRowsOnly) {
    EXPECT_EQ(settings_.ReadSetting(3), QStringLiteral("Scrivora 笔记本"));
    EXPECT_FALSE(ini_.Active());
    EXPECT_EQ(settings_.ReadSetting(999), QString());
    EXPECT_FALSE(ini_.Active());

    settings_.WriteSetting("10", QStringLiteral("321"));
    EXPECT_EQ(settings_.ReadSetting("10"), QStringLiteral("321"));
    settings_.WriteSetting(11, QStringLiteral("5,oracle*"));
    EXPECT_EQ(settings_.ReadSetting(11), QStringLiteral("5,oracle*"));

    ini_.Open();
    const int rows = ini_.RecordCount();
    ini_.Close();
    settings_.WriteSetting(999, QStringLiteral("x"));
    ini_.Open();
    EXPECT_EQ(ini_.RecordCount(), rows);
    ini_.Close();
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(SettingsTest, IconIndexForExtension) {
    addRow(200, "doc,docx", "21");
    addRow(201, "mdoc", "22");
    struct Case {
        const char* extension;
        int index;
    };
    // Made rows list doc (index 0) before the two added ones; the last match wins.
    for (const Case& c :
         {Case{".DOC", 22}, Case{".docx", 21}, Case{".pdf", 6}, Case{"", 10}, Case{".zzz", 10}}) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(settings_.IconIndexForExtension(QString::fromLatin1(c.extension)), c.index);
    }
    EXPECT_FALSE(ini_.Active());
    addRow(202, "odd", "not a number");
    EXPECT_THROW(settings_.IconIndexForExtension(".odd"), std::exception);
}

TEST_F(SettingsTest, ExportFolderGetsItsSlashAndIsCreated) {
    EXPECT_FALSE(QDir(folder_ + "export").exists());
    EXPECT_EQ(settings_.ExportFolder(), folder_ + "export/");
    EXPECT_TRUE(QDir(folder_ + "export").exists());
    settings_.WriteSetting(8, folder_ + "export/");
    EXPECT_EQ(settings_.ExportFolder(), folder_ + "export/");
    settings_.WriteSetting(8, folder_ + "no/such/deep");
    EXPECT_THROW(settings_.ExportFolder(), std::exception);
}

TEST_F(SettingsTest, RefreshKeepingPositionReturnsToTheRecord) {
    ini_.Open();
    ASSERT_TRUE(ini_.Locate("autoid", 8, 0));
    TSettings::RefreshKeepingPosition(ini_);
    EXPECT_TRUE(ini_.Active());
    EXPECT_EQ(ini_.FieldByName("autoid")->AsInteger(), 8);
    ini_.Close();
    TSettings::RefreshKeepingPosition(ini_);  // closed: nothing happens
    EXPECT_FALSE(ini_.Active());
}
