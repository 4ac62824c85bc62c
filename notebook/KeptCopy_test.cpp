/*
 * Checks how kept copies are named and that one never replaces another. The clock is fixed, so
 * names can be compared in full and several copies fall within the same second.
 */
#include "notebook/KeptCopy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "datamodule/Clock.h"

namespace {

class KeptCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TClock::setSource([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    }
    // The source is set through a static call, so the fixed time must not be left behind for other
    // tests.
    void TearDown() override { TClock::setSource({}); }
    QTemporaryDir dir_;
};

// Percent signs in either name must survive the formatting. Each reserved sign in a column becomes
// one underscore, so "../up/c:*" turns into ".._up_c__" and cannot lead out of the notebook's
// folder.
TEST_F(KeptCopyTest, TheFileIsNamedAfterNotebookNodeColumnAndTimeInTheNotebooksFolder) {
    struct Case {
        const char* notebook;
        const char* column;
        const char* name;
    } cases[] = {
        {"n.mdb", "oracle", "n_7_oracle_20240305-140709.bin"},
        {"a%1b%2.mdb", "oracle", "a%1b%2_7_oracle_20240305-140709.bin"},
        {"n.mdb", "../up/c:*", "n_7_.._up_c___20240305-140709.bin"},
        {"n.mdb", "%1", "n_7_%1_20240305-140709.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notebook);
        const QString notebook = dir_.filePath(QString::fromUtf8(c.notebook));
        const QString path = kept_copy::PathFor(notebook, 7, QString::fromUtf8(c.column));
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir_.path()).absolutePath());
        EXPECT_EQ(QFileInfo(path).fileName().toStdString(), c.name);
    }
}

// The first copy has no number and the next ones get -2 and -3, since the search for a free name
// starts at 2.
TEST_F(KeptCopyTest, CopiesWithinOneSecondGetNamesOfTheirOwn) {
    const QString notebook = dir_.filePath(QStringLiteral("n.mdb"));
    QString error;
    QStringList paths;
    for (const char* bytes : {"first", "second", "third"})
        paths << kept_copy::Write(notebook, 3, QStringLiteral("oracle"), QByteArray(bytes), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(paths, QStringList({dir_.filePath(QStringLiteral("n_3_oracle_20240305-140709.bin")),
                                  dir_.filePath(QStringLiteral("n_3_oracle_20240305-140709-2.bin")),
                                  dir_.filePath(QStringLiteral("n_3_oracle_20240305-140709-3.bin"))}));
    // Reading the middle file back shows that the third write left it alone.
    QFile second(paths.value(1));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), QByteArray("second"));
}

}  // namespace
