/*
 * Exercises a table dataset end to end against a real database file: row order, editing, defaults,
 * blobs, bookmarks, filters, searches, master-detail links and refresh. Each test starts from the
 * file its fixture creates, opens a table on it, adds rows and then checks the cursor and the rows
 * shown. To prove that a change was stored and not merely held in the dataset, several tests open
 * a second table on the same path and read the value back. Tests that replace the clock or wrap
 * the file streams reset those hooks themselves before they end.
 */
#include "engine/TomeTable.h"

#include "engine/TomeComponentTestFixture.h"
#include "engine/TomeFaultStream.h"
#include "engine/TomeSession.h"
#include "platform/dataset/DateTime.h"

using namespace tome;
using namespace tome::test;
using namespace dataset;

namespace {

// GoogleTest builds a new fixture object for each test, so path_ is set afresh every time and rows
// added by one test are not expected in another.
class TomeDataTableTest : public ComponentTest {
  protected:
    void SetUp() override {
        ComponentTest::SetUp();
        path_ = makeNotes();
    }
    std::string path_;
};

}  // namespace

TEST_F(TomeDataTableTest, OrderFollowsIndexNameWithPrimaryAndNaturalFallbacks) {
    // Rows are added with pr_id 30, 10, 20, so the order by pr_id (a, b, c) differs from the order
    // of appending (c, a, b). That difference lets the later checks tell which index is in use.
    auto t = openTable(path_, "notes", "by_pr");
    addNote(*t, 30, "java2", "c");
    // A new row goes to its key position and the cursor onto it.
    addNote(*t, 10, "java2", "a");
    EXPECT_EQ(t->FieldByName("name")->AsString(), "a");
    EXPECT_EQ(t->RecNo(), 1);
    addNote(*t, 20, "oracle", "b");
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_EQ(column(*t, "name"), (std::vector<std::string>{"a", "b", "c"}));

    // Unknown index name: the primary index (autoid), which is the order of appending.
    t->SetIndexName("no_such_index");
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(column(*t, "name"), (std::vector<std::string>{"c", "a", "b"}));
    t->SetIndexName("BY_PR");  // names ignore case
    EXPECT_EQ(column(*t, "name"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(t->RecordCount(), 3);
    EXPECT_EQ(t->IndexDefs().Count(), 2);
    // The definition at position 1 is the secondary index. Its Fields text names the key column,
    // not the index.
    EXPECT_EQ(t->IndexDefs()[1].Fields, "pr_id");
}

TEST_F(TomeDataTableTest, TableWithoutIndexesShowsSlotOrder) {
    TTomeDatabase db;
    db.SetDatabaseName("plain_db");
    db.SetFileName(path_);
    TFieldDefs defs;
    defs.Add("v", ftInteger);
    db.CreateTable("plain", defs);
    // The index name matches nothing and the table has no primary index to fall back on, so rows
    // appear as they were appended: 3, 1, 2.
    auto t = openTable(path_, "plain", "anything");
    for (int v : {3, 1, 2}) {
        t->Append();
        t->FieldByName("v")->SetAsInteger(v);
        t->Post();
    }
    EXPECT_EQ(column(*t, "v"), (std::vector<std::string>{"3", "1", "2"}));
}

TEST_F(TomeDataTableTest, EditMovesRowInOrderAndDeleteOfLastGoesToNewLast) {
    auto t = openTable(path_, "notes", "by_pr");
    addNote(*t, 1, "x", "a");
    addNote(*t, 2, "x", "b");
    addNote(*t, 3, "x", "c");
    t->First();
    t->Edit();
    // Changing the key of the current row moves it. With pr_id 1 becoming 9, the keys run 2, 3, 9,
    // so "a" goes from record 1 to record 3 and the cursor follows it there.
    t->FieldByName("pr_id")->SetAsInteger(9);
    t->Post();
    EXPECT_EQ(t->FieldByName("name")->AsString(), "a");
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(column(*t, "name"), (std::vector<std::string>{"b", "c", "a"}));
    // Record numbers are positions + 1; out-of-range numbers do nothing.
    t->SetRecNo(2);
    EXPECT_EQ(t->FieldByName("name")->AsString(), "c");
    // Only three rows exist, so 7 is out of range and the cursor stays on record 2.
    t->SetRecNo(7);
    EXPECT_EQ(t->RecNo(), 2);
    t->Last();
    // The last row is "a" after its move. With no row after it to step to, the cursor lands on
    // "c", the new last row.
    t->Delete();
    EXPECT_EQ(t->FieldByName("name")->AsString(), "c");
    EXPECT_EQ(t->RecordCount(), 2);
    // The edit and the delete reached the file.
    auto fresh = openTable(path_, "notes", "by_pr");
    EXPECT_EQ(column(*fresh, "name"), (std::vector<std::string>{"b", "c"}));
}

TEST_F(TomeDataTableTest, FieldsAreNeverNullAndNewRowsGetTheirDefaults) {
    // The half in 36525.5 is noon, so a date default (36525.0) and a time default (0.5) can be
    // told apart from one clock value.
    SetClock([] { return 36525.5; });  // 31 December 1999, 12:00
    auto t = openTable(path_);
    TTomeDatabase db;
    db.SetDatabaseName("dates_db");
    db.SetFileName(path_);
    db.CreateTable(
        "dates",
        {{"d", ftDate, 0, 0}, {"tm", ftTime, 0, 0}, {"dt", ftDateTime, 0, 0}, {"n", ftInteger, 0, 0}});
    auto dates = openTable(path_, "dates");
    dates->Append();
    // Defaults are readable straight after Append, before Post. The date takes the whole part of
    // the clock and the time its fraction, while the date-time field starts at zero and ignores
    // the clock.
    EXPECT_EQ(dates->FieldByName("d")->AsDateTime(), 36525.0);
    EXPECT_NEAR(dates->FieldByName("tm")->AsDateTime(), 0.5, 1e-9);
    EXPECT_EQ(dates->FieldByName("dt")->AsDateTime(), 0.0);  // 30 December 1899
    EXPECT_FALSE(dates->FieldByName("n")->IsNull());
    dates->FieldByName("n")->SetAsInteger(42);
    dates->Post();
    // Done after Post, since the row took its date and time from the replaced clock at Append.
    SetClock({});

    dates->Edit();
    // Clear has no lasting effect on a field that can't be null: 42 is still there after Post,
    // both in this dataset and when the table is opened again.
    dates->FieldByName("n")->Clear();
    dates->Post();
    EXPECT_EQ(dates->FieldByName("n")->AsInteger(), 42);
    auto again = openTable(path_, "dates");
    EXPECT_EQ(again->FieldByName("n")->AsInteger(), 42);
    EXPECT_EQ(again->FieldByName("d")->AsDateTime(), 36525.0);
}

TEST_F(TomeDataTableTest, AutoIncCountsOnFromTheHighestValue) {
    auto t = openTable(path_);
    addNote(*t, 1, "x", "first");
    EXPECT_EQ(t->FieldByName("autoid")->AsInteger(), 1);
    t->Append();
    // An explicit value is accepted and raises the counter, so the next row gets 21 and not 2.
    t->FieldByName("autoid")->SetAsInteger(20);
    t->Post();
    addNote(*t, 1, "x", "next");
    EXPECT_EQ(t->FieldByName("autoid")->AsInteger(), 21);
    // A clash on the primary key is refused before anything is written.
    t->Append();
    t->FieldByName("autoid")->SetAsInteger(20);
    EXPECT_EQ(errorOf([&] { t->Post(); }), "Invalid unique field value '20'");
    // The refused row is still pending after the failed Post. Cancel drops it, leaving the rows
    // with autoid 1, 20 and 21.
    t->Cancel();
    EXPECT_EQ(t->RecordCount(), 3);
}

TEST_F(TomeDataTableTest, BlobStreamsInEveryMode) {
    auto t = openTable(path_);
    addNote(*t, 1, "x", "doc", "hello");
    TField* body = t->FieldByName("body");
    {
        auto read = t->CreateBlobStream(*body, bmRead);
        EXPECT_EQ(read->ReadRest(), "hello");
    }
    t->Edit();
    {
        auto rw = t->CreateBlobStream(*body, bmReadWrite);
        // The stream is placed at the end, offset 5, so the six bytes extend "hello" to eleven
        // bytes. Without the seek they could land on top of the existing text.
        rw->Seek(0, TSeekOrigin::soEnd);
        rw->WriteBuffer(" world", 6);
    }
    EXPECT_EQ(body->AsString(), "hello world");
    t->Post();
    EXPECT_EQ(openTable(path_)->FieldByName("body")->AsString(), "hello world");

    // Write mode empties the value and marks the row modified; cancel leaves the file alone.
    t->Edit();
    {
        auto w = t->CreateBlobStream(*body, bmWrite);
        EXPECT_TRUE(t->Modified());
        EXPECT_EQ(body->AsString(), "");
        w->WriteBuffer("gone", 4);
    }
    t->Cancel();
    EXPECT_EQ(body->AsString(), "hello world");
    EXPECT_EQ(openTable(path_)->FieldByName("body")->AsString(), "hello world");
    // Writes in many pieces, over earlier bytes and with the size cut, reach the record
    // at once, each with the bytes before it intact.
    t->Edit();
    {
        auto w = t->CreateBlobStream(*body, bmWrite);
        for (int i = 0; i < 100; ++i)
            w->WriteBuffer("0123456789", 10);
        EXPECT_EQ(body->BlobSize(), 1000);
        // Of the 1000 bytes, offsets 995 to 999 are overwritten and three more are added, giving
        // 1003. The tail from 980 is therefore fifteen old digits followed by the eight letters.
        w->Seek(995, TSeekOrigin::soBeginning);
        w->WriteBuffer("abcdefgh", 8);
        EXPECT_EQ(body->AsString().substr(980), "012345678901234abcdefgh");
        // Cutting to 997 keeps offsets 995 and 996, the letters "ab", after the digits 01234.
        w->SetSize(997);
        EXPECT_EQ(body->AsString().substr(990), "01234ab");
        w->Seek(1000, TSeekOrigin::soBeginning);
        w->WriteBuffer("z", 1);
        // Writing at 1000 when the size is 997 fills the gap with three zero bytes. The expected
        // string needs its explicit length of 11, because construction from a plain literal would
        // stop at the first zero.
        EXPECT_EQ(body->AsString().substr(990), std::string("01234ab\0\0\0z", 11));
    }
    t->Post();
    const std::string stored = openTable(path_)->FieldByName("body")->AsString();
    EXPECT_EQ(stored.size(), 1001u);
    EXPECT_EQ(stored.substr(0, 20), "01234567890123456789");
    // A non-blob field through the blob path is the framework's error.
    EXPECT_THROW(t->CreateBlobStream(*t->FieldByName("name"), bmRead), EDatabaseError);
}

TEST_F(TomeDataTableTest, EditThatLeavesABlobAloneDoesNotRewriteIt) {
    auto t = openTable(path_);
    addNote(*t, 1, "x", "doc", std::string(5000, 'b'));
    t.reset();  // the next open makes a new file object, which the plan then watches
    auto writes = std::make_shared<int>(0);
    InstallFaultPlan(std::make_shared<TFaultPlan>(), writes);
    auto reopened = openTable(path_);
    // Returns the number of stream writes one edit causes. The counter is zeroed on entry, so
    // opening the table and earlier edits don't count.
    auto postEdit = [&](bool touchBlob) {
        *writes = 0;
        reopened->Edit();
        reopened->FieldByName("name")->SetAsString(touchBlob ? "with blob" : "without blob");
        if (touchBlob)
            reopened->FieldByName("body")->SetAsString(std::string(5000, 'b'));
        reopened->Post();
        return *writes;
    };
    const int untouched = postEdit(false);
    const int rewritten = postEdit(true);
    SetStreamWrapper({});
    // Only the relation is checked, not exact counts, so the test survives changes in how a record
    // is laid out. The second edit assigns the same 5000 bytes again, which shows that assigning
    // the blob is enough to have it written.
    EXPECT_LT(untouched, rewritten);
    auto check = openTable(path_);
    EXPECT_EQ(check->FieldByName("name")->AsString(), "with blob");
    EXPECT_EQ(check->FieldByName("body")->AsString(), std::string(5000, 'b'));
}

TEST_F(TomeDataTableTest, BookmarksAreSlotsOfTheShownRows) {
    auto t = openTable(path_);
    addNote(*t, 1, "x", "a");
    addNote(*t, 2, "y", "b");
    TBookmark b = t->GetBookmark();
    ASSERT_EQ(b.size(), 4u);
    // A bookmark is the zero-based slot in four bytes, lowest byte first. The second row is slot
    // 1, hence {1, 0, 0, 0}, and {0, 1, 0, 0} reads as 256. Comparing the bytes from left to right
    // would put these two in the wrong order.
    EXPECT_EQ(b, (TBookmark{1, 0, 0, 0}));
    EXPECT_LT(t->CompareBookmarks(b, TBookmark{0, 1, 0, 0}), 0);  // slot 1 before slot 256
    t->First();
    t->GotoBookmark(b);
    EXPECT_EQ(t->FieldByName("name")->AsString(), "b");
    t->SetFilter("pr_id = 1");
    t->SetFiltered(true);
    // The row still exists, but pr_id 2 fails the filter. A bookmark resolves only among the rows
    // currently shown.
    EXPECT_EQ(errorOf([&] { t->GotoBookmark(b); }), "Bookmark not found");
}

TEST_F(TomeDataTableTest, FilterSelectsRowsReportsProgressAndKeepsOldTextOnError) {
    auto t = openTable(path_);
    for (int i = 0; i < 8; ++i)
        addNote(*t, i % 4, i % 2 ? "java2" : "oracle", "n" + std::to_string(i));
    std::vector<int> progress;
    t->OnFilterProgress = [&](TTomeEngineDataSet&, int p) { progress.push_back(p); };
    t->SetFilter("pr_id = 3 AND LANG_TYPE = 'java2'");
    t->SetFiltered(true);
    EXPECT_EQ(t->RecordCount(), 2);
    EXPECT_EQ(column(*t, "name"), (std::vector<std::string>{"n3", "n7"}));
    // Progress is reported once per row before it is counted as done: row i of 8 gives i * 100 / 8
    // rounded down, so row 1 gives 12 and the last 87. 100 is not reported.
    EXPECT_EQ(progress, (std::vector<int>{0, 12, 25, 37, 50, 62, 75, 87}));

    EXPECT_EQ(errorOf([&] { t->SetFilter("   "); }), "Expression expected but nothing found");
    EXPECT_EQ(t->Filter(), "pr_id = 3 AND LANG_TYPE = 'java2'");
    EXPECT_EQ(t->RecordCount(), 2);

    // The handler narrows further; the filter options reach the expression.
    t->SetOnFilterRecord(
        [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("name")->AsString() != "n7"; });
    EXPECT_EQ(column(*t, "name"), (std::vector<std::string>{"n3"}));
    // The handler has to go first, or it would keep hiding n7 and the case-insensitive count would
    // be 3 instead of 4.
    t->SetOnFilterRecord({});
    t->SetFilter("lang_type = 'JAVA2'");
    EXPECT_EQ(t->RecordCount(), 0);
    t->SetFilterOptions(foCaseInsensitive);
    EXPECT_EQ(t->RecordCount(), 4);

    t->SetFiltered(false);
    EXPECT_EQ(t->RecordCount(), 8);
    EXPECT_EQ(t->RecNo(), 1);
    // A filter set while closed applies when the table opens.
    t->Close();
    t->SetFilter("pr_id >= 2");
    t->SetFiltered(true);
    t->Open();
    EXPECT_EQ(t->RecordCount(), 4);
    t->SetFiltered(false);
    t->SetFilter("lang_type = 'JAVA2'");
    // Find operations work without Filtered.
    EXPECT_TRUE(t->FindLast());
    EXPECT_EQ(t->FieldByName("name")->AsString(), "n7");
    EXPECT_TRUE(t->FindPrior());
    EXPECT_EQ(t->FieldByName("name")->AsString(), "n5");
}

TEST_F(TomeDataTableTest, LocateUsesMatchingIndexesAndScansOtherwise) {
    auto t = openTable(path_);
    addNote(*t, 5, "Oracle", "alpha");
    addNote(*t, 6, "java2", "beta");
    addNote(*t, 7, "java2", "gamma");
    EXPECT_TRUE(t->Locate("autoid", 2, 0));
    EXPECT_EQ(t->FieldByName("name")->AsString(), "beta");
    EXPECT_FALSE(t->Locate("autoid", 9, 0));
    EXPECT_EQ(t->FieldByName("name")->AsString(), "beta");  // the cursor stays
    EXPECT_TRUE(t->Locate("lang_type", "oracle", loCaseInsensitive));
    EXPECT_EQ(t->FieldByName("name")->AsString(), "alpha");
    EXPECT_FALSE(t->Locate("lang_type", "oracle", 0));
    EXPECT_TRUE(t->Locate("name", "gam", loPartialKey));
    // Several fields are separated by semicolons and their values given in the same order. This
    // also brings the cursor back from "gamma" to "beta", which the Lookup checks below rely on.
    EXPECT_TRUE(t->Locate("pr_id;lang_type", std::vector<TValue>{6, "java2"}, 0));
    EXPECT_EQ(t->FieldByName("name")->AsString(), "beta");
    // A value that can't be converted to the field's type counts as not found, whereas an unknown
    // field name raises an error.
    EXPECT_FALSE(t->Locate("pr_id", "not a number", 0));
    EXPECT_THROW(t->Locate("nope", 1, 0), EDatabaseError);

    EXPECT_EQ(t->Lookup("pr_id", 7, "name").AsString(), "gamma");
    // Lookup reads from the "gamma" row without moving the cursor off "beta".
    EXPECT_EQ(t->FieldByName("name")->AsString(), "beta");
    EXPECT_TRUE(t->Lookup("pr_id", 70, "name").IsNull());

    // An index hit outside the filtered rows is no hit.
    t->SetFilter("pr_id <> 6");
    t->SetFiltered(true);
    EXPECT_FALSE(t->Locate("autoid", 2, 0));
    EXPECT_TRUE(t->Locate("autoid", 3, 0));
}

TEST_F(TomeDataTableTest, MasterDetailNarrowsToTheMastersKey) {
    TTomeDatabase db;
    db.SetDatabaseName("md_db");
    db.SetFileName(path_);
    db.CreateTable("nodes", {{"id", ftInteger, 0, 0}});
    db.CreateIndex("nodes", "pk", "id", tiPrimary);
    auto master = openTable(path_, "nodes");
    for (int id : {1, 2, 3}) {
        master->Append();
        master->FieldByName("id")->SetAsInteger(id);
        master->Post();
    }
    auto detail = openTable(path_, "notes", "by_pr");
    addNote(*detail, 2, "x", "two-a");
    addNote(*detail, 1, "x", "one");
    addNote(*detail, 2, "x", "two-b");
    TDataSource source(master.get());
    // The master's id is matched against the key of the detail's current index, by_pr, so the
    // detail has to be opened on that index. Master rows 1, 2 and 3 then select one, two and no
    // detail rows.
    detail->SetMasterFields("id");
    detail->SetMasterSource(&source);
    master->First();
    EXPECT_EQ(column(*detail, "name"), (std::vector<std::string>{"one"}));
    master->Next();
    EXPECT_EQ(detail->RecordCount(), 2);
    master->Next();
    EXPECT_EQ(detail->RecordCount(), 0);

    TDataSource own(detail.get());
    EXPECT_EQ(errorOf([&] { detail->SetMasterSource(&own); }), "Circular datalinks are not allowed");
    // Removing the source lifts the restriction, and all three rows return.
    detail->SetMasterSource(nullptr);
    EXPECT_EQ(detail->RecordCount(), 3);
}

TEST_F(TomeDataTableTest, RefreshShowsRowsWrittenThroughAnotherFileObject) {
    auto reader = openTable(path_);
    // Another session stands for another process: its own database object and file handle.
    TTomeSession other("other");
    other.SetSessionName("other_writer");
    TTomeTable writer;
    writer.SetSessionName("other_writer");
    writer.SetDatabaseName(path_);
    writer.SetTableName("notes");
    writer.Open();
    addNote(writer, 1, "x", "from elsewhere");
    // The row is already posted, but the reader keeps its own view of the rows until Refresh reads
    // the file again.
    EXPECT_EQ(reader->RecordCount(), 0);
    reader->Refresh();
    EXPECT_EQ(column(*reader, "name"), (std::vector<std::string>{"from elsewhere"}));
    writer.Close();
}

TEST_F(TomeDataTableTest, OpenErrorsAndReadOnlyTables) {
    EXPECT_EQ(errorOf([&] { openTable(path_, "missing"); }), "Table 'missing' not found");
    auto t = openTable(path_);
    EXPECT_EQ(errorOf([&] { t->SetTableName("other"); }), "Cannot perform this operation on an open dataset");
    // The table name and the read-only flag are set on a closed dataset, hence the close and
    // reopen around SetReadOnly.
    t->Close();
    t->SetReadOnly(true);
    t->Open();
    EXPECT_FALSE(t->CanModify());
    EXPECT_THROW(t->Append(), EDatabaseError);
}
