// What a rebuild (compaction, password change) leaves to the tables open on the file.
#include "engine/TomeRebuild.h"

#include "engine/TomeComponentTestFixture.h"

using namespace tome;
using namespace tome::test;
using namespace dataset;

namespace {

class TomeRebuildTest : public ComponentTest {
  protected:
    void TearDown() override {
        SetFolderSync({});
        ComponentTest::TearDown();
    }
};

}  // namespace

TEST_F(TomeRebuildTest, AFailingFolderFlushAfterTheRenameDoesNotUndoThePasswordChange) {
    const std::string p = makeNotes("flush.tdb", "Blowfish", "old");
    TTomeDatabase db;
    db.SetDatabaseName("xy_db");
    db.SetFileName(p);
    db.SetDatabasePassword("old");
    db.Open();
    TTomeTable t;
    t.SetDatabaseName(p);
    t.SetTableName("notes");
    t.SetDatabasePassword("old");
    t.Open();
    addNote(t, 1, "x", "before");

    int flushes = 0;
    SetFolderSync([&](const std::string&) {
        ++flushes;
        DatabaseError("Cannot write file folder");
    });
    EXPECT_TRUE(db.ChangePassword("new", true));
    EXPECT_EQ(flushes, 1);
    EXPECT_TRUE(db.AccessGranted());
    // The open table goes on under the new password.
    addNote(t, 2, "x", "after");
    t.Close();
    SetFolderSync({});

    TTomeDatabase check;
    check.SetDatabaseName("check");
    check.SetFileName(p);
    check.SetDatabasePassword("new");
    check.Open();
    scriptPrompt({"new"});
    EXPECT_EQ(column(*openTable(p), "name"), (std::vector<std::string>{"before", "after"}));
}
