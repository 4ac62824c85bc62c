// Interrupted writes and damaged files: the engine fails with a database error and
// never crashes, loops or reads outside a buffer; an interrupted append never leaves a
// visible row pointing outside the file.
#include <sys/wait.h>
#include <unistd.h>

#include "engine/TomeFaultStream.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeTestFixture.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"

using namespace tome;
using namespace dataset;
using tome::test::TomeTest;

namespace {

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    return "";
}

TTomeRowValues row(int i) {
    return {{true, SlotOfInt32(0)}, {true, "row" + std::to_string(i)}, {true, std::string(100 + i, 'b')}};
}

// Every visible row's record area and blobs lie inside the file, and the row reads back.
void expectSound(const std::string& p, int minRows) {
    TTomeFileIO f;
    f.OpenFile(p, mtDisk, false, false);
    TTomeTableIO t(f, "t");
    t.OpenTable();
    const int64_t size = f.Stream().Size();
    ASSERT_GE(static_cast<int>(t.OrderList(-1).size()), minRows);
    for (const TOrderItem& item : t.OrderList(-1)) {
        ASSERT_LE(int64_t(item.DataOffset) + t.RecordSize(), size);
        const std::string name = SlotText(t.ReadFieldOfSlot(item.Slot, 1));
        const int i = std::stoi(name.substr(3));
        EXPECT_EQ(t.ReadFieldOfSlot(item.Slot, 2), std::string(100 + i, 'b'));
    }
    // The file takes further rows, and an update that supplies no field links a row that
    // was left out of an index.
    TTomeRowValues more = row(99);
    t.AppendRow(more);
    for (const TOrderItem& item : TOrderList(t.OrderList(-1))) {
        TTomeRowValues untouched(3);
        for (auto& v : untouched)
            v.Supplied = false;
        t.UpdateRow(item.Slot, untouched);
    }
    TTomeTableIO fresh(f, "t");
    fresh.OpenTable();
    EXPECT_EQ(fresh.OrderList(-1).size(), t.OrderList(-1).size());
    for (int i = 0; i < static_cast<int>(fresh.IndexDefs().size()); ++i)
        EXPECT_EQ(fresh.OrderList(i).size(), fresh.OrderList(-1).size()) << "index " << i;
}

}  // namespace

TEST_F(TomeTest, InterruptedAppendsLeaveNoBrokenRow) {
    const std::string base = createDb("base.tdb");
    {
        TTomeFileIO f;
        f.OpenFile(base, mtDisk, false, false);
        ASSERT_TRUE(
            f.CreateTable("t", {{"id", ftAutoInc, 0, 0}, {"name", ftString, 10, 0}, {"b", ftBlob, 0, 0}}));
        ASSERT_TRUE(f.CreateIndex("t", "name", {"name"}, 0));
    }
    // Appending row 0 (new chunks) and row 2 (existing chunks), cut at every write.
    for (int target : {0, 2}) {
        for (TFaultKind kind : {TFaultKind::FailWrite, TFaultKind::ShortWrite}) {
            for (int at = 1;; ++at) {
                const std::string p = path("cut.tdb");
                std::filesystem::copy_file(base, p, std::filesystem::copy_options::overwrite_existing);
                TTomeFileIO f;
                f.OpenFile(p, mtDisk, false, false);
                TTomeTableIO t(f, "t");
                t.OpenTable();
                for (int i = 0; i < target; ++i) {
                    TTomeRowValues r = row(i);
                    t.AppendRow(r);
                }
                auto plan = std::make_shared<TFaultPlan>(TFaultPlan{kind, at});
                auto writes = std::make_shared<int>(0);
                InstallFaultPlan(plan, writes);
                TTomeFileIO g;
                g.OpenFile(p, mtDisk, false, false);
                TTomeTableIO u(g, "t");
                u.OpenTable();
                TTomeRowValues r = row(target);
                const std::string error = errorOf([&] { u.AppendRow(r); });
                SetStreamWrapper({});
                g.CloseFile();
                f.CloseFile();
                expectSound(p, target);
                if (error.empty())
                    break;  // the append needed fewer writes than `at`
                EXPECT_EQ(error, "Stream write error");
            }
        }
    }
}

