/*
 * Checks what a view hears, and in which order, when its dataset opens, moves, is edited or
 * closes. A recording link turns each hook call into a string, and the tests compare the log with
 * the expected sequence. Further tests cover withheld notifications, the source's enabled and
 * auto-edit switches, the destruction of either side and the refusal of circular links.
 */
#include "platform/dataset/DataLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dataset/DataSetTestFixture.h"
#include "platform/dataset/DataSource.h"

namespace dataset {
namespace {

// A view that writes down what it is told.
class RecordingLink : public TDataLink {
  public:
    std::vector<std::string> log;
    std::string pendingName;  // what the "control" holds, written back on UpdateData

  protected:
    void ActiveChanged() override { log.push_back(Active() ? "active" : "inactive"); }
    void EditingChanged() override { log.push_back(Editing() ? "editing" : "browsing"); }
    void DataSetChanged() override { log.push_back("changed"); }
    void DataSetScrolled(int distance) override { log.push_back("scrolled " + std::to_string(distance)); }
    void RecordChanged(TField* field) override {
        // A null field, meaning the whole record, is logged as "record " with the trailing space.
        log.push_back("record " + (field ? field->FieldName() : ""));
    }
    void LayoutChanged() override { log.push_back("layout"); }
    void UpdateData() override {
        // Writes only when a test has set a value, so posts in the other tests leave the name
        // alone.
        if (!pendingName.empty())
            DataSet()->FieldByName("name")->SetAsString(pendingName);
    }
};

class Linked : public testing::PeopleTable {
  protected:
    void SetUp() override {
        PeopleTable::SetUp();
        source.SetDataSet(&table);
        link.SetDataSource(&source);
        // Attaching to the open table already logged "active"; clearing it lets each test expect
        // only its own events.
        link.log.clear();
    }
    TDataSource source;
    // Declared after the source, so it is destroyed first and can still unregister from it.
    RecordingLink link;
};

TEST_F(Linked, FollowsOpenCloseScrollAndEdits) {
    EXPECT_TRUE(link.Active());
    table.Next();
    table.Edit();
    table.FieldByName("name")->SetAsString("x");
    table.Post();
    table.Close();
    EXPECT_EQ(link.log, (std::vector<std::string>{"scrolled 1", "editing", "record ", "record name",
                                                  "browsing", "changed", "inactive"}));
    // Opening is reported by the state event alone; no "changed" follows "active".
    table.Open();
    EXPECT_EQ(link.log.back(), "active");
}

TEST_F(Linked, PostLetsTheViewWriteItsPendingValue) {
    int dataChanges = 0;
    source.OnDataChange = [&dataChanges](TDataSource&, TField*) { ++dataChanges; };
    table.Edit();
    link.pendingName = "typed";
    // The typed value can only arrive if Post calls UpdateData while the table still accepts field
    // writes.
    table.Post();
    EXPECT_EQ(table.FieldByName("name")->AsString(), "typed");
    EXPECT_GT(dataChanges, 0);
}

TEST_F(Linked, DisabledControlsHearOneChangeAtTheEnd) {
    table.DisableControls();
    table.DisableControls();
    // Every move here raises an event that is withheld; together they yield the single "changed"
    // below.
    for (table.First(); !table.Eof(); table.Next()) {
    }
    table.EnableControls();
    EXPECT_TRUE(link.log.empty());  // still disabled once
    table.EnableControls();
    EXPECT_EQ(link.log, (std::vector<std::string>{"changed"}));

    link.log.clear();
    table.DisableControls();
    table.EnableControls();
    EXPECT_TRUE(link.log.empty());  // nothing happened, nothing to tell
}

TEST_F(Linked, ReopeningWhileDisabledTellsTheViewToRebuild) {
    TBookmark mark = table.GetBookmark();
    table.DisableControls();
    table.Close();
    table.Open();
    table.GotoBookmark(mark);
    table.EnableControls();
    // The table is browsing before and after, so the link sees no flag change and logs neither
    // "inactive" nor "active".
    EXPECT_EQ(link.log, (std::vector<std::string>{"layout", "changed"}));
}

TEST_F(Linked, DisabledSourceAndAutoEdit) {
    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    source.SetEnabled(true);
    EXPECT_TRUE(link.Active());
    source.SetAutoEdit(false);
    // With auto-edit off the source leaves the table browsing, so the link's editing flag stays
    // false.
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(table.State(), dsBrowse);
    source.SetAutoEdit(true);
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(table.State(), dsEdit);
}

TEST(DataLinkLifetime, DestroyingEitherSideDetaches) {
    RecordingLink link;
    auto source = std::make_unique<TDataSource>();
    {
        TMemoryDataSet table;
        table.FieldDefs().Add("id", ftInteger);
        table.Open();
        source->SetDataSet(&table);
        link.SetDataSource(source.get());
        EXPECT_TRUE(link.Active());
    }
    // The table died at the end of the block: the source has dropped it, while the link stays
    // attached to the source until the reset below.
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    source.reset();
    EXPECT_EQ(link.DataSource(), nullptr);
}

TEST(DataLinkLifetime, CircularLinksAreRefused) {
    class Detail : public TMemoryDataSet {
      public:
        const TDataSource* master = nullptr;
        bool IsLinkedTo(const TDataSource* source) const override { return source == master; }
    };
    Detail detail;
    TDataSource own;
    // Makes the dataset depend on the very source it is about to be linked to.
    detail.master = &own;
    try {
        own.SetDataSet(&detail);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Circular datalinks are not allowed");
    }
    EXPECT_EQ(own.DataSet(), nullptr);
}

}  // namespace
}  // namespace dataset
