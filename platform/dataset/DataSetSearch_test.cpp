// Locate, Lookup, filtering and the find operations of the dataset base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dataset/DataSetTestFixture.h"

namespace dataset {
namespace {

using testing::PeopleTable;

// AfterScroll is counted to show that hits fire it and misses do not: three hits leave the count
// at 3.
TEST_F(PeopleTable, LocateByOneOrSeveralFields) {
    int scrolls = 0;
    table.AfterScroll = [&scrolls](TDataSet&) { ++scrolls; };
    EXPECT_TRUE(table.Locate("id", TValue(3), 0));
    EXPECT_EQ(table.FieldByName("name")->AsString(), "carol");
    EXPECT_EQ(scrolls, 1);
    // Field names ignore case in any event, and the text "2" is converted to the number 2 before
    // it is compared with the integer field.
    EXPECT_TRUE(table.Locate("ID", TValue("2"), loCaseInsensitive));  // a key given as text
    EXPECT_EQ(currentId(), 2);
    EXPECT_TRUE(table.Locate("id;name", {TValue(1), TValue("alice")}, 0));
    EXPECT_EQ(currentId(), 1);
    // Both fields must match in the same record: id 1 exists and carol exists, but not together.
    EXPECT_FALSE(table.Locate("id;name", {TValue(1), TValue("carol")}, 0));
    EXPECT_FALSE(table.Locate("id", TValue("x"), 0));  // no record can hold it
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(scrolls, 3);
    // Two fields with one value raise the count mismatch, and an unknown field name raises as
    // well.
    EXPECT_THROW(table.Locate("id;name", TValue(1), 0), EDatabaseError);
    EXPECT_THROW(table.Locate("nope", TValue(1), 0), EDatabaseError);
}

// The stored names are alice, Bob and carol. "carolyn" must miss even with loPartialKey, because
// the sought text may be shorter than the field but not longer.
TEST_F(PeopleTable, LocateTextOptions) {
    struct Case {
        const char* sought;
        TLocateOptions options;
        int expected;  // id, 0 = not found
    } cases[] = {
        {"bob", 0, 0},
        {"bob", loCaseInsensitive, 2},
        {"car", 0, 0},
        {"car", loPartialKey, 3},
        {"BO", loPartialKey | loCaseInsensitive, 2},
        {"carolyn", loPartialKey, 0},
    };
    for (const Case& c : cases) {
        // Starting from id 1 lets the check below prove that a miss returns there.
        table.First();
        bool found = table.Locate("name", TValue(c.sought), c.options);
        EXPECT_EQ(found, c.expected != 0) << c.sought;
        EXPECT_EQ(currentId(), found ? c.expected : 1) << c.sought;
    }
}

// The lookups start on id 2 and must leave the cursor there, whether they hit or miss.
TEST_F(PeopleTable, LookupReadsWithoutMoving) {
    table.Next();
    EXPECT_EQ(table.Lookup("id", TValue(3), "name").AsString(), "carol");
    EXPECT_TRUE(table.Lookup("id", TValue(9), "name").IsNull());
    std::vector<TValue> both = table.LookupValues("name", {TValue("alice")}, "id;name");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].AsInteger(), 1);
    EXPECT_EQ(currentId(), 2);
    EXPECT_FALSE(table.Bof());
}

TEST_F(PeopleTable, FilterRecordHandlerNarrowsTheRecords) {
    table.SetOnFilterRecord(
        [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("id")->AsInteger() != 2; });
    // Setting a handler alone hides nothing; it takes SetFiltered(true).
    EXPECT_EQ(table.RecordCount(), 3);  // not filtered yet
    table.SetFiltered(true);
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(ids(), (std::vector<int>{1, 3}));
    EXPECT_FALSE(table.Locate("id", TValue(2), 0));

    // The post succeeds and the record is stored, but with id 2 it is hidden at once, so the count
    // stays 2.
    table.Append();  // a new record that fails the filter leaves the view
    table.FieldByName("id")->SetAsInteger(2);
    table.Post();
    EXPECT_EQ(table.RecordCount(), 2);

    // The last visible record is id 3, which this edit turns into another hidden 2.
    table.Last();  // an edit that fails the filter leaves the view too
    table.Edit();
    table.FieldByName("id")->SetAsInteger(2);
    table.Post();
    EXPECT_EQ(ids(), (std::vector<int>{1}));

    table.SetFiltered(false);
    // Without the filter the original 2, the changed 3 and the appended record all show up as 2.
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 2, 2}));
}

// The handler refuses Bob, so the find operations step between 1 and 3 while RecordCount still
// reports all three records.
TEST_F(PeopleTable, FindOperationsUseTheFilterWithoutFiltering) {
    table.SetOnFilterRecord(
        [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("name")->AsString() != "Bob"; });
    EXPECT_TRUE(table.FindLast());
    EXPECT_EQ(currentId(), 3);
    EXPECT_TRUE(table.FindPrior());
    EXPECT_EQ(currentId(), 1);
    // No accepted record lies before id 1, so the search fails and the cursor returns to it.
    EXPECT_FALSE(table.FindPrior());
    EXPECT_FALSE(table.Found());
    EXPECT_EQ(currentId(), 1);  // a miss does not move
    EXPECT_TRUE(table.FindNext());
    EXPECT_EQ(currentId(), 3);
    EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(PeopleTable, FilterTextNeedsACompiler) {
    // No filter compiler is set yet, so filter text is refused.
    EXPECT_THROW(table.SetFilter("id=1"), EDatabaseError);
    EXPECT_EQ(table.Filter(), "");

    class IdIsOne : public TRecordFilter {
      public:
        // Keeps a reference to the dataset, so the filter must not outlive it.
        explicit IdIsOne(TDataSet& ds) : ds_(ds) {}
        bool Accepts(TFilterOptions) override { return ds_.FieldByName("id")->AsInteger() == 1; }

      private:
        TDataSet& ds_;
    };
    // The compiler reports text it cannot handle by raising; only "id=1" is accepted here.
    table.SetFilterCompiler([](TDataSet& ds, const std::string& text) -> std::unique_ptr<TRecordFilter> {
        if (text != "id=1")
            DatabaseError("bad filter");
        return std::make_unique<IdIsOne>(ds);
    });
    table.SetFilter("id=1");
    table.SetFiltered(true);
    EXPECT_EQ(ids(), (std::vector<int>{1}));
    // A failed compile must leave both the old text and its effect in place, so one record stays
    // visible.
    EXPECT_THROW(table.SetFilter("junk"), EDatabaseError);
    EXPECT_EQ(table.Filter(), "id=1");  // the old text is kept
    EXPECT_EQ(table.RecordCount(), 1);
    table.SetFilter("");
    EXPECT_EQ(table.RecordCount(), 3);
}

}  // namespace
}  // namespace dataset