TEST_F(TomeTest, DamagedFilesFailWithDatabaseErrors) {
    const std::string base = createDb("base.tdb");
    int32_t desc = 0, tab = 0, area = 0, chain = 0;
    {
        TTomeFileIO f;
        f.OpenFile(base, mtDisk, false, false);
        ASSERT_TRUE(
            f.CreateTable("t", {{"id", ftAutoInc, 0, 0}, {"name", ftString, 10, 0}, {"b", ftBlob, 0, 0}}));
        TTomeTableIO t(f, "t");
        t.OpenTable();
        for (int i = 0; i < 3; ++i) {
            TTomeRowValues r = row(i);
            t.AppendRow(r);
        }
        desc = f.Directory().Offsets[0];
        tab = t.Descriptor().RecordTabStart;
        area = t.RecordTab()[1].DataOffset;
        chain = t.Descriptor().Indexes[0].ChainStart;
    }
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        std::string openError, loadError;
    } cases[] = {
        {"table count", 2789, le32(300), "Table directory of database file '%s' is damaged", ""},
        {"negative count", 2789, le32(-1), "Table directory of database file '%s' is damaged", ""},
        {"directory entry", 2797, le32(10), "", "Table directory of database file '%s' is damaged"},
        {"entry past the end", 2797, le32(1 << 30), "", "Stream read error"},
        {"field count", size_t(desc) + 45, le32(96), "", "Table 't' is damaged"},
        {"index count", size_t(desc) + 4177, le32(9), "", "Table 't' is damaged"},
        {"key field", size_t(desc) + 4181 + 34, le32(7), "", "Table 't' is damaged"},
        {"field type", size_t(desc) + 49 + 33, {8}, "", "General error"},
        {"string size", size_t(desc) + 49 + 43 + 34, le32(-5), "", "General error"},
        {"slot count", size_t(desc) + 37, le32(1 << 28), "", "Table 't' is damaged"},
        {"record tab start", size_t(desc) + 33, le32(100), "", "Table 't' is damaged"},
        {"record tab past the end", size_t(desc) + 33, le32(1 << 30), "", "Stream read error"},
        {"chain loop", size_t(chain) + 4 + 8 + 4, le32(1), "", ""},
        {"chain out of range", size_t(chain) + 4 + 4, le32(77), "", ""},
        {"next chunk", size_t(tab), le32(5), "", ""},
    };
    for (const Case& c : cases) {
        const std::string p = path("bad.tdb");
        std::filesystem::copy_file(base, p, std::filesystem::copy_options::overwrite_existing);
        patchFile(p, c.offset, c.bytes);
        auto withName = [&](std::string m) {
            if (auto at = m.find("%s"); at != std::string::npos)
                m.replace(at, 2, p);
            return m;
        };
        TTomeFileIO f;
        EXPECT_EQ(errorOf([&] { f.OpenFile(p, mtDisk, false, false); }), withName(c.openError)) << c.what;
        if (!f.IsOpen())
            continue;
        TTomeTableIO t(f, "t");
        EXPECT_EQ(errorOf([&] { t.OpenTable(); }), withName(c.loadError)) << c.what;
        if (t.IsLoaded()) {
            EXPECT_EQ(t.OrderList(-1).size(), 3u) << c.what;
            EXPECT_LE(t.OrderList(0).size(), 3u) << c.what;
        }
    }

    // A row whose area or blob points outside the file fails alone.
    const std::string p = path("row.tdb");
    std::filesystem::copy_file(base, p, std::filesystem::copy_options::overwrite_existing);
    patchFile(p, size_t(tab) + 4 + 5, le32(1 << 30));        // slot 1's DataOffset
    patchFile(p, size_t(area) + 4 + 11 + 4, le32(1 << 30));  // nothing there any more: harmless
    TTomeFileIO f;
    f.OpenFile(p, mtDisk, false, false);
    TTomeTableIO t(f, "t");
    t.OpenTable();
    EXPECT_EQ(errorOf([&] { t.ReadRow(1); }), "Stream read error");
    EXPECT_EQ(SlotText(t.ReadRow(2).Values[1]), "row2");
    const std::string q = path("blob.tdb");
    std::filesystem::copy_file(base, q, std::filesystem::copy_options::overwrite_existing);
    patchFile(q, size_t(area) + 4 + 11 + 4, le32(1 << 30));  // slot 1's blob length
    TTomeFileIO g;
    g.OpenFile(q, mtDisk, false, false);
    TTomeTableIO u(g, "t");
    u.OpenTable();
    EXPECT_EQ(errorOf([&] { u.ReadFieldOfSlot(1, 2); }), "Stream read error");
    EXPECT_EQ(u.ReadRow(1).Blobs[2]->Value(), "");
    EXPECT_EQ(u.ReadFieldOfSlot(2, 2), std::string(102, 'b'));
}

