// Rebuilds of damaged files and of paths that are not plain files: nothing is lost or
// hidden, and what is written replaces the real file only.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/TomeCheck.h"
#include "engine/TomeDatabase.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeTestFixture.h"
#include "platform/dataset/FieldType.h"

using namespace tome;
using namespace tome::test;
using namespace dataset;

namespace {

// The tests build a small file with makeFile, which also notes two file offsets for those that
// damage it through patchFile, and then rebuild it through compact() or a database object of their
// own.
class TomeRebuildDamageTest : public TomeTest {
  protected:
    // A table of `rows` rows: AutoInc primary key, a name and a blob.
    std::string makeFile(const std::string& name, int rows) {
        const std::string p = createDb(name);
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        EXPECT_TRUE(
            f.CreateTable("t", {{"id", ftAutoInc, 0, 0}, {"name", ftString, 10, 0}, {"b", ftBlob, 0, 0}}));
        TTomeTableIO t(f, "t");
        t.OpenTable();
        for (int i = 0; i < rows; ++i) {
            // Blob i holds i bytes, so row 0 has an empty one and row 29 one of 29 bytes.
            TTomeRowValues r{
                {true, SlotOfInt32(0)}, {true, "row" + std::to_string(i)}, {true, std::string(i, 'b')}};
            t.AppendRow(r);
        }
        // Both offsets are taken while the table is open and hold only until the file is
        // rewritten. With fewer than two rows area1_ is set to 0.
        chainStart_ = t.Descriptor().Indexes[0].ChainStart;
        area1_ = t.RecordTab().size() > 1 ? t.RecordTab()[1].DataOffset : 0;
        return p;
    }
    // Returns the error text, empty when the compaction succeeded. `repairs` is filled only on
    // success, since an exception from Open() or Compact() skips the assignment.
    static std::string compact(const std::string& p, std::vector<std::string>* repairs = nullptr) {
        return errorOf([&] {
            TTomeDatabase db;
            db.SetDatabaseName("rebuild");
            db.SetFileName(p);
            db.Open();
            db.Compact();
            if (repairs)
                *repairs = db.RebuildRepairs();
        });
    }
    static std::vector<std::string> names(const std::string& p) {
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, true, false);
        TTomeTableIO t(f, "t");
        t.OpenTable();
        std::vector<std::string> out;
        // The primary index gives the order; field 1 is the name, counted from 0 at the id.
        for (const TOrderItem& item : t.OrderList(t.PrimaryIndex()))
            out.push_back(SlotText(t.ReadFieldOfSlot(item.Slot, 1)));
        return out;
    }
    int32_t chainStart_ = 0, area1_ = 0;
};

}  // namespace

