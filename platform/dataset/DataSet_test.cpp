/*
 * Checks the dataset's navigation, editing, events, errors and bookmarks through an in-memory
 * table. Every test but one starts from the PeopleTable fixture, rebuilt for each test with three
 * records and the cursor on the first. The remaining one uses FlakyTable, which makes a set number
 * of posts fail so that the answers of the error handler can be tried. Tests that compare an
 * error's text use try and catch, with FAIL() for the case that nothing is raised. Steps within a
 * test build on each other, so their order matters.
 */
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dataset/DataSetMessages.h"
#include "platform/dataset/DataSetTestFixture.h"

namespace dataset {
namespace {

using testing::PeopleTable;

// Record numbers start at 1, and Eof appears only on reaching the end, not merely by having few
// records left.
TEST_F(PeopleTable, NavigationKeepsBofEofAndRecordNumbers) {
    EXPECT_TRUE(table.Bof());
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(table.RecordCount(), 3);
    table.Prior();  // already at the beginning
    EXPECT_EQ(currentId(), 1);
    table.Next();
    EXPECT_FALSE(table.Bof());
    EXPECT_EQ(table.RecNo(), 2);
    table.Last();
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(currentId(), 3);
    table.Next();  // stays on the last record
    EXPECT_EQ(currentId(), 3);
    // MoveBy returns the distance really moved: from record 3 only two steps back are possible, so
    // -5 gives -2.
    EXPECT_EQ(table.MoveBy(-5), -2);
    EXPECT_TRUE(table.Bof());
    table.SetRecNo(3);
    EXPECT_EQ(currentId(), 3);
    table.SetRecNo(9);  // out of range: nothing happens
    EXPECT_EQ(currentId(), 3);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
}

// With no record, fields read as null and the record number is 0, but Delete raises.
TEST_F(PeopleTable, EmptyDatasetReadsNothing) {
    table.EmptyDataSet();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Bof() && table.Eof());
    EXPECT_EQ(table.RecNo(), 0);
    EXPECT_TRUE(table.FieldByName("id")->IsNull());
    EXPECT_EQ(table.FieldByName("name")->AsString(), "");
    EXPECT_TRUE(table.GetBookmark().empty());
    try {
        table.Delete();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), msg::SDataSetEmpty);
    }
    // There is no active record, so Edit turns into Append and the state is dsInsert, not dsEdit.
    table.Edit();  // editing an empty dataset starts a new record
    EXPECT_EQ(table.State(), dsInsert);
}

// Starting on 2, the insert puts 10 between 1 and 2, while 11 goes behind 3.
TEST_F(PeopleTable, InsertGoesBeforeTheCurrentRecordAppendToTheEnd) {
    table.Next();  // on 2
    table.Insert();
    table.FieldByName("id")->SetAsInteger(10);
    table.Post();
    EXPECT_EQ(currentId(), 10);
    table.Append();
    table.FieldByName("id")->SetAsInteger(11);
    table.Post();
    EXPECT_EQ(currentId(), 11);
    EXPECT_EQ(ids(), (std::vector<int>{1, 10, 2, 3, 11}));
}

