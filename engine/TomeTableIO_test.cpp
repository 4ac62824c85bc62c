/*
 * Exercises TTomeTableIO on real database files: rows are appended, updated and deleted through a
 * table object, and the outcome is checked both in that object's order lists and in the raw bytes
 * of the file. A test normally calls open, then table, and after CreateIndex it calls RefreshTable
 * so that the loaded copy knows the new index before rows are written. Byte checks read the whole
 * file again each time, so they see what was written and not what is cached. expectReloadAgrees
 * closes the loop by loading the table a second time from the chains on disk.
 */
#include "engine/TomeTableIO.h"

#include <algorithm>
#include <cstring>

#include "crypto/EncryptBase.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeTestFixture.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"

using namespace tome;
using namespace dataset;
using tome::test::errorOf;

namespace {

// Owns one file object and the tables opened on it. Tests that need a second view of the same file
// build their own TTomeFileIO or TTomeTableIO beside these.
class TomeTableTest : public tome::test::TomeTest {
  protected:
    // The password has to be verified before rows of an encrypted file can be read or written. The
    // ASSERT leaves only this helper when it fails, so the calling test would still run on.
    void open(const std::string& name = "db.tdb", bool compress = false, const std::string& cipher = "",
              const std::string& password = "") {
        file_ = std::make_unique<TTomeFileIO>();
        file_->OpenFile(createDb(name, compress, cipher, password), mtDisk, false, false);
        if (!password.empty()) {
            ASSERT_TRUE(file_->VerifyPassword(password));
        }
    }
    // Creates the table and opens it once. The reference stays valid while further tables are
    // added, because the vector holds pointers, and it ends when tables_ is cleared. EXPECT is
    // used since ASSERT cannot appear in a function that returns a value.
    TTomeTableIO& table(const std::string& name, const std::vector<TTomeFieldDefInput>& fields) {
        EXPECT_TRUE(file_->CreateTable(name, fields));
        tables_.push_back(std::make_unique<TTomeTableIO>(*file_, name));
        tables_.back()->OpenTable();
        return *tables_.back();
    }
    static std::vector<int32_t> slots(const TOrderList& list) {
        std::vector<int32_t> s;
        for (const TOrderItem& i : list)
            s.push_back(i.Slot);
        return s;
    }
    // The order lists a fresh load of the file gives must equal the ones kept in memory.
    void expectReloadAgrees(const TTomeTableIO& t) {
        TTomeTableIO fresh(*file_, t.TableName());
        fresh.OpenTable();
        // Index -1 is the list of visible rows in slot order, which exists even for a table
        // without indexes; 0 and up are the key orders.
        for (int i = -1; i < static_cast<int>(t.IndexDefs().size()); ++i)
            EXPECT_EQ(slots(fresh.OrderList(i)), slots(t.OrderList(i))) << "index " << i;
        EXPECT_EQ(fresh.Descriptor().SlotCount, t.Descriptor().SlotCount);
    }
    std::vector<uint8_t> bytes() { return fileBytes(file_->FileName()); }

    // Declared before tables_ so that it is destroyed after them: members go in reverse order, and
    // the tables were built on this object.
    std::unique_ptr<TTomeFileIO> file_;
    std::vector<std::unique_ptr<TTomeTableIO>> tables_;
};

// A row for tables whose single field is an integer. AppendRow and UpdateRow take their values by
// non-const reference and normalise them in place, so callers keep the result in a variable.
TTomeRowValues intRow(int32_t v) {
    return {{true, SlotOfInt32(v)}};
}

}  // namespace