// An update cut short at any write leaves the row either as it was or relinkable: an
// update that supplies no field links it back into every index.
TEST_F(TomeTest, InterruptedUpdatesCanBeRelinked) {
    const std::string base = createDb("base.tdb");
    {
        TTomeFileIO f;
        f.OpenFile(base, mtDisk, false, false);
        ASSERT_TRUE(
            f.CreateTable("t", {{"id", ftAutoInc, 0, 0}, {"name", ftString, 10, 0}, {"b", ftBlob, 0, 0}}));
        ASSERT_TRUE(f.CreateIndex("t", "name", {"name"}, 0));
        TTomeTableIO t(f, "t");
        t.OpenTable();
        for (int i = 0; i < 1030; ++i) {
            TTomeRowValues r = row(i);
            t.AppendRow(r);
        }
    }
    for (int at = 1;; ++at) {
        const std::string p = path("cut.tdb");
        std::filesystem::copy_file(base, p, std::filesystem::copy_options::overwrite_existing);
        auto plan = std::make_shared<TFaultPlan>(TFaultPlan{TFaultKind::FailWrite, at});
        InstallFaultPlan(plan, std::make_shared<int>(0));
        std::string error;
        {
            TTomeFileIO g;
            g.OpenFile(p, mtDisk, false, false);
            TTomeTableIO u(g, "t");
            u.OpenTable();
            // Moves slot 1028 from near the end of the name order to its start.
            TTomeRowValues moved{{true, SlotOfInt32(0)}, {true, "a"}, {true, std::string(300, 'm')}};
            error = errorOf([&] { u.UpdateRow(1028, moved); });
        }
        SetStreamWrapper({});
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        TTomeTableIO t(f, "t");
        t.OpenTable();
        if (t.OrderList(1).size() != t.OrderList(-1).size()) {
            TTomeRowValues untouched(3);
            for (auto& v : untouched)
                v.Supplied = false;
            t.UpdateRow(1028, untouched);
        }
        TTomeTableIO fresh(f, "t");
        fresh.OpenTable();
        ASSERT_EQ(fresh.OrderList(1).size(), fresh.OrderList(-1).size()) << "cut at write " << at;
        ASSERT_EQ(fresh.OrderList(0).size(), fresh.OrderList(-1).size()) << "cut at write " << at;
        for (size_t k = 1; k < fresh.OrderList(1).size(); ++k)
            ASSERT_LE(SlotText(fresh.ReadFieldOfSlot(fresh.OrderList(1)[k - 1].Slot, 1)),
                      SlotText(fresh.ReadFieldOfSlot(fresh.OrderList(1)[k].Slot, 1)))
                << "cut at write " << at;
        if (error.empty())
            break;
    }
}

// The process itself ends at a chosen write of an append: the file stays sound.
TEST_F(TomeTest, ProcessStoppedInsideAnAppendLeavesASoundFile) {
    const std::string p = createDb();
    {
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        ASSERT_TRUE(
            f.CreateTable("t", {{"id", ftAutoInc, 0, 0}, {"name", ftString, 10, 0}, {"b", ftBlob, 0, 0}}));
    }
    for (int at : {2, 4, 6, 7}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            InstallFaultPlan(std::make_shared<TFaultPlan>(TFaultPlan{TFaultKind::ExitProcess, at}),
                             std::make_shared<int>(0));
            TTomeFileIO f;
            f.OpenFile(p, mtDisk, false, false);
            TTomeTableIO t(f, "t");
            t.OpenTable();
            TTomeRowValues r = row(at);
            t.AppendRow(r);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3) << "write " << at;
        expectSound(p, 0);
    }
}
