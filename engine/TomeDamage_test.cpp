// Interrupted writes and damaged files: the engine fails with a database error and
// never crashes, loops or reads outside a buffer; an interrupted append never leaves a
// visible row pointing outside the file.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>

#include "engine/TomeCheck.h"
#include "engine/TomeFaultStream.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeTestFixture.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"

using namespace tome;
using namespace dataset;
using tome::test::errorOf;
using tome::test::TomeTest;

namespace {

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

// The slots of the natural order and of every index order, as a reader loads them.
using TOrders = std::vector<std::vector<int32_t>>;
TOrders ordersIn(const std::string& p) {
    TTomeFileIO f;
    f.OpenFile(p, mtDisk, true, false);
    TTomeTableIO t(f, "t");
    t.OpenTable();
    TOrders orders;
    for (int i = -1; i < static_cast<int>(t.IndexDefs().size()); ++i) {
        orders.emplace_back();
        for (const TOrderItem& item : t.OrderList(i))
            orders.back().push_back(item.Slot);
    }
    return orders;
}

// The file passes the check, and each chain of the id, name and descending name indexes
// holds every one of `slots` slots once, in the order of the keys read from the rows.
void expectWholeChains(const std::string& p, int32_t slots, const std::string& where) {
    EXPECT_EQ(CheckDatabaseFile(p, std::nullopt), std::vector<std::string>{}) << where;
    TTomeFileIO f;
    f.OpenFile(p, mtDisk, true, false);
    TTomeTableIO t(f, "t");
    t.OpenTable();
    ASSERT_EQ(t.Descriptor().SlotCount, slots) << where;
    std::vector<int32_t> ids(slots);
    std::vector<std::string> names(slots);
    for (int32_t s = 0; s < slots; ++s) {
        ids[s] = GetInt32(t.ReadFieldOfSlot(s, 0).data());
        names[s] = SlotText(t.ReadFieldOfSlot(s, 1));
    }
    std::vector<int32_t> byId(slots);
    std::iota(byId.begin(), byId.end(), 0);
    std::vector<int32_t> byName = byId;
    std::sort(byId.begin(), byId.end(), [&](int32_t a, int32_t b) { return ids[a] < ids[b]; });
    std::sort(byName.begin(), byName.end(), [&](int32_t a, int32_t b) { return names[a] < names[b]; });
    const std::vector<int32_t> byNameDown(byName.rbegin(), byName.rend());
    const TOrders want = {byId, byName, byNameDown};
    for (int i = 0; i < 3; ++i) {
        std::vector<int32_t> got;
        for (const TOrderItem& item : t.OrderList(i))
            got.push_back(item.Slot);
        EXPECT_EQ(got, want[i]) << where << ", index " << t.IndexDefs()[i].Name;
    }
}

}  // namespace