TEST_F(TomeTableTest, FirstRowFollowsItsRecordTabChunkByteForByte) {
    open();
    TTomeTableIO& t = table("t", {{"name", ftString, 5, 0},
                                  {"n", ftSmallint, 0, 0},
                                  {"flag", ftBoolean, 0, 0},
                                  {"d", ftDate, 0, 0},
                                  {"tm", ftTime, 0, 0},
                                  {"dt", ftDateTime, 0, 0},
                                  {"big", ftLargeint, 0, 0},
                                  {"w", ftWord, 0, 0},
                                  {"b", ftBlob, 0, 0}});
    // A string of size 5 takes 6 bytes with its terminator, and a blob takes a 20-byte descriptor.
    // The sum is 56, which puts the blob descriptor at offset 36.
    ASSERT_EQ(t.RecordSize(), 6 + 2 + 2 + 4 + 4 + 8 + 8 + 2 + 20);
    // Slot 0 opens a new record tab chunk, and without reserved room that chunk goes to the
    // current end of the file, so the end must be noted before the append.
    const int32_t chunk = file_->EndOfFile();
    std::string name = "ab";
    name += std::string("\0zz", 3);  // bytes after the terminator are cleaned
    TTomeRowValues row = {{true, name},
                          {true, SlotOfInt16(-2)},
                          {true, SlotOfBoolean(true)},
                          {true, SlotOfInt32(DayNumber(1899, 12, 30))},
                          {true, SlotOfInt32(12 * 3600000)},
                          {true, SlotOfDouble(double(DayNumber(1899, 12, 30)) * kMsPerDay)},
                          {true, SlotOfInt64(-5)},
                          {true, SlotOfInt16(static_cast<int16_t>(65535))},
                          {true, "xyz"}};
    ASSERT_EQ(t.AppendRow(row), 0);
    const auto b = bytes();
    // A chunk is a 4-byte link to the next chunk plus 1024 entries of 5 bytes (data offset and
    // deleted flag): 4 + 5120 = 5124. The record area is placed directly behind it.
    const int32_t area = chunk + 5124;
    EXPECT_EQ(int32At(b, chunk), 0);         // NextChunk
    EXPECT_EQ(int32At(b, chunk + 4), area);  // entry 0: DataOffset
    EXPECT_EQ(b[chunk + 8], 0);              // not deleted
    // Offset 33 of the descriptor holds the start of the record tab and offset 37 the slot count.
    // They are written last in an append, which is what makes the row visible.
    EXPECT_EQ(int32At(b, t.Descriptor().TableName.empty() ? 0 : file_->Directory().Offsets[0] + 33), chunk);
    EXPECT_EQ(int32At(b, file_->Directory().Offsets[0] + 37), 1);
    // Covers the 36 bytes before the blob descriptor. The closing run of ten bytes is two fields:
    // -5 in eight bytes, then the word 65535 in two.
    const uint8_t expectArea[] = {'a',  'b',  0,    0,    0,    0,                 // string[5]
                                  0xFE, 0xFF,                                      // -2
                                  1,    0,                                         // true
                                  0x5A, 0x95, 0x0A, 0x00,                          // 693594
                                  0x00, 0x2E, 0x93, 0x02,                          // 43200000
                                  0,    0,    0x2C, 0x84, 0x5D, 0x40, 0xCB, 0x42,  // 59926521600000.0
                                  0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(std::vector<uint8_t>(b.begin() + area, b.begin() + area + sizeof expectArea),
              std::vector<uint8_t>(expectArea, expectArea + sizeof expectArea));
    const int32_t blobAt = area + t.RecordSize();
    // The descriptor holds offset, length and area size, four bytes each. The area is the next
    // multiple of 64 above the length, so 3 bytes get 3 / 64 * 64 + 64 = 64, and the file ends
    // right after it.
    EXPECT_EQ(int32At(b, area + 36), blobAt);
    EXPECT_EQ(int32At(b, area + 40), 3);
    EXPECT_EQ(int32At(b, area + 44), 64);
    EXPECT_EQ(0, std::memcmp(&b[blobAt], "xyz", 3));
    EXPECT_EQ(b.size(), static_cast<size_t>(blobAt + 64));
    EXPECT_EQ(DayNumber(1899, 12, 30) * double(kMsPerDay), 59926521600000.0);

    TTomeRow r = t.ReadRow(0);
    EXPECT_EQ(SlotText(r.Values[0]), "ab");
    // The word went in as the bytes FF FF, which read as -1 when signed; the field type has to
    // make SlotInteger read them as unsigned.
    EXPECT_EQ(SlotInteger(ftWord, r.Values[7]), 65535);
    EXPECT_EQ(r.Blobs[8]->Value(), "xyz");
    EXPECT_EQ(t.ReadFieldOfSlot(0, 8), "xyz");
}

// With 1024 entries per chunk, slot 1024 is entry 0 of chunk 1, so its append must add a record
// tab chunk and one index chunk per index and link each to its predecessor.
TEST_F(TomeTableTest, Slot1024StartsSecondChunks) {
    open();
    TTomeTableIO& t = table("t", {{"id", ftAutoInc, 0, 0}, {"v", ftInteger, 0, 0}});
    ASSERT_TRUE(file_->CreateIndex("t", "byv", {"v"}, 0));
    t.RefreshTable();
    for (int i = 0; i < 1025; ++i) {
        // Key 0 asks for the next AutoInc value, so the primary order grows at its end, while the
        // falling "v" puts each new row at the head of "byv".
        TTomeRowValues row{{true, SlotOfInt32(0)}, {true, SlotOfInt32(-i)}};
        ASSERT_EQ(t.AppendRow(row), i);
    }
    const auto b = bytes();
    const int32_t firstTab = t.Descriptor().RecordTabStart;
    const int32_t secondTab = int32At(b, firstTab);
    ASSERT_GT(secondTab, firstTab);
    EXPECT_EQ(int32At(b, secondTab), 0);
    EXPECT_EQ(int32At(b, secondTab + 4), secondTab + 5124);  // slot 1024's area follows its chunk
    // The AutoInc field brings its own index, number 0, so "byv" is number 1. Both must have
    // gained a second chunk.
    for (int i = 0; i < 2; ++i) {
        const int32_t firstChain = t.Descriptor().Indexes[i].ChainStart;
        const int32_t secondChain = int32At(b, firstChain);
        // Index chunks are placed after the record tab chunk, the record area and the blobs of the
        // same append.
        ASSERT_GT(secondChain, secondTab);
        EXPECT_EQ(int32At(b, secondChain + 4), 1024);  // entry 0 of the chunk is slot 1024
    }
    // Values fall, so slot 1024 heads the "byv" chain, and slot 0 heads the primary one.
    EXPECT_EQ(t.Descriptor().Indexes[1].ChainHead, 1024);
    EXPECT_EQ(t.Descriptor().Indexes[0].ChainHead, 0);
    EXPECT_EQ(t.OrderList(1).front().Slot, 1024);
    EXPECT_EQ(t.Descriptor().LastAutoInc, 1025);
    expectReloadAgrees(t);
}

// Every append within a record tab chunk puts the row's record area at the end of the
// file and its blobs right after it, whether the blobs are stored plain or compressed
// and encrypted.
TEST_F(TomeTableTest, EachAppendPlacesItsRecordAreaAtTheEndOfTheFileAheadOfItsBlobs) {
    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "compressed and encrypted" : "plain");
        open(sealed ? "sealed.tdb" : "plain.tdb", sealed, sealed ? "Blowfish" : "", sealed ? "pw" : "");
        // The integer takes 4 bytes, so the two blob descriptors start at offsets 4 and 24 of the
        // record, with their area sizes at 12 and 32.
        TTomeTableIO& t = table("t", {{"k", ftInteger, 0, 0}, {"b", ftBlob, 0, 0}, {"c", ftMemo, 0, 0}});
        for (int32_t s = 0; s < 4; ++s) {
            const int32_t eof = file_->EndOfFile();
            TTomeRowValues row{{true, SlotOfInt32(s)}, {true, std::string(70 + s, 'b')}, {true, "memo"}};
            ASSERT_EQ(t.AppendRow(row), s);
            const int32_t area = t.RecordTab()[size_t(s)].DataOffset;
            // Only slot 0 opens a chunk here, which pushes its area back by the chunk size; the
            // later slots start exactly at the old end of the file.
            EXPECT_EQ(area, s == 0 ? eof + kRecordTabChunkSize : eof) << "slot " << s;
            const auto b = bytes();
            // Offsets and area sizes come from the file and not from the plain lengths, because a
            // compressed or encrypted value is stored with a different length.
            const int32_t first = int32At(b, size_t(area) + 4), second = int32At(b, size_t(area) + 24);
            EXPECT_EQ(first, area + t.RecordSize()) << "slot " << s;
            EXPECT_EQ(second, first + int32At(b, size_t(area) + 12)) << "slot " << s;
            EXPECT_EQ(b.size(), size_t(second + int32At(b, size_t(area) + 32))) << "slot " << s;
            EXPECT_EQ(t.ReadFieldOfSlot(s, 1), std::string(70 + s, 'b'));
        }
        // The tables go before the file object they work on, and both go before the next round
        // opens its own file.
        tables_.clear();
        file_.reset();
    }
}