TEST_F(PeopleTable, CancelDropsTheEditAndComesBackToTheRecord) {
    table.Next();
    table.Edit();
    table.FieldByName("name")->SetAsString("zed");
    EXPECT_TRUE(table.Modified());
    table.Cancel();
    EXPECT_EQ(table.FieldByName("name")->AsString(), "Bob");
    table.Insert();
    table.FieldByName("id")->SetAsInteger(99);
    table.Cancel();
    // A cancelled insert returns to the record it was started from.
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(PeopleTable, ScrollingPostsAModifiedEditAndCancelsAnUntouchedInsert) {
    table.Edit();
    table.FieldByName("name")->SetAsString("alicia");
    // Moving settles the edit first: the changed name sets Modified, so it is posted.
    table.Next();
    EXPECT_EQ(table.State(), dsBrowse);
    table.First();
    EXPECT_EQ(table.FieldByName("name")->AsString(), "alicia");
    table.Append();
    // The new record was not modified, so moving away cancels it and the count stays 3.
    table.Next();  // nothing typed into the new record
    EXPECT_EQ(table.RecordCount(), 3);
}

// From 2 the cursor goes to 3. Deleting 3 leaves nothing after it, so the cursor falls back to 1.
TEST_F(PeopleTable, DeleteMovesToTheNextRecordOrTheNewLast) {
    table.Next();
    table.Delete();
    EXPECT_EQ(currentId(), 3);
    table.Delete();
    EXPECT_EQ(currentId(), 1);
    table.Delete();
    EXPECT_TRUE(table.IsEmpty());
}

// Each handler adds its name to the log, which then shows the exact order of one append and post.
// The post adds no AfterScroll entry.
TEST_F(PeopleTable, EventsRunInOrderAndAbortStopsAnInsert) {
    std::vector<std::string> log;
    auto note = [&log](const char* what) { return [&log, what](TDataSet&) { log.push_back(what); }; };
    table.BeforeInsert = note("BeforeInsert");
    table.OnNewRecord = [&log](TDataSet& ds) {
        log.push_back("OnNewRecord");
        ds.FieldByName("level")->SetAsInteger(7);
    };
    table.AfterInsert = note("AfterInsert");
    table.BeforePost = note("BeforePost");
    table.AfterPost = note("AfterPost");
    table.AfterScroll = note("AfterScroll");
    table.Append();
    EXPECT_FALSE(table.Modified());  // defaults from OnNewRecord do not count as changes
    EXPECT_EQ(table.FieldByName("level")->AsInteger(), 7);
    table.Post();
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll",
                                             "BeforePost", "AfterPost"}));

    // BeforeInsert fires before the record is started, so raising there leaves the dataset
    // browsing with the 4 records it had.
    table.BeforeInsert = [](TDataSet&) { DatabaseError("no inserts"); };
    EXPECT_THROW(table.Append(), EDatabaseError);
    EXPECT_EQ(table.State(), dsBrowse);
    EXPECT_EQ(table.RecordCount(), 4);
}

TEST_F(PeopleTable, FailedPostKeepsTheEditAndRequiredFieldsAreChecked) {
    // Raises inside Post before anything is stored, so the edit must survive.
    table.BeforePost = [](TDataSet& ds) {
        if (ds.FieldByName("name")->AsString().empty())
            DatabaseError("name missing");
    };
    table.Edit();
    table.FieldByName("name")->Clear();
    EXPECT_THROW(table.Post(), EDatabaseError);
    EXPECT_EQ(table.State(), dsEdit);  // nothing lost: still editing
    // Without this the handler would raise first, as the name is still empty, and the check for
    // required fields would not be reached.
    table.BeforePost = nullptr;
    table.FieldByName("id")->SetRequired(true);
    table.FieldByName("id")->Clear();
    try {
        table.Post();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'id' must have a value");
    }
}

// A table whose store refuses the first posts, as a locked file would.
class FlakyTable : public TMemoryDataSet {
  public:
    // Number of coming posts that fail; each failure lowers it by one, after which posts go
    // through.
    int failuresLeft = 0;

  protected:
    void InternalPost() override {
        if (failuresLeft > 0) {
            --failuresLeft;
            DatabaseError("Wait for unlock time out");
        }
        TMemoryDataSet::InternalPost();
    }
};

// Tries each answer of the handler in turn: daRetry repeats the post, daAbort raises EAbort
// instead of the database error, and daFail lets the original error out.
TEST(DataSetErrors, PostErrorHandlerRetriesFailsOrAbortsSilently) {
    FlakyTable table;
    table.FieldDefs().Add("id", ftInteger);
    table.Open();
    std::vector<TDataAction> answers;
    table.OnPostError = [&answers](TDataSet&, EDatabaseError& e, TDataAction& action) {
        EXPECT_STREQ(e.what(), "Wait for unlock time out");
        // Each failure uses up one answer, so answers must hold at least as many entries as
        // failuresLeft; front() on an empty vector is undefined.
        action = answers.front();
        answers.erase(answers.begin());
    };
    // The first two tries fail and are retried, the third succeeds, and exactly one record
    // results.
    table.failuresLeft = 2;
    answers = {daRetry, daRetry};
    table.AppendRecord({1});
    EXPECT_EQ(table.RecordCount(), 1);

    table.failuresLeft = 1;
    answers = {daAbort};
    table.Append();
    table.FieldByName("id")->SetAsInteger(2);
    EXPECT_THROW(table.Post(), EAbort);
    // The aborted post keeps the new record open, so the same record can be posted again below.
    EXPECT_EQ(table.State(), dsInsert);

    table.failuresLeft = 1;
    answers = {daFail};
    EXPECT_THROW(table.Post(), EDatabaseError);
    // The only failure was used up by the call before, so this post stores the record.
    table.Post();
    EXPECT_EQ(table.RecordCount(), 2);
}