// An append stopped after each of its writes in turn: a reader sees either the old rows
// or the old rows and the new one, alike in every order; the file passes the check; and
// following appends, by writers that loaded the table before or after the stop or by the
// one whose append failed, leave every chain covering every slot once in key order.
TEST_F(TomeTest, AppendStoppedAfterAnyWriteIsAllOrNothingInEveryOrder) {
    struct Case {
        const char* what;
        int rowsBefore;
        std::string name;
    } cases[] = {
        {"first row", 0, "m"},
        {"inside every order", 5, "n0003"},
        {"head of the name order", 5, "a"},
        {"head of the descending order", 5, "z"},
        {"first slot of new chunks", 1024, "n0003"},
    };
    auto rowNamed = [](const std::string& name) {
        return TTomeRowValues{{true, SlotOfInt32(0)}, {true, name}, {true, std::string(80, 'v')}};
    };
    for (const Case& c : cases) {
        const std::string base = path("base.tdb");
        std::filesystem::remove(base);
        createDb("base.tdb");
        {
            TTomeFileIO f;
            f.OpenFile(base, mtDisk, false, false);
            ASSERT_TRUE(f.CreateTable(
                "t", {{"id", ftAutoInc, 0, 0}, {"name", ftString, 10, 0}, {"b", ftBlob, 0, 0}}));
            ASSERT_TRUE(f.CreateIndex("t", "name", {"name"}, 0));
            ASSERT_TRUE(f.CreateIndex("t", "down", {"name"}, tiDescending));
            TTomeTableIO t(f, "t");
            t.OpenTable();
            char name[16];
            for (int i = 0; i < c.rowsBefore; ++i) {
                std::snprintf(name, sizeof name, "n%04d", 2 * i);
                TTomeRowValues r = rowNamed(name);
                t.AppendRow(r);
            }
        }
        const TOrders before = ordersIn(base);
        int oldSeen = 0, newSeen = 0;
        for (TFaultKind kind : {TFaultKind::FailWrite, TFaultKind::ShortWrite}) {
            for (int at = 1;; ++at) {
                const std::string where = std::string(c.what) +
                                          (kind == TFaultKind::FailWrite ? ", failed" : ", torn") +
                                          " write " + std::to_string(at);
                const std::string p = path("cut.tdb"), q = path("cut2.tdb");
                std::filesystem::copy_file(base, p, std::filesystem::copy_options::overwrite_existing);
                TTomeFileIO early;  // a writer that loaded the table before the stop
                early.OpenFile(p, mtDisk, false, false);
                TTomeTableIO earlier(early, "t");
                earlier.OpenTable();
                auto plan = std::make_shared<TFaultPlan>(TFaultPlan{kind, at});
                InstallFaultPlan(plan, std::make_shared<int>(0));
                TTomeFileIO g;
                g.OpenFile(p, mtDisk, false, false);
                SetStreamWrapper({});
                TTomeTableIO u(g, "t");
                u.OpenTable();
                TTomeRowValues r = rowNamed(c.name);
                const std::string error = errorOf([&] { u.AppendRow(r); });
                plan->Kind = TFaultKind::None;
                std::filesystem::copy_file(p, q, std::filesystem::copy_options::overwrite_existing);

                // A reader sees all old rows in every order, or all of them and the new one,
                // which is visible only once the append is complete.
                const TOrders seen = ordersIn(p);
                ASSERT_EQ(seen.size(), before.size()) << where;
                const bool visible = seen[0].size() > before[0].size();
                for (size_t k = 0; k < seen.size(); ++k) {
                    std::vector<int32_t> rest = seen[k];
                    if (visible)
                        rest.erase(std::remove(rest.begin(), rest.end(), c.rowsBefore), rest.end());
                    EXPECT_EQ(rest, before[k]) << where << ", order " << k;
                    EXPECT_EQ(seen[k].size(), before[k].size() + (visible ? 1 : 0))
                        << where << ", order " << k;
                }
                EXPECT_EQ(visible, error.empty()) << where;
                (visible ? newSeen : oldSeen)++;
                // The check accepts what the stop left.
                EXPECT_EQ(CheckDatabaseFile(p, std::nullopt), std::vector<std::string>{}) << where;
                // A following append by a writer that loaded the table before, by the one
                // whose append failed, and by a new one.
                const int32_t slots = c.rowsBefore + (visible ? 1 : 0) + 1;
                TTomeRowValues more = rowNamed("n0001");
                EXPECT_EQ(earlier.AppendRow(more), slots - 1) << where;
                expectWholeChains(p, slots, where + ", earlier writer");
                TTomeRowValues last = rowNamed("b");
                EXPECT_EQ(u.AppendRow(last), slots) << where;
                g.CloseFile();
                early.CloseFile();
                expectWholeChains(p, slots + 1, where + ", failed writer");
                {
                    TTomeFileIO w;
                    w.OpenFile(q, mtDisk, false, false);
                    TTomeTableIO t(w, "t");
                    t.OpenTable();
                    more = rowNamed("n0001");
                    EXPECT_EQ(t.AppendRow(more), slots - 1) << where;
                }
                expectWholeChains(q, slots, where + ", new writer");
                if (error.empty())
                    break;  // the append needed fewer writes than `at`
                EXPECT_EQ(error, "Stream write error") << where;
            }
        }
        EXPECT_GT(oldSeen, 0) << c.what;
        EXPECT_GT(newSeen, 0) << c.what;
    }
}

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
    // Reads beyond the end say what was read, where, and how long the file is.
    const std::string holds = ", which holds " + std::to_string(std::filesystem::file_size(base)) + " bytes";
    const std::string farRead = " at offset 1073741824 of %s" + holds;
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        std::string openError, loadError;
    } cases[] = {
        {"table count", 2789, le32(300), "Table directory of database file '%s' is damaged", ""},
        {"negative count", 2789, le32(-1), "Table directory of database file '%s' is damaged", ""},
        {"directory entry", 2797, le32(10), "", "Table directory of database file '%s' is damaged"},
        {"entry past the end", 2797, le32(1 << 30), "", "Stream read error: 33 bytes" + farRead},
        {"field count", size_t(desc) + 45, le32(96), "", "Table 't' is damaged"},
        {"index count", size_t(desc) + 4177, le32(9), "", "Table 't' is damaged"},
        {"key field", size_t(desc) + 4181 + 34, le32(7), "", "Table 't' is damaged"},
        {"field type", size_t(desc) + 49 + 33, {8}, "", "General error"},
        {"string size", size_t(desc) + 49 + 43 + 34, le32(-5), "", "General error"},
        {"slot count", size_t(desc) + 37, le32(1 << 28), "", "Table 't' is damaged"},
        {"record tab start", size_t(desc) + 33, le32(100), "", "Table 't' is damaged"},
        {"record tab past the end", size_t(desc) + 33, le32(1 << 30), "",
         "Stream read error: 19 bytes" + farRead},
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
    EXPECT_EQ(errorOf([&] { t.ReadRow(1); }),
              "Stream read error: 35 bytes at offset 1073741824 of " + p + holds);
    EXPECT_EQ(SlotText(t.ReadRow(2).Values[1]), "row2");
    const std::string q = path("blob.tdb");
    std::filesystem::copy_file(base, q, std::filesystem::copy_options::overwrite_existing);
    patchFile(q, size_t(area) + 4 + 11 + 4, le32(1 << 30));  // slot 1's blob length
    TTomeFileIO g;
    g.OpenFile(q, mtDisk, false, false);
    TTomeTableIO u(g, "t");
    u.OpenTable();
    EXPECT_EQ(errorOf([&] { u.ReadFieldOfSlot(1, 2); }).rfind("Stream read error", 0), 0u);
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