TEST_F(TomeTableTest, BlobAreasGrowInPlaceOnlyAtTheEndOfTheFile) {
    open();
    TTomeTableIO& t = table("t", {{"k", ftInteger, 0, 0}, {"b", ftBlob, 0, 0}});
    // Reads a slot's blob descriptor from the file as {offset, length, area size}; the + 4 skips
    // the integer field. Each call reads the file anew, so it reflects the latest write.
    auto descriptor = [&](int32_t slot) {
        const auto b = bytes();
        const int32_t at = t.RecordTab()[slot].DataOffset + 4;
        return std::vector<int32_t>{int32At(b, at), int32At(b, at + 4), int32At(b, at + 8)};
    };
    TTomeRowValues empty{{true, SlotOfInt32(1)}, {true, ""}};
    TTomeRowValues sixtyFour{{true, SlotOfInt32(2)}, {true, std::string(64, 'x')}};
    t.AppendRow(empty);
    t.AppendRow(sixtyFour);
    // An area is always larger than its value: 0 bytes get 64, and 64 bytes get 64 / 64 * 64 + 64
    // = 128.
    EXPECT_EQ(descriptor(0)[1], 0);
    EXPECT_EQ(descriptor(0)[2], 64);
    EXPECT_EQ(descriptor(1)[2], 128);

    // Slot 1's blob ends the file: growing it keeps its offset.
    const int32_t at1 = descriptor(1)[0];
    TTomeRowValues grow{{true, SlotOfInt32(2)}, {true, std::string(200, 'y')}};
    // 200 bytes do not fit in 128, but the area ends the file, so it is rewritten at the same
    // offset with a new size of 200 / 64 * 64 + 64 = 256.
    t.UpdateRow(1, grow);
    EXPECT_EQ(descriptor(1), (std::vector<int32_t>{at1, 200, 256}));
    // Slot 0's blob is not last: growing it from 10 to 100 bytes moves it to the end.
    TTomeRowValues ten{{true, SlotOfInt32(1)}, {true, std::string(10, 'a')}};
    // 10 is below the area size of 64, so this update is written in place and leaves the end of
    // the file where it was.
    t.UpdateRow(0, ten);
    const int32_t at0 = descriptor(0)[0];
    EXPECT_EQ(descriptor(0)[1], 10);
    const int32_t eof = file_->EndOfFile();
    TTomeRowValues hundred{{true, SlotOfInt32(1)}, {true, std::string(100, 'b')}};
    t.UpdateRow(0, hundred);
    EXPECT_NE(descriptor(0)[0], at0);
    EXPECT_EQ(descriptor(0), (std::vector<int32_t>{eof, 100, 128}));
    // Shrinking stays in place and keeps the area size.
    TTomeRowValues shrink{{true, SlotOfInt32(1)}, {true, "s"}};
    t.UpdateRow(0, shrink);
    EXPECT_EQ(descriptor(0), (std::vector<int32_t>{eof, 1, 128}));
    EXPECT_EQ(t.ReadFieldOfSlot(0, 1), "s");
    // Slot 1 must have survived the move of its neighbour's blob to a place behind its own.
    EXPECT_EQ(t.ReadRow(1).Blobs[1]->Value(), std::string(200, 'y'));
}