TEST_F(PeopleTable, ReadOnlyDatasetAndFieldsRefuseWrites) {
    table.Edit();
    // A read-only field refuses values even while the dataset is in edit state.
    table.FieldByName("id")->SetReadOnly(true);
    try {
        table.FieldByName("id")->SetAsInteger(4);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'id' cannot be modified");
    }
    table.Cancel();
    // The name field is not read-only; it refuses because Cancel put the dataset back to browsing.
    EXPECT_THROW(table.FieldByName("name")->SetAsString("x"), EDatabaseError);  // not editing
    table.SetReadOnly(true);
    EXPECT_FALSE(table.CanModify());
    EXPECT_THROW(table.Edit(), EDatabaseError);
    EXPECT_THROW(table.Append(), EDatabaseError);
    EXPECT_THROW(table.Delete(), EDatabaseError);
}

TEST_F(PeopleTable, BookmarksComeBackAndFailAfterDelete) {
    table.Next();
    TBookmark bob = table.GetBookmark();
    table.Last();
    table.GotoBookmark(bob);
    EXPECT_EQ(currentId(), 2);
    EXPECT_TRUE(table.BookmarkValid(bob));
    // Bob's record goes and the cursor moves on to 3, while the bookmark still refers to the
    // deleted record.
    table.Delete();
    EXPECT_FALSE(table.BookmarkValid(bob));
    EXPECT_EQ(currentId(), 3);  // checking validity did not move the cursor
    try {
        table.GotoBookmark(bob);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Bookmark not found");
    }
}

// Reads a record by number with no scroll event and no move from id 2. The result has 7 values,
// one for each field of the fixture.
TEST_F(PeopleTable, ReadRecordValuesLeavesTheCursorAndTheViewsAlone) {
    table.Next();
    int scrolls = 0;
    table.AfterScroll = [&scrolls](TDataSet&) { ++scrolls; };
    std::vector<TValue> third = table.ReadRecordValues(3);
    ASSERT_EQ(third.size(), 7u);
    EXPECT_EQ(third[0].AsInteger(), 3);
    EXPECT_EQ(third[1].AsString(), "carol");
    // A number past the last record gives an empty list, not an error.
    EXPECT_TRUE(table.ReadRecordValues(4).empty());
    EXPECT_EQ(currentId(), 2);
    EXPECT_FALSE(table.Bof());
    EXPECT_EQ(scrolls, 0);
    table.Edit();
    EXPECT_TRUE(table.ReadRecordValues(1).empty());  // an edit is never disturbed
}

TEST_F(PeopleTable, FieldsByNameIgnoreCase) {
    // Field indexes start at 0, so 1 is the second field, name.
    EXPECT_EQ(table.FieldByName("NAME"), table.Field(1));
    EXPECT_EQ(table.FindField("nope"), nullptr);
    try {
        table.FieldByName("nope");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'nope' not found");
    }
    EXPECT_EQ(table.FieldCount(), 7);
    // The display width follows the size of 10 given to the field definition.
    EXPECT_EQ(table.FieldByName("name")->DisplayWidth(), 10);
}

// Closing removes the field objects but keeps the records, so fields must be looked up again after
// Open.
TEST_F(PeopleTable, CloseAndOpenKeepsRecordsAndRecreatesFields) {
    bool afterOpen = false;
    table.AfterOpen = [&afterOpen](TDataSet&) { afterOpen = true; };
    table.Close();
    EXPECT_EQ(table.FieldCount(), 0);
    EXPECT_THROW(table.First(), EDatabaseError);
    table.Open();
    EXPECT_TRUE(afterOpen);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace dataset
