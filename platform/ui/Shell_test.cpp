/*
 * Checks how targets become addresses for the desktop, how a recording shell stands in for the
 * real one, and how the program and temporary folders can be replaced. The replaced settings are
 * process-wide, so the tests put the defaults back before they end.
 */
#include "platform/ui/DesktopShell.h"
#include "platform/ui/ProgramFolder.h"
#include "platform/ui/RecordingShell.h"
#include "platform/ui/TempFolder.h"
#include "platform/ui/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(DesktopShell, TurnsTargetsIntoAddressesTheDesktopOpens) {
    QTemporaryDir dir;
    const QString spaced = dir.filePath(QStringLiteral("a b.txt"));
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(spaced).open(QIODevice::WriteOnly);
    struct Case {
        QString target;
        QUrl url;
    } cases[] = {
        {QStringLiteral("http://www.example.com/a?b=1"),
         QUrl(QStringLiteral("http://www.example.com/a?b=1"))},
        {QStringLiteral("www.example.com"), QUrl(QStringLiteral("http://www.example.com"))},
        {QStringLiteral("mailto:someone@example.com"), QUrl(QStringLiteral("mailto:someone@example.com"))},
        {spaced, QUrl::fromLocalFile(spaced)},
        {QStringLiteral("/no/such/file.doc"), QUrl::fromLocalFile(QStringLiteral("/no/such/file.doc"))},
        {QStringLiteral("  ") + spaced, QUrl::fromLocalFile(spaced)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        EXPECT_EQ(DesktopShell::urlFor(c.target), c.url);
    }
    EXPECT_FALSE(DesktopShell::urlFor(QString()).isValid());
    EXPECT_FALSE(DesktopShell().open(QStringLiteral("   "))) << "nothing to open is refused";
}

TEST(Shell, TestsReplaceTheDesktopShell) {
    // Kept to check at the end that the very same object is back in use.
    Shell& desktop = Shell::instance();
    EXPECT_NE(dynamic_cast<DesktopShell*>(&desktop), nullptr);
    {
        RecordingShell recording;
        recording.setResult(false);
        // Destroyed before recording, so the program does not keep a pointer to a dead shell.
        ScopedShell installed(recording);
        EXPECT_FALSE(Shell::instance().open(QStringLiteral("/tmp/x.doc")));
        EXPECT_EQ(recording.opened(), QStringList{QStringLiteral("/tmp/x.doc")});
    }
    EXPECT_EQ(&Shell::instance(), &desktop);
}

TEST(ProgramFolder, IsTheExecutablesFolderWithASlashUnlessReplaced) {
    // Qt needs an application object before applicationDirPath() can answer.
    ensureTestApplication();
    EXPECT_EQ(ProgramFolder::path(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    ProgramFolder::setPath(QStringLiteral("/opt/scrivora"));
    EXPECT_EQ(ProgramFolder::path(), QStringLiteral("/opt/scrivora/"));
    // An empty path brings the default back instead of being taken as a folder.
    ProgramFolder::setPath(QString());
    EXPECT_EQ(ProgramFolder::path(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

TEST(TempFolder, IsTheSystemsTemporaryFolderWithASlashUnlessReplaced) {
    EXPECT_EQ(TempFolder::path(), QDir::tempPath() + QLatin1Char('/'));
    // This path already ends in a slash and comes back unchanged, whereas "/opt/scrivora" in the
    // test above gains one.
    TempFolder::setPath(QStringLiteral("/var/tmp/t/"));
    EXPECT_EQ(TempFolder::path(), QStringLiteral("/var/tmp/t/"));
    TempFolder::setPath(QString());
    EXPECT_EQ(TempFolder::path(), QDir::tempPath() + QLatin1Char('/'));
}

}  // namespace
}  // namespace ui