TEST_F(TomeTableTest, DeletedRowsStayInTheChainsButNotInTheLists) {
    open();
    TTomeTableIO& t = table("t", {{"v", ftInteger, 0, 0}});
    ASSERT_TRUE(file_->CreateIndex("t", "v", {"v"}, tiUnique));
    t.RefreshTable();
    // AppendRow cannot bind to a temporary, so each row is put in a heap object that lives until
    // the end of the call statement.
    for (int v : {5, 1, 3})
        t.AppendRow(*std::make_unique<TTomeRowValues>(intRow(v)));
    EXPECT_EQ(slots(t.OrderList(0)), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(t.Descriptor().Indexes[0].ChainHead, 1);
    t.DeleteRow(1);  // the head of the index
    // Deleting only sets the flag in the record tab entry. The chain still starts at slot 1, and a
    // load skips that slot when it builds the lists.
    EXPECT_EQ(t.Descriptor().Indexes[0].ChainHead, 1);
    EXPECT_EQ(slots(t.OrderList(0)), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(slots(t.OrderList(-1)), (std::vector<int32_t>{0, 2}));
    expectReloadAgrees(t);

    // A unique key equal to that of a deleted row is accepted.
    TTomeRowValues again = intRow(1);
    // The uniqueness check searches the order lists, which no longer hold the deleted row. The new
    // row gets slot 3, since the slot count includes deleted rows and slots are not reused.
    EXPECT_EQ(t.AppendRow(again), 3);
    TTomeRowValues clash = intRow(3);
    EXPECT_EQ(errorOf([&] { t.AppendRow(clash); }), "Invalid unique field value '3'");
    for (int32_t s : {0, 2, 3})
        t.DeleteRow(s);
    EXPECT_EQ(t.Descriptor().SlotCount, 4);
    TTomeRowValues next = intRow(9);
    // The order list is empty now but the chain is not: the new row goes in at position 0 and
    // takes the old ChainHead as its next entry, so the deleted slots follow it in the chain.
    EXPECT_EQ(t.AppendRow(next), 4);
    expectReloadAgrees(t);
}

TEST_F(TomeTableTest, UpdateRelinksAndCanMakeANewChainHead) {
    open();
    TTomeTableIO& t = table("t", {{"name", ftString, 10, 0}, {"n", ftInteger, 0, 0}});
    ASSERT_TRUE(file_->CreateIndex("t", "name", {"name"}, 0));
    t.RefreshTable();
    for (const char* n : {"b", "c", "d"}) {
        TTomeRowValues row{{true, n}, {true, SlotOfInt32(0)}};
        t.AppendRow(row);
    }
    TTomeRowValues moved{{true, "a"}, {true, SlotOfInt32(1)}};
    // "d" becomes "a", so slot 2 is taken out at position 2 and linked again at position 0, which
    // also rewrites ChainHead in the descriptor.
    t.UpdateRow(2, moved);
    EXPECT_EQ(t.Descriptor().Indexes[0].ChainHead, 2);
    EXPECT_EQ(slots(t.OrderList(0)), (std::vector<int32_t>{2, 0, 1}));
    TTomeRowValues middle{{true, "bb"}, {false, ""}};
    t.UpdateRow(2, middle);
    EXPECT_EQ(slots(t.OrderList(0)), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(SlotInteger(ftInteger, t.ReadFieldOfSlot(2, 1)), 1);  // unsupplied field kept
    expectReloadAgrees(t);
    // Slot 0 moved to the end and back to the head becomes the chain head again.
    for (const char* name : {"z", "a"}) {
        TTomeRowValues row{{true, name}, {false, ""}};
        t.UpdateRow(0, row);
        expectReloadAgrees(t);
    }
    EXPECT_EQ(t.Descriptor().Indexes[0].ChainHead, 0);
    EXPECT_EQ(slots(t.OrderList(0)), (std::vector<int32_t>{0, 2, 1}));
}

TEST_F(TomeTableTest, AutoIncRules) {
    open();
    TTomeTableIO& t = table("t", {{"autoid", ftAutoInc, 0, 0}, {"x", ftInteger, 0, 0}});
    // Returns the key that AppendRow wrote back into the row, which is the counted value when 0
    // was passed.
    auto append = [&](int32_t id) {
        TTomeRowValues row{{true, SlotOfInt32(id)}, {true, SlotOfInt32(0)}};
        t.AppendRow(row);
        return GetInt32(row[0].Data.data());
    };
    for (int i = 1; i <= 7; ++i)
        ASSERT_EQ(append(0), i);
    EXPECT_EQ(append(0), 8);
    // A supplied value above the counter is kept and raises it from 8 to 20, so the next counted
    // row gets 21.
    EXPECT_EQ(append(20), 20);
    EXPECT_EQ(append(0), 21);
    EXPECT_EQ(append(15), 15);  // kept; the counter does not go down
    EXPECT_EQ(t.Descriptor().LastAutoInc, 21);
    EXPECT_EQ(errorOf([&] { append(20); }), "Invalid unique field value '20'");
    // On edit 0 keeps the stored value and a larger value raises the counter at once.
    TTomeRowValues keep{{true, SlotOfInt32(0)}, {true, SlotOfInt32(9)}};
    t.UpdateRow(0, keep);
    EXPECT_EQ(SlotInteger(ftAutoInc, t.ReadFieldOfSlot(0, 0)), 1);
    TTomeRowValues raise{{true, SlotOfInt32(50)}, {true, SlotOfInt32(9)}};
    t.UpdateRow(0, raise);
    // A second table object loads the counter from the file, which shows that the update stored it
    // there and not just in memory.
    TTomeTableIO fresh(*file_, "t");
    fresh.OpenTable();
    EXPECT_EQ(fresh.Descriptor().LastAutoInc, 50);
    // Slot 0 now holds 50, the largest key, so it has moved from the front of the primary order to
    // its end.
    EXPECT_EQ(slots(fresh.OrderList(0)).back(), 0);
    // At the highest value the next counted append fails and writes nothing.
    EXPECT_EQ(append(INT32_MAX), INT32_MAX);
    const std::vector<uint8_t> before = bytes();
    // The limit is checked after the uniqueness check but before the first write, so the file must
    // be the same byte for byte.
    EXPECT_EQ(errorOf([&] { append(0); }), "AutoInc field 'autoid' has reached its highest value");
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(t.Descriptor().LastAutoInc, INT32_MAX);
}

TEST_F(TomeTableTest, KeyOrdersAndSearches) {
    open();
    TTomeTableIO& t = table("t", {{"s", ftString, 20, 0}, {"v", ftInteger, 0, 0}});
    // The indexes get numbers in order of creation: "desc" is 0, "ci" is 1 and "cs" is 2, as used
    // in the searches below.
    ASSERT_TRUE(file_->CreateIndex("t", "desc", {"v"}, tiDescending));
    ASSERT_TRUE(file_->CreateIndex("t", "ci", {"s"}, tiCaseInsensitive));
    ASSERT_TRUE(file_->CreateIndex("t", "cs", {"s", "v"}, 0));
    t.RefreshTable();
    const std::vector<std::pair<std::string, int>> rows = {
        {"beta", 2}, {"Alpha", 7}, {"alpha", 2}, {"\xD6\xD0\xCE\xC4", 5}, {"gamma", 2}};
    for (const auto& [s, v] : rows) {
        TTomeRowValues row{{true, s}, {true, SlotOfInt32(v)}};
        t.AppendRow(row);
    }
    // Descending: greatest first; equal keys land after the equal row the search hit.
    const auto desc = slots(t.OrderList(0));
    // Slot 1 holds 7 and slot 3 holds 5. The other three rows share the value 2, and only their
    // number is checked because their order depends on where each binary search hit.
    EXPECT_EQ(desc.front(), 1);
    EXPECT_EQ(desc[1], 3);
    EXPECT_EQ(std::vector<int32_t>(desc.begin() + 2, desc.end()).size(), 3u);
    // Latin before Chinese; case-insensitive equal keys stay adjacent.
    const auto ci = slots(t.OrderList(1));
    EXPECT_EQ(ci.back(), 3);
    EXPECT_EQ(std::set<int32_t>(ci.begin(), ci.begin() + 2), (std::set<int32_t>{1, 2}));

    TTomeRowValues sought{{true, SlotOfText("ALPHA", 20)}, {true, SlotOfInt32(0)}};
    int pos;
    EXPECT_EQ(t.FindKeyPosition(sought, t.OrderList(1), 1, false, 0, pos), ksEqual);
    // A field count of 1 compares "s" alone and ignores "v". This index respects case, so "ALPHA"
    // finds no equal key, unlike in "ci" above.
    EXPECT_NE(t.FindKeyPosition(sought, t.OrderList(2), 2, false, 1, pos), ksEqual);
    TTomeRowValues prefix{{true, SlotOfText("gam", 20)}, {true, SlotOfInt32(0)}};
    // A partial search accepts a stored text that begins with the sought one, so "gam" hits
    // "gamma" in slot 4.
    EXPECT_EQ(t.FindKeyPosition(prefix, t.OrderList(2), 2, true, 1, pos), ksEqual);
    EXPECT_EQ(t.OrderList(2)[pos].Slot, 4);
    // In full, "gam" sorts before "gamma". With five rows the search probes position 2 ("beta",
    // greater), then 3 ("gamma", smaller) and stops there, and for a smaller key that position is
    // also the insert position.
    EXPECT_EQ(t.FindKeyPosition(prefix, t.OrderList(2), 2, false, 1, pos), ksSmaller);
    EXPECT_EQ(t.InsertPosition(prefix, 2), pos);
    EXPECT_EQ(t.FindKeyPosition(prefix, TOrderList{}, 2, false, 1, pos), ksEmpty);
    expectReloadAgrees(t);
}

TEST_F(TomeTableTest, EqualNonUniqueKeysGoRightAfterTheHit) {
    open();
    TTomeTableIO& t = table("t", {{"v", ftInteger, 0, 0}});
    ASSERT_TRUE(file_->CreateIndex("t", "v", {"v"}, 0));
    t.RefreshTable();
    for (int v : {1, 3, 3, 5}) {
        TTomeRowValues row = intRow(v);
        t.AppendRow(row);
    }
    TTomeRowValues third = intRow(3);
    // Asked before the append, as the append changes the list. For keys 1, 3, 3, 5 the first probe
    // is (0 + 3) / 2 = 1, an equal key, so the answer is 2 and the new row lands between the two
    // older 3s.
    const int expected = t.InsertPosition(third, 0);
    t.AppendRow(third);
    const auto order = slots(t.OrderList(0));
    EXPECT_EQ(order[expected], 4);
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(order.back(), 3);
    expectReloadAgrees(t);
}

TEST_F(TomeTableTest, AnUpdateThatKeepsTheKeyKeepsTheRowsPlace) {
    open();
    TTomeTableIO& t = table("t", {{"v", ftInteger, 0, 0}, {"b", ftBlob, 0, 0}});
    ASSERT_TRUE(file_->CreateIndex("t", "v", {"v"}, 0));
    t.RefreshTable();
    for (int v : {3, 3, 3, 1, 3}) {
        TTomeRowValues row{{true, SlotOfInt32(v)}, {true, "x"}};
        t.AppendRow(row);
    }
    // The order here is 3, 0, 4, 2, 1, as equal keys go in after the row the search hit. Searching
    // again for slot 1 would give position 2 instead of its present 4, so an update that always
    // relinked would shuffle equal rows.
    const std::vector<int32_t> before = slots(t.OrderList(0));
    for (int32_t slot : {0, 1, 2, 4}) {
        // The key is supplied but unchanged, while the 300-byte blob outgrows its 64-byte area;
        // only the comparison with the stored key keeps the row in place.
        TTomeRowValues row{{true, SlotOfInt32(3)}, {true, std::string(300, char('a' + slot))}};
        t.UpdateRow(slot, row);
        EXPECT_EQ(slots(t.OrderList(0)), before) << "slot " << slot;
    }
    expectReloadAgrees(t);
    // A key that changes still moves the row.
    TTomeRowValues moved{{true, SlotOfInt32(9)}, {false, ""}};
    t.UpdateRow(3, moved);
    EXPECT_EQ(slots(t.OrderList(0)).back(), 3);
    expectReloadAgrees(t);
}

TEST_F(TomeTableTest, UniqueMessageShowsEveryKeyField) {
    open();
    TTomeTableIO& t = table("t", {{"s", ftString, 9, 0}, {"b", ftBoolean, 0, 0}, {"d", ftDate, 0, 0}});
    ASSERT_TRUE(file_->CreateIndex("t", "u", {"s", "b", "d"}, tiUnique));
    t.RefreshTable();
    TTomeRowValues row{{true, "k"}, {true, SlotOfBoolean(true)}, {true, SlotOfInt32(DayNumber(2024, 2, 29))}};
    t.AppendRow(row);
    TTomeRowValues same = row;
    // The message joins the text of the key fields with commas in index order, each formatted by
    // its field type.
    EXPECT_EQ(errorOf([&] { t.AppendRow(same); }), "Invalid unique field value 'k,True,2024-02-29'");
    EXPECT_EQ(t.Descriptor().SlotCount, 1);  // nothing written
    EXPECT_NO_THROW(t.UpdateRow(0, same));   // the row's own key is no clash
}

TEST_F(TomeTableTest, EncryptedValuesOfEqualPlaintextAreEqual) {
    open("e.tdb", true, "Blowfish", "pw");
    // The last number of a field definition is its processing flag: "raw" has 1 and is stored as
    // it is. The record holds 16 bytes of text, the memo descriptor at offset 16 and the raw field
    // at 36.
    TTomeTableIO& t = table("t", {{"s", ftString, 15, 0}, {"m", ftMemo, 0, 0}, {"raw", ftString, 4, 1}});
    for (int i = 0; i < 2; ++i) {
        TTomeRowValues row{{true, "same text"}, {true, "same memo"}, {true, "abc"}};
        t.AppendRow(row);
    }
    const auto b = bytes();
    auto areaOf = [&](int s) { return t.RecordTab()[s].DataOffset; };
    EXPECT_EQ(0, std::memcmp(&b[areaOf(0)], &b[areaOf(1)], 16));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[areaOf(0)]), 9).find("same"), std::string::npos);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[areaOf(0) + 36]), 3), "abc");  // raw field
    const int32_t len0 = int32At(b, areaOf(0) + 20), len1 = int32At(b, areaOf(1) + 20);
    // Fatal on purpose: the comparison of the stored memos below reads len0 bytes from both
    // places.
    ASSERT_EQ(len0, len1);
    EXPECT_EQ(0, std::memcmp(&b[int32At(b, areaOf(0) + 16)], &b[int32At(b, areaOf(1) + 16)], len0));
    EXPECT_EQ(SlotText(t.ReadRow(1).Values[0]), "same text");
    EXPECT_EQ(t.ReadFieldOfSlot(1, 1), "same memo");

    // Another handle without the password reads no plain text: access is refused.
    TTomeFileIO other;
    other.OpenFile(file_->FileName(), mtDisk, true, false);
    EXPECT_FALSE(other.VerifyPassword("PW"));
    TTomeTableIO locked(other, "t");
    locked.OpenTable();
    EXPECT_EQ(errorOf([&] { locked.ReadRow(0); }), "Access denied");
    const std::vector<bool> none(3, false);
    EXPECT_EQ(locked.ReadRow(0, &none).Blobs[1]->Value(), "");  // deferred load errors are not reported
}

