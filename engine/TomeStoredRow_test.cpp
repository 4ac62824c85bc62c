// What another program's handle on the same file does to an open table: the open probe,
// a row deleted meanwhile, a blob changed meanwhile, and a blob cut short.
#include <algorithm>
#include <filesystem>

#include "engine/TomeComponentTestFixture.h"
#include "engine/TomeOpenProbe.h"
#include "engine/TomeStoredRow.h"

using namespace tome;
using tome::test::ComponentTest;
using tome::test::errorOf;

namespace {

// Another program's view of the file: its own handle and table storage.
struct OtherProgram {
    // The files are opened in the body, when both members exist: first the handle, then the table
    // that reads through it.
    explicit OtherProgram(const std::string& path) {
        file.OpenFile(path, mtDisk, false, false);
        table.OpenTable();
    }
    int32_t slotOf(int prId) {
        // -1 asks for the natural order, so the search needs no index. Field number 1 is compared
        // as the 32-bit `pr_id`; the result is -1 when no row has that value.
        for (const TOrderItem& item : table.OrderList(-1))
            if (GetInt32(table.ReadFieldOfSlot(item.Slot, 1).data()) == prId)
                return item.Slot;
        return -1;
    }
    // Must stay declared before `table`, which is constructed with a reference to it and has to be
    // destroyed first.
    TTomeFileIO file;
    TTomeTableIO table{file, "notes"};
};

}  // namespace

TEST_F(ComponentTest, TheOpenProbeSeesEveryOtherHandleAndNoneOnceClosed) {
    const std::string p = makeNotes();
    EXPECT_FALSE(IsFileOpenElsewhere(p));
    {
        // The inner block bounds the handle's life: the probe after it must see the file closed
        // again.
        auto t = openTable(p);
        EXPECT_TRUE(IsFileOpenElsewhere(p));
        // The probe takes no lock of its own: the file stays open for everyone.
        auto second = std::make_unique<TTomeFileIO>();
        second->OpenFile(p, mtDisk, false, false);
    }
    EXPECT_FALSE(IsFileOpenElsewhere(p));
    {
        TTomeFileIO exclusive;
        // The last argument asks for exclusive use; the probe must report such a handle too,
        // instead of failing on it.
        exclusive.OpenFile(p, mtDisk, false, true);
        EXPECT_TRUE(IsFileOpenElsewhere(p));
    }
    // A file that does not exist counts as not open and raises nothing.
    EXPECT_FALSE(IsFileOpenElsewhere(path("missing.tdb")));
}

TEST_F(ComponentTest, ARowDeletedByAnotherProgramIsNoLongerStored) {
    const std::string p = makeNotes();
    auto t = openTable(p);
    addNote(*t, 7, "oracle", "seven", "old text");
    addNote(*t, 8, "oracle", "eight", "other");
    ASSERT_TRUE(t->Locate("pr_id", 7, 0));
    EXPECT_TRUE(CurrentRowStored(*t));

    OtherProgram other(p);
    const int32_t slot = other.slotOf(7);
    ASSERT_GE(slot, 0);
    other.table.DeleteRow(slot);

    // The open table is still on row 7; the deletion shows because CurrentRowStored reads the
    // storage again.
    EXPECT_FALSE(CurrentRowStored(*t));
    ASSERT_TRUE(t->Locate("pr_id", 8, 0));
    EXPECT_TRUE(CurrentRowStored(*t));
}

TEST_F(ComponentTest, AStoredBlobIsReadAsTheFileHoldsItNow) {
    const std::string p = makeNotes();
    auto t = openTable(p);
    addNote(*t, 7, "oracle", "seven", "old text");
    ASSERT_TRUE(t->Locate("pr_id", 7, 0));
    // The upper-case name shows that field names are matched ignoring case.
    EXPECT_EQ(ReadStoredBlob(*t, "BODY"), "old text");
    // `name` exists but is no blob field, and gives the same message as an unknown field.
    EXPECT_EQ(errorOf([&] { ReadStoredBlob(*t, "name"); }), "Field 'name' not found");
    EXPECT_EQ(errorOf([&] { ReadStoredBlob(*t, "nothing"); }), "Field 'nothing' not found");

    OtherProgram other(p);
    // One entry per field. Those with Supplied false are left out of the update, so only entry 4,
    // the body, is written.
    TTomeRowValues values(tome::test::noteFields().size());
    for (TTomeFieldValue& v : values)
        v.Supplied = false;
    values[4] = {true, "a longer text written by the other program"};
    other.table.UpdateRow(other.slotOf(7), values);

    // This call also refreshes the storage, so the read after it finds the new, longer blob.
    ASSERT_TRUE(CurrentRowStored(*t));
    EXPECT_EQ(ReadStoredBlob(*t, "body"), "a longer text written by the other program");
}

TEST_F(ComponentTest, ABlobCutShortRaisesWhereTheFieldReadsEmpty) {
    const std::string p = makeNotes();
    const std::string text(4000, 'x');
    {
        // The table is closed at the end of this block, before the file is read and cut.
        auto t = openTable(p);
        addNote(*t, 6, "oracle", "six", "first");  // the tables' chunks come before
        addNote(*t, 7, "oracle", "seven", text);
    }
    // Cut the file inside the blob's bytes.
    const std::vector<uint8_t> bytes = fileBytes(p);
    const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    ASSERT_NE(at, bytes.end());
    // Keeps 100 of the blob's 4000 bytes, so the row can still be located but its text cannot be
    // read in full.
    std::filesystem::resize_file(p, static_cast<uintmax_t>(at - bytes.begin()) + 100);
    auto t = openTable(p);
    ASSERT_TRUE(t->Locate("pr_id", 7, 0));
    EXPECT_EQ(t->FieldByName("body")->AsString(), "");
    EXPECT_THROW(ReadStoredBlob(*t, "body"), std::exception);
}
