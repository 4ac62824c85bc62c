/*
 * Checks sealing and opening of secrets with real key files. The stores work in subfolders of a
 * temporary directory that goes away with the fixture, so the user's own key is not touched. The
 * last test looks at the default folder's path without building a store there.
 */
#include "platform/ui/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

namespace ui {
namespace {

class SecretStoreTest : public ::testing::Test {
  protected:
    // Gives just the path; creating the folder is left to the store or the test.
    QString folder(const QString& name) const {
        return dir_.path() + QLatin1Char('/') + name + QLatin1Char('/');
    }
    QTemporaryDir dir_;
};

TEST_F(SecretStoreTest, ProtectedValuesOpenAgainAndCarryNoPlainText) {
    SecretStore store(folder(QStringLiteral("a")));
    const QString values[] = {QString(), QStringLiteral("tiger"),
                              QStringLiteral("Provider=SQLOLEDB.1;Password=秘密;User ID=sa"),
                              QString(5000, QChar('x'))};
    for (const QString& plain : values) {
        const QString sealed = store.protect(plain);
        EXPECT_TRUE(SecretStore::isProtected(sealed));
        // The size guard is needed because an empty string counts as contained in any text, which
        // would fail the first value.
        EXPECT_FALSE(plain.size() > 3 && sealed.contains(plain));
        for (QChar c : sealed)
            EXPECT_LT(c.unicode(), 0x80) << "sealed text must be ASCII";
        EXPECT_EQ(store.unprotect(sealed), plain);
    }
    // A fresh nonce each time: the same secret never gives the same text twice.
    EXPECT_NE(store.protect(QStringLiteral("tiger")), store.protect(QStringLiteral("tiger")));
    EXPECT_FALSE(SecretStore::isProtected(QStringLiteral("tiger")));
}

TEST_F(SecretStoreTest, KeyFileIsCreatedPrivateInMissingFoldersAndReused) {
    const QString where = folder(QStringLiteral("x/y/scrivora"));
    QString sealed;
    {
        SecretStore store(where);
        // Building the store touches no file; the key appears with the first protect().
        EXPECT_FALSE(QFile::exists(store.keyFilePath()));
        sealed = store.protect(QStringLiteral("pw"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(store.keyFilePath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, static_cast<off_t>(SecretStore::kKeySize));
        ASSERT_EQ(::stat(QFile::encodeName(where).constData(), &st), 0);
        // 0077 masks the group and other bits, so a mode of 0700 leaves 0.
        EXPECT_EQ(st.st_mode & 0077, 0u) << "the key folder is the user's own";
    }
    EXPECT_EQ(QDir(where).entryList(QDir::Files).size(), 1) << "no temporary key file left behind";
    // A new store has no cached key, so opening the value proves that the key on disk is the one
    // used before.
    SecretStore again(where);
    EXPECT_EQ(again.unprotect(sealed), QStringLiteral("pw"));
}

TEST_F(SecretStoreTest, AlteredDamagedOrForeignValuesFailClearly) {
    SecretStore mine(folder(QStringLiteral("mine")));
    SecretStore theirs(folder(QStringLiteral("theirs")));
    const QString sealed = mine.protect(QStringLiteral("secret password"));
    const qsizetype body = qsizetype(std::strlen(SecretStore::kPrefix));

    QString flipped = sealed;
    // Base64 character 20 begins the group for bytes 15 to 17. The nonce takes bytes 0 to 11, so
    // this hits the ciphertext. Choosing between A and B guarantees a real change.
    flipped[body + 20] = flipped[body + 20] == QChar('A') ? QChar('B') : QChar('A');
    // The cut value keeps 42 of its 43 bytes and passes the length check, so the tag rejects it.
    // Eight characters decode to 6 bytes, below the minimum of 28.
    const QString cases[] = {
        flipped,                                    // one ciphertext character changed
        sealed.left(sealed.size() - 4),             // cut short
        sealed.left(body + 8),                      // shorter than nonce and tag
        QLatin1String(SecretStore::kPrefix) + "*",  // not base64
        QStringLiteral("secret password"),          // a plain value
    };
    for (const QString& c : cases) {
        SCOPED_TRACE(c.toStdString());
        EXPECT_THROW(mine.unprotect(c), SecretError);
    }
    // This store creates its own key on this call, and the tag does not match under it.
    EXPECT_THROW(theirs.unprotect(sealed), SecretError);
}

TEST_F(SecretStoreTest, DamagedKeyFileFailsInsteadOfBeingReplaced) {
    const QString where = folder(QStringLiteral("k"));
    QDir().mkpath(where);
    QFile key(where + QStringLiteral("secret.key"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("short");
    key.close();
    SecretStore store(where);
    // The file has 5 bytes instead of 32, which throws rather than counting as missing, so no new
    // key is made.
    EXPECT_THROW(store.protect(QStringLiteral("pw")), SecretError);
    EXPECT_EQ(QFileInfo(key.fileName()).size(), 5) << "the user's key file is left as it was";
}

TEST(SecretStoreDefault, FolderIsScrivoraUnderTheUsersConfigFolder) {
    const QString f = SecretStore::defaultFolder();
    EXPECT_TRUE(f.endsWith(QStringLiteral("/scrivora/")));
    EXPECT_TRUE(QDir::isAbsolutePath(f));
}

}  // namespace
}  // namespace ui