TEST_F(TomeTableTest, CompressedBlobForms) {
    open("c.tdb", true);
    TTomeTableIO& t = table("t", {{"b", ftBlob, 0, 0}, {"r", ftBlob, 0, 1}});
    TTomeRowValues row{{true, "Q"}, {true, "Q"}};
    t.AppendRow(row);
    TTomeRowValues big{{true, std::string(10000, 'a')}, {true, ""}};
    t.AppendRow(big);
    const auto b = bytes();
    // Copies the stored bytes of a blob without its zero filler. The record is made of two 20-byte
    // descriptors, so the field number times 20 finds the right one.
    auto blob = [&](int slot, int field) {
        const int32_t d = t.RecordTab()[slot].DataOffset + field * 20;
        return std::vector<uint8_t>(b.begin() + int32At(b, d), b.begin() + int32At(b, d) + int32At(b, d + 4));
    };
    // A one-byte value is kept plain behind a header of four FF bytes, whereas a compressed one
    // starts with its plain size.
    EXPECT_EQ(blob(0, 0), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 'Q'}));
    EXPECT_EQ(blob(0, 1), (std::vector<uint8_t>{'Q'}));  // raw: never compressed
    const auto packed = blob(1, 0);
    ASSERT_GT(packed.size(), 6u);
    EXPECT_LT(packed.size(), 200u);
    // 10 27 00 00 is 0x2710 in little-endian order, the 10000 bytes of the plain value.
    EXPECT_EQ(std::vector<uint8_t>(packed.begin(), packed.begin() + 4),
              (std::vector<uint8_t>{0x10, 0x27, 0, 0}));
    EXPECT_EQ(packed[4], 0x78);  // a zlib stream header
    EXPECT_TRUE(blob(1, 1).empty());
    EXPECT_EQ(t.ReadFieldOfSlot(1, 0), std::string(10000, 'a'));
}

