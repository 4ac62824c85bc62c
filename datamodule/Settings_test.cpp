/*
 * Runs the settings code against a freshly made notebook file. The fixture points one table object
 * at the configuration table and gives the settings a secret store in a temporary folder, so the
 * user's own keys are not touched. Tests write through the settings or put rows in directly, then
 * compare the plain reading with the stored text. Several also check that the table is closed
 * afterwards, since the helpers and the settings share it and each opens it anew.
 */
#include "datamodule/Settings.h"

#include <QDir>

#include "app/MainWindowTestFixture.h"
#include "platform/ui/SecretStore.h"

namespace {

class SettingsTest : public MainWindowTest {
  protected:
    // The base class goes first because the notebook is made in the folder it provides.
    void SetUp() override {
        MainWindowTest::SetUp();
        notebook_maker::NotebookOptions o;
        // The folder is only named here; the export test expects that it does not exist yet.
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
    // The value field of a row as stored, bypassing the settings code.
    void putStored(int key, const std::string& value) {
        ini_.Open();
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(ini_.Locate("autoid", key, 0));
        ini_.Edit();
        ini_.FieldByName("fvalue")->SetAsString(value);
        ini_.Post();
        ini_.Close();
    }
    QString path_;
    tome::TTomeTable ini_;
    // Members are built in this order: the key folder before the store that uses its path, and
    // table and store before the settings that refer to them.
    QTemporaryDir keys_;
    ui::SecretStore secrets_{keys_.path()};
    TSettings settings_{ini_, &secrets_};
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

    // Counting rows before and after shows that writing to the missing key 999 adds nothing.
    ini_.Open();
    const int rows = ini_.RecordCount();
    ini_.Close();
    settings_.WriteSetting(999, QStringLiteral("x"));
    ini_.Open();
    EXPECT_EQ(ini_.RecordCount(), rows);
    ini_.Close();
    // A write without a matching row is silent as well: no message was shown.
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(SettingsTest, IconIndexForExtension) {
    // "docx" occurs only in this row and gives 21, while "doc" occurs here and in "mdoc" below, so
    // the later row gives 22.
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
    // The match is found, but its value cannot be read as a number, so the error reaches the
    // caller.
    addRow(202, "odd", "not a number");
    EXPECT_THROW(settings_.IconIndexForExtension(".odd"), std::exception);
}

TEST_F(SettingsTest, ExportFolderGetsItsSlashAndIsCreated) {
    EXPECT_FALSE(QDir(folder_ + "export").exists());
    EXPECT_EQ(settings_.ExportFolder(), folder_ + "export/");
    EXPECT_TRUE(QDir(folder_ + "export").exists());
    // The stored value now ends with a slash already, and no second one may be added.
    settings_.WriteSetting(8, folder_ + "export/");
    EXPECT_EQ(settings_.ExportFolder(), folder_ + "export/");
    // The parent "no/such" is missing, and only the last level would be created.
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

TEST_F(SettingsTest, ConnectionPasswordsAreStoredSealedAndReadPlain) {
    const QString password = QStringLiteral("Pw-7d1f9e");
    const QString conn = "Provider=SQLOLEDB.1;Password=" + password + ";User ID=sa;Data Source=db1";
    for (int key : {47, 49, 50}) {
        SCOPED_TRACE(key);
        // Key 47 holds a bare password, the other two a whole connection string with the password
        // inside.
        ASSERT_TRUE(settings_.WriteSetting(key, key == 47 ? password : conn));
        const QString stored = settings_.ReadStored(QString::number(key));
        EXPECT_TRUE(ui::SecretStore::isProtected(stored));
        EXPECT_FALSE(stored.contains(password));
        EXPECT_EQ(settings_.ReadSetting(key), key == 47 ? password : conn);
    }
    // Other keys stay plain; an empty password stays empty.
    settings_.WriteSetting(46, QStringLiteral("scott"));
    EXPECT_EQ(settings_.ReadStored("46"), QStringLiteral("scott"));
    settings_.WriteSetting(48, QString());
    settings_.WriteSetting(47, QString());
    EXPECT_EQ(settings_.ReadStored("47"), QString());
    EXPECT_EQ(settings_.ReadSetting(47), QString());

    // Without this check, a file that could not be read would pass the next line too.
    EXPECT_FALSE(fileBytes(path_).isEmpty());
    EXPECT_FALSE(fileBytes(path_).contains(password.toLatin1()));
    EXPECT_TRUE(QFileInfo(secrets_.keyFilePath()).exists());
    // The mask covers the group and other permission bits, so only the owner may have access to
    // the key file.
    EXPECT_EQ(QFileInfo(secrets_.keyFilePath()).permissions() & 0x0077, QFileDevice::Permissions{});
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(SettingsTest, PlainValuesOfOlderNotebooksAreReadAndSealedOnTheNextWrite) {
    // Put in directly, because WriteSetting would seal it.
    putStored(49, "Password=old-plain-1;Data Source=x");
    EXPECT_EQ(settings_.ReadSetting(49), QStringLiteral("Password=old-plain-1;Data Source=x"));
    settings_.WriteSetting(49, settings_.ReadSetting(49));
    EXPECT_TRUE(ui::SecretStore::isProtected(settings_.ReadStored("49")));
    EXPECT_EQ(settings_.ReadSetting(49), QStringLiteral("Password=old-plain-1;Data Source=x"));
}

TEST_F(SettingsTest, AnotherUsersSealedPasswordGivesAClearError) {
    settings_.WriteSetting(50, QStringLiteral("Password=theirs-42"));
    QTemporaryDir otherKeys;
    // A second store with its own key folder stands for another user on the same notebook.
    ui::SecretStore other(otherKeys.path());
    TSettings elsewhere(ini_, &other);
    try {
        elsewhere.ReadSetting(50);
        // Reached only if the read above did not throw.
        ADD_FAILURE() << "no error";
    } catch (const TSettings::ESecretUnreadable& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(TSettings::kSecretUnreadable));
    }
    // The stored text is read and the table closed before unsealing is tried, so a failure there
    // leaves nothing open.
    EXPECT_FALSE(ini_.Active());
    // The user writes it again: it is sealed under the new key and reads back.
    elsewhere.WriteSetting(50, QStringLiteral("Password=mine-43"));
    EXPECT_EQ(elsewhere.ReadSetting(50), QStringLiteral("Password=mine-43"));
    // A damaged sealed value is unreadable too.
    putStored(50, std::string(ui::SecretStore::kPrefix) + "AAAA");
    EXPECT_THROW(settings_.ReadSetting(50), TSettings::ESecretUnreadable);
}

TEST_F(SettingsTest, ASealedValueTooLongForTheFieldIsRefusedWhole) {
    settings_.WriteSetting(49, QStringLiteral("Password=short"));
    // 909 characters before sealing, already more than the field takes.
    const QString longValue = "Password=" + QString(900, QLatin1Char('x'));
    prompts.acknowledge();
    EXPECT_FALSE(settings_.WriteSetting(49, longValue));
    EXPECT_EQ(prompts.last().text, QString::fromUtf8(TSettings::kSecretTooLong));
    // The refused write must leave the earlier value readable.
    EXPECT_EQ(settings_.ReadSetting(49), QStringLiteral("Password=short"));
}