TEST_F(TomeRebuildDamageTest, ALoopingPrimaryChainIsRepairedWithEveryRowInSlotOrder) {
    const std::string p = makeFile("loop.tdb", 30);
    patchFile(p, size_t(chainStart_) + 4 + 4, le32(0));  // slot 0 leads back to itself
    ASSERT_FALSE(CheckDatabaseFile(p, std::nullopt).empty());
    std::vector<std::string> repairs;
    ASSERT_EQ(compact(p, &repairs), "");
    // The walk counts slot 0 and is then led back to it, hence 1 of 30.
    EXPECT_EQ(repairs, std::vector<std::string>{"table 't' index 'id' (1 of 30 rows in its chain)"});
    EXPECT_EQ(CheckDatabaseFile(p, std::nullopt), std::vector<std::string>{});
    const std::vector<std::string> rows = names(p);
    // All 30 rows come back although the chain reached just one. They were appended as row0, row1
    // and so on, so in slot order the name's number equals its position.
    ASSERT_EQ(rows.size(), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(rows[i], "row" + std::to_string(i));
    // A sound file reports no repair.
    ASSERT_EQ(compact(p, &repairs), "");
    EXPECT_TRUE(repairs.empty());
}

// A broken chain can be made anew from the rows, but a value with a wrong length cannot be
// recovered that way, so the rebuild has to fail and name the field, slot and table.
TEST_F(TomeRebuildDamageTest, AValueThatCannotBeReadFailsTheRebuildAndKeepsTheFile) {
    const std::string p = makeFile("blob.tdb", 3);
    // 1 << 30 is the 1073741824 bytes the expected message quotes, far past the end of this small
    // file.
    patchFile(p, size_t(area1_) + 4 + 11 + 4, le32(1 << 30));  // slot 1's blob length
    const std::vector<uint8_t> before = fileBytes(p);
    EXPECT_EQ(compact(p),
              "Cannot read field 'b' of the row in slot 1 of table 't': Stream read error: a value of "
              "1073741824 bytes at offset 22096 lies outside " +
                  p);
    // Equal bytes show that the failed rebuild left the database file untouched, not merely
    // readable.
    EXPECT_EQ(fileBytes(p), before);
}

TEST_F(TomeRebuildDamageTest, StaleCopiesOfKilledRebuildsAreRemoved) {
    const std::string p = makeFile("stale.tdb", 2);
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // A child that ends at once yields a process id that was real and is now gone. It has to be
    // waited for, because kill(pid, 0) still finds a zombie and the copy would count as in use.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string ino = std::to_string(static_cast<unsigned long long>(st.st_ino));
    const std::string stale = path("TDB" + std::to_string(gone) + "-" + ino + "-a1b2c3");
    const std::string running = path("TDB" + std::to_string(getpid()) + "-" + ino + "-d4e5f6");
    // The inode gets a 1 in front, so 52 would become 152; the dash ahead of the number keeps this
    // name from matching.
    const std::string other = path("TDB" + std::to_string(gone) + "-1" + ino + "-g7h8i9");
    for (const std::string& f : {stale, running, other})
        std::ofstream(f) << "copy";
    ASSERT_EQ(compact(p), "");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(running));  // its writer still runs
    EXPECT_TRUE(std::filesystem::exists(other));    // a copy of another file
    // The check of the file removes them as well (the file has a new inode now).
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    const std::string again = path("TDB" + std::to_string(gone) + "-" +
                                   std::to_string(static_cast<unsigned long long>(st.st_ino)) + "-j1k2l3");
    std::ofstream(again) << "copy";
    EXPECT_EQ(CheckDatabaseFile(p, std::nullopt), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(again));
}

TEST_F(TomeRebuildDamageTest, RebuildsReplaceTheRealFileOnlyAndKeepItsMode) {
    const std::string p = makeFile("real.tdb", 2);
    // mkstemp creates files with mode 0600, so 0640 survives only if the rebuild carries it over
    // to the new file.
    chmod(p.c_str(), 0640);
    const std::string link = path("link.tdb");
    std::filesystem::create_symlink(p, link);
    {
        TTomeDatabase db;
        db.SetDatabaseName("rebuild");
        // The database is given the link, yet the rename has to hit its target: renaming onto the
        // link itself would put a plain file in its place.
        db.SetFileName(link);
        db.Open();
        EXPECT_TRUE(db.ChangePassword("secret", true));
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    TTomeFileIO f;
    f.OpenFile(p, mtDisk, true, false);
    EXPECT_TRUE(f.Options().Encrypted);  // the real file is the encrypted one
    f.CloseFile();
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Creating over a link writes the real file; a FIFO is refused and stays a FIFO.
    ASSERT_TRUE(TTomeFileIO::CreateDatabaseFile(link, false, 1, "ZLIB", false, "", "", false));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const std::string fifo = path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(TTomeFileIO::CreateDatabaseFile(fifo, false, 1, "ZLIB", false, "", "", false));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    // A file with two names is not rewritten: the names would part.
    const std::string second = path("second.tdb");
    std::filesystem::create_hard_link(p, second);
    EXPECT_EQ(compact(p), p + " has 2 hard links; it is not rewritten so that they stay the same file");
    // Had a rename taken place, each name would now have a file of its own with a count of 1.
    EXPECT_EQ(std::filesystem::hard_link_count(p), 2u);
}