TEST_F(TomeTableTest, VerifiedBlobWritesReadBack) {
    // The open helper has no parameter for createDb's fifth argument, so the file is opened by
    // hand here. When VerifyBlobWrites is set, each blob is read back, decoded and compared by
    // checksum, and the append throws after five failed attempts.
    file_ = std::make_unique<TTomeFileIO>();
    file_->OpenFile(createDb("v.tdb", true, "Twofish", "k", true), mtDisk, false, false);
    ASSERT_TRUE(file_->VerifyPassword("k"));
    TTomeTableIO& t = table("t", {{"b", ftFmtMemo, 0, 0}});
    TTomeRowValues row{{true, std::string(5000, 'z') + "end"}};
    t.AppendRow(row);
    EXPECT_EQ(t.ReadFieldOfSlot(0, 0), std::string(5000, 'z') + "end");
}

TEST_F(TomeTableTest, OpenersShareOneLoadAndRefreshSeesOtherHandles) {
    open();
    TTomeTableIO& t = table("t", {{"v", ftInteger, 0, 0}});
    t.OpenTable();  // a second opener
    t.CloseTable();
    // Two openers share the load, so the first CloseTable keeps it; the second one, at the end of
    // the test, drops it.
    EXPECT_TRUE(t.IsLoaded());
    TTomeFileIO other;
    other.OpenFile(file_->FileName(), mtDisk, false, false);
    TTomeTableIO writer(other, "t");
    writer.OpenTable();
    TTomeRowValues row = intRow(4);
    writer.AppendRow(row);
    EXPECT_TRUE(t.OrderList(-1).empty());  // not before the next load
    const uint64_t generation = t.Generation();
    t.RefreshTable();
    EXPECT_EQ(t.OrderList(-1).size(), 1u);
    EXPECT_GT(t.Generation(), generation);
    // A write re-reads the descriptor and loads again when another handle changed it.
    writer.AppendRow(row);
    TTomeRowValues mine = intRow(5);
    EXPECT_EQ(t.AppendRow(mine), 2);
    EXPECT_EQ(t.OrderList(-1).size(), 3u);
    t.CloseTable();
    EXPECT_FALSE(t.IsLoaded());
    t.RefreshTable();  // not opened: nothing to refresh
    EXPECT_FALSE(t.IsLoaded());
}
