// What a rebuild (compaction, password change) leaves to the tables open on the file:
// each stays on the row it was on, and the outcome does not depend on the last flush.
#include "engine/TomeRebuild.h"

#include "engine/TomeComponentTestFixture.h"
#include "platform/dataset/DataSource.h"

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

    static void moveTo(TTomeTable& t, const std::string& name) {
        ASSERT_TRUE(t.Locate("name", TValue(name), 0)) << name;
    }
};

}  // namespace

TEST_F(TomeRebuildTest, OpenTablesStayOnTheirRowsWithTheirFiltersAndRanges) {
    const std::string p = makeNotes();
    {
        // Rows n0..n11, two per pr_id; the first two are deleted so that every slot moves.
        auto t = openTable(p);
        for (int i = 0; i < 12; ++i)
            addNote(*t, i / 2, i % 2 ? "java2" : "delphi", "n" + std::to_string(i),
                    "body" + std::to_string(i));
        t->First();
        t->Delete();
        t->Delete();
    }
    TTomeDatabase db;
    db.SetDatabaseName("xx");
    db.SetFileName(p);
    db.Open();

    auto master = openTable(p);
    moveTo(*master, "n9");
    // A range of the pr_id index (n8, n9), on the second of the two equal keys.
    auto detail = openTable(p, "notes", "by_pr");
    TDataSource source(master.get());
    detail->SetMasterFields("pr_id");
    detail->SetMasterSource(&source);
    moveTo(*detail, "n9");
    auto filtered = openTable(p);
    filtered->SetFilter("lang_type = 'java2'");
    filtered->SetFiltered(true);
    moveTo(*filtered, "n7");
    // A table of the rebuilding database object itself.
    TTomeTable own;
    own.SetDatabaseName("xx");
    own.SetTableName("notes");
    own.SetIndexName("by_pr");
    own.Open();
    moveTo(own, "n5");

    for (const auto& [what, rebuild] : rebuildsOf(db)) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(rebuild());
        EXPECT_EQ(master->FieldByName("name")->AsString(), "n9");
        EXPECT_EQ(detail->FieldByName("name")->AsString(), "n9");
        EXPECT_EQ(detail->RecordCount(), 2);
        EXPECT_EQ(filtered->FieldByName("name")->AsString(), "n7");
        EXPECT_EQ(filtered->FieldByName("body")->AsString(), "body7");
        EXPECT_EQ(filtered->RecordCount(), 5);
        EXPECT_EQ(own.FieldByName("name")->AsString(), "n5");
    }

    // Writes go to the row the table is on; an edit under way is posted before the
    // rebuild and the table stays on its row.
    own.Edit();
    own.FieldByName("body")->SetAsString("edited");
    own.Post();
    master->Edit();
    master->FieldByName("body")->SetAsString("posted first");
    ASSERT_TRUE(db.Compact());
    EXPECT_EQ(master->State(), dsBrowse);
    EXPECT_EQ(master->FieldByName("name")->AsString(), "n9");
    auto fresh = openTable(p);
    moveTo(*fresh, "n5");
    EXPECT_EQ(fresh->FieldByName("body")->AsString(), "edited");
    moveTo(*fresh, "n9");
    EXPECT_EQ(fresh->FieldByName("body")->AsString(), "posted first");
    EXPECT_EQ(fresh->RecordCount(), 10);
}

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
