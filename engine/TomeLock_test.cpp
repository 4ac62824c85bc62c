// The file lock between handles and processes, and concurrent appends.
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "engine/TomeCheck.h"
#include "engine/TomeFaultStream.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeTestFixture.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"

using namespace tome;
using namespace dataset;
using tome::test::TomeTest;

namespace {

std::string lockError(TTomeFileIO& f) {
    try {
        TTomeFileLock lock(f);
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    return "";
}

// Lets the writers waiting on the pipe go at once, then waits for each to end well.
void startAndWait(int go, const std::vector<pid_t>& children) {
    (void)!write(go, "GG", 2);
    for (pid_t pid : children) {
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_EQ(status, 0);
    }
}

}  // namespace

TEST_F(TomeTest, LockIsPerHandleAndSurvivesClosingOtherHandles) {
    const std::string p = createDb();
    TTomeFileIO a, b;
    a.OpenFile(p, mtDisk, false, false);
    b.OpenFile(p, mtDisk, false, false);
    b.SetLockRetry(2, 1);
    TTomeFileLock held(a);
    {
        TTomeFileLock nested(a);  // the holder may nest
    }
    EXPECT_EQ(lockError(b), "Wait for unlock time out");
    {
        TTomeFileIO c;  // closing another handle of the same file in this process
        c.OpenFile(p, mtDisk, true, false);
    }
    EXPECT_EQ(lockError(b), "Wait for unlock time out");
}

TEST_F(TomeTest, LockHeldByAnotherProcessTimesOutThenFrees) {
    const std::string p = createDb();
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        f.LockFile();
        char c = 'L';
        (void)!write(toParent[1], &c, 1);
        (void)!read(toChild[0], &c, 1);  // hold until told
        f.UnlockFile();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    TTomeFileIO f;
    f.OpenFile(p, mtDisk, false, false);
    f.SetLockRetry(3, 5);
    EXPECT_EQ(lockError(f), "Wait for unlock time out");
    (void)!write(toChild[1], &c, 1);
    f.SetLockRetry(0, 5);  // without limit: waits until the child lets go
    EXPECT_EQ(lockError(f), "");
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
}

TEST_F(TomeTest, TwoProcessesAppendingLoseNoRow) {
    const std::string p = createDb();
    {
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        ASSERT_TRUE(
            f.CreateTable("t", {{"id", ftAutoInc, 0, 0}, {"who", ftString, 10, 0}, {"b", ftBlob, 0, 0}}));
        ASSERT_TRUE(f.CreateIndex("t", "who", {"who"}, 0));
    }
    constexpr int kRows = 600;  // crosses a record tab chunk between the two writers
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (const char* who : {"left", "right"}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            char start;
            (void)!read(go[0], &start, 1);  // both writers start together
            try {
                TTomeFileIO f;
                f.OpenFile(p, mtDisk, false, false);
                f.SetLockRetry(0, 1);
                TTomeTableIO t(f, "t");
                t.OpenTable();
                for (int i = 0; i < kRows; ++i) {
                    TTomeRowValues row{
                        {true, SlotOfInt32(0)}, {true, who}, {true, std::string(i % 100, 'x')}};
                    t.AppendRow(row);
                }
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    startAndWait(go[1], children);
    TTomeFileIO f;
    f.OpenFile(p, mtDisk, false, false);
    TTomeTableIO t(f, "t");
    t.OpenTable();
    EXPECT_EQ(t.Descriptor().SlotCount, 2 * kRows);
    EXPECT_EQ(t.Descriptor().LastAutoInc, 2 * kRows);
    std::set<int64_t> ids;
    for (const TOrderItem& item : t.OrderList(-1))
        ids.insert(SlotInteger(ftAutoInc, t.ReadFieldOfSlot(item.Slot, 0)));
    EXPECT_EQ(ids.size(), static_cast<size_t>(2 * kRows));
    ASSERT_EQ(t.OrderList(0).size(), static_cast<size_t>(2 * kRows));
    ASSERT_EQ(t.OrderList(1).size(), static_cast<size_t>(2 * kRows));
    // The "who" chain lists every left row before every right row.
    for (size_t i = 0; i < t.OrderList(1).size(); ++i)
        EXPECT_EQ(SlotText(t.ReadFieldOfSlot(t.OrderList(1)[i].Slot, 1)), i < kRows ? "left" : "right");
    // Every blob descriptor still points at its own row's value.
    for (const TOrderItem& item : t.OrderList(-1)) {
        const std::string blob = t.ReadFieldOfSlot(item.Slot, 2);
        EXPECT_LT(blob.size(), 100u);
        EXPECT_EQ(blob, std::string(blob.size(), 'x'));
    }
}

// A writer killed at random moments: every row it finished is there, and every row left
// out of an index by the kill links in again with an update that supplies no field.
TEST_F(TomeTest, KilledWritersLeaveRelinkableFiles) {
    const std::string p = createDb();
    {
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        ASSERT_TRUE(
            f.CreateTable("t", {{"id", ftAutoInc, 0, 0}, {"k", ftInteger, 0, 0}, {"b", ftMemo, 0, 0}}));
        ASSERT_TRUE(f.CreateIndex("t", "k", {"k"}, 0));
    }
    std::mt19937 rng(99);
    int relinked = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TTomeFileIO f;
            f.OpenFile(p, mtDisk, false, false);
            TTomeTableIO t(f, "t");
            t.OpenTable();
            for (int i = 0;; ++i) {
                TTomeRowValues row{{true, SlotOfInt32(0)},
                                   {true, SlotOfInt32(i * 7919 % 1000)},
                                   {true, std::string(50 + i % 200, 'x')}};
                const int32_t s = t.AppendRow(row);
                if (i % 3 == 0) {
                    TTomeRowValues edit{
                        {false, ""}, {true, SlotOfInt32(i % 1000)}, {true, std::string(10, 'y')}};
                    t.UpdateRow(s, edit);
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + rng() % 5000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        TTomeTableIO t(f, "t");
        t.OpenTable();
        std::set<int32_t> inIndex[2];
        for (int i = 0; i < 2; ++i)
            for (const TOrderItem& item : t.OrderList(i))
                inIndex[i].insert(item.Slot);
        for (const TOrderItem& item : TOrderList(t.OrderList(-1))) {
            if (inIndex[0].count(item.Slot) && inIndex[1].count(item.Slot))
                continue;
            TTomeRowValues untouched(3);
            for (auto& v : untouched)
                v.Supplied = false;
            t.UpdateRow(item.Slot, untouched);
            ++relinked;
        }
        TTomeTableIO fresh(f, "t");
        fresh.OpenTable();
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(fresh.OrderList(i).size(), fresh.OrderList(-1).size())
                << "round " << round << " index " << i;
        for (size_t k = 1; k < fresh.OrderList(1).size(); ++k)
            ASSERT_LE(SlotInteger(ftInteger, fresh.ReadFieldOfSlot(fresh.OrderList(1)[k - 1].Slot, 1)),
                      SlotInteger(ftInteger, fresh.ReadFieldOfSlot(fresh.OrderList(1)[k].Slot, 1)))
                << "round " << round;
    }
    std::printf("%d rows relinked after kills\n", relinked);
}

// Two writers append, move rows within the index by changing their keys, and delete, each
// on its own rows: a writer must see the links the other one changed, so that the file
// stays sound and every row each writer saw written is there with its last values.
TEST_F(TomeTest, TwoProcessesMovingKeysKeepTheChainsSound) {
    const std::string p = createDb();
    {
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        ASSERT_TRUE(f.CreateTable("t", {{"id", ftAutoInc, 0, 0},
                                        {"who", ftInteger, 0, 0},
                                        {"k", ftInteger, 0, 0},
                                        {"v", ftString, 20, 0}}));
        ASSERT_TRUE(f.CreateIndex("t", "k", {"k"}, 0));
    }
    constexpr int kOps = 2000;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int who = 1; who <= 2; ++who) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            char start;
            (void)!read(go[0], &start, 1);
            std::map<int32_t, std::pair<int32_t, std::string>> mine;  // slot -> last key and value
            try {
                TTomeFileIO f;
                f.OpenFile(p, mtDisk, false, false);
                f.SetLockRetry(0, 0);  // retried at once: the writers take turns often
                TTomeTableIO t(f, "t");
                t.OpenTable();
                std::mt19937 rng(who);
                for (int i = 0; i < kOps; ++i) {
                    // Rows first, then mostly key moves: those change no counter in the
                    // descriptor that the other writer could go by.
                    const int op = i < 200 || mine.empty() ? 0 : static_cast<int>(rng() % 20);
                    const int32_t k = static_cast<int32_t>(rng() % 500);
                    const std::string v = std::to_string(who) + ":" + std::to_string(i);
                    if (op == 0) {
                        TTomeRowValues row{{true, SlotOfInt32(0)},
                                           {true, SlotOfInt32(who)},
                                           {true, SlotOfInt32(k)},
                                           {true, v}};
                        mine[t.AppendRow(row)] = {k, v};
                        continue;
                    }
                    auto it = std::next(mine.begin(), static_cast<long>(rng() % mine.size()));
                    if (op > 2) {
                        TTomeRowValues edit{{false, ""}, {false, ""}, {true, SlotOfInt32(k)}, {true, v}};
                        t.UpdateRow(it->first, edit);
                        it->second = {k, v};
                    } else {
                        t.DeleteRow(it->first);
                        mine.erase(it);
                    }
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "writer %d: %s\n", who, e.what());
                _exit(1);
            }
            std::ofstream out(path("rows" + std::to_string(who)));
            for (const auto& [slot, kv] : mine)
                out << slot << ' ' << kv.first << ' ' << kv.second << '\n';
            out.close();
            _exit(out ? 0 : 1);
        }
        children.push_back(pid);
    }
    startAndWait(go[1], children);
    EXPECT_EQ(CheckDatabaseFile(p, std::nullopt), std::vector<std::string>{});
    TTomeFileIO f;
    f.OpenFile(p, mtDisk, false, false);
    TTomeTableIO t(f, "t");
    t.OpenTable();
    size_t expected = 0;
    for (int who = 1; who <= 2; ++who) {
        std::ifstream in(path("rows" + std::to_string(who)));
        int32_t slot, k;
        std::string v;
        while (in >> slot >> k >> v) {
            ++expected;
            ASSERT_LT(static_cast<size_t>(slot), t.RecordTab().size());
            EXPECT_FALSE(t.RecordTab()[slot].Deleted) << "slot " << slot;
            EXPECT_EQ(SlotInteger(ftInteger, t.ReadFieldOfSlot(slot, 1)), who);
            EXPECT_EQ(SlotInteger(ftInteger, t.ReadFieldOfSlot(slot, 2)), k) << "slot " << slot;
            EXPECT_EQ(SlotText(t.ReadFieldOfSlot(slot, 3)), v) << "slot " << slot;
        }
    }
    EXPECT_EQ(t.OrderList(-1).size(), expected);
    ASSERT_EQ(t.OrderList(0).size(), expected);
    ASSERT_EQ(t.OrderList(1).size(), expected);
    for (size_t i = 1; i < t.OrderList(1).size(); ++i)
        ASSERT_LE(SlotInteger(ftInteger, t.ReadFieldOfSlot(t.OrderList(1)[i - 1].Slot, 2)),
                  SlotInteger(ftInteger, t.ReadFieldOfSlot(t.OrderList(1)[i].Slot, 2)));
}

// The check reads the file under the lock, the file size included: a writer appending at
// the same time never makes a sound file look damaged.
TEST_F(TomeTest, CheckWhileAnotherProcessAppendsFindsNothing) {
    const std::string p = createDb();
    {
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        ASSERT_TRUE(f.CreateTable("t", {{"id", ftAutoInc, 0, 0}, {"b", ftBlob, 0, 0}}));
    }
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        f.SetLockRetry(0, 0);
        TTomeTableIO t(f, "t");
        t.OpenTable();
        for (int i = 0;; ++i) {
            TTomeRowValues row{{true, SlotOfInt32(0)}, {true, std::string(30000 + i % 3000, 'x')}};
            t.AppendRow(row);
            if (i == 10)
                (void)!write(started[1], "S", 1);
            usleep(100);  // room for the checker to take the lock
        }
    }
    char c;
    ASSERT_EQ(read(started[0], &c, 1), 1);
    for (int round = 0; round < 20; ++round)
        EXPECT_EQ(CheckDatabaseFile(p, std::nullopt), std::vector<std::string>{}) << "round " << round;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Deletions and key moves of another handle leave the table descriptor as it was; the
// change stamp makes a writer look at its table again, and only then. The stamp stays
// within the random fill's byte range.
TEST_F(TomeTest, WritersSeeOtherHandlesDeletionsAndKeyMovesThroughTheChangeStamp) {
    const std::string p = createDb();
    TTomeFileIO a, b;
    a.OpenFile(p, mtDisk, false, false);
    for (const char* name : {"t", "u"}) {
        ASSERT_TRUE(a.CreateTable(name, {{"id", ftAutoInc, 0, 0}, {"k", ftInteger, 0, 0}}));
        ASSERT_TRUE(a.CreateIndex(name, "k", {"k"}, 0));
    }
    b.OpenFile(p, mtDisk, false, false);
    TTomeTableIO ta(a, "t"), ua(a, "u"), tb(b, "t"), ub(b, "u");
    for (TTomeTableIO* t : {&ta, &ua, &tb, &ub})
        t->OpenTable();
    auto append = [](TTomeTableIO& t, int32_t k) {
        TTomeRowValues row{{true, SlotOfInt32(0)}, {true, SlotOfInt32(k)}};
        return t.AppendRow(row);
    };
    auto keys = [](TTomeTableIO& t) {  // in the order of index "k"
        std::vector<int64_t> out;
        for (const TOrderItem& item : t.OrderList(1))
            out.push_back(SlotInteger(ftInteger, t.ReadFieldOfSlot(item.Slot, 1)));
        return out;
    };
    for (int32_t k : {10, 20, 30}) {
        append(ta, k);
        append(ub, k);
    }
    const std::vector<uint8_t> before = fileBytes(p);

    // Rows of the other table, deleted or not, leave this table's lists as they were.
    ub.DeleteRow(0);
    uint64_t generation = ta.Generation();
    append(ta, 40);
    EXPECT_EQ(ta.Generation(), generation);

    // A deletion and a key move in this table are seen by the next write.
    append(tb, 50);  // loads the rows of `a` into tb
    tb.DeleteRow(1);
    append(ta, 60);
    EXPECT_GT(ta.Generation(), generation);
    EXPECT_EQ(keys(ta), (std::vector<int64_t>{10, 30, 40, 50, 60}));
    EXPECT_EQ(tome::test::errorOf([&] { ta.DeleteRow(1); }), "Record not found");
    TTomeRowValues edit{{false, ""}, {true, SlotOfInt32(55)}};
    tb.UpdateRow(3, edit);  // not the chain's head, which the descriptor holds
    append(ta, 65);
    EXPECT_EQ(keys(ta), (std::vector<int64_t>{10, 30, 50, 55, 60, 65}));

    // So is a deletion through a second storage object of the same table and handle.
    TTomeTableIO ta2(a, "t");
    ta2.OpenTable();
    ta2.DeleteRow(2);
    append(ta, 70);
    EXPECT_EQ(keys(ta), (std::vector<int64_t>{10, 50, 55, 60, 65, 70}));

    const std::vector<uint8_t> after = fileBytes(p);
    const size_t stamp = kChangeStampOffset;
    EXPECT_NE(std::vector<uint8_t>(after.begin() + stamp, after.begin() + stamp + kChangeStampSize),
              std::vector<uint8_t>(before.begin() + stamp, before.begin() + stamp + kChangeStampSize));
    // The stamp counts upwards with a carry; a byte outside the range starts again.
    const struct {
        std::vector<uint8_t> from, to;
    } counts[] = {{{122, 122, 30, 40, 50, 60, 70, 80}, {20, 20, 31, 40, 50, 60, 70, 80}},
                  {{0, 122, 30, 40, 50, 60, 70, 80}, {20, 122, 30, 40, 50, 60, 70, 80}},
                  {{122, 122, 122, 122, 122, 122, 122, 122}, {20, 20, 20, 20, 20, 20, 20, 20}}};
    for (const auto& c : counts) {
        patchFile(p, stamp, c.from);
        ua.DeleteRow(append(ua, 1));
        const std::vector<uint8_t> bytes = fileBytes(p);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + stamp, bytes.begin() + stamp + kChangeStampSize),
                  c.to);
    }
    // Every byte of the fill outside the stamp is as it was written at creation.
    EXPECT_TRUE(std::equal(before.begin() + stamp + kChangeStampSize, before.begin() + kOptionsOffset + 327,
                           fileBytes(p).begin() + stamp + kChangeStampSize));
}

// A move of the change stamp whose write fails leaves the handle counting from the stamp
// in the file: the next handle's move to the value the failed write would have written
// is still seen.
TEST_F(TomeTest, AFailedWriteOfTheChangeStampHidesNoLaterMove) {
    const std::string p = createDb();
    auto plan = std::make_shared<TFaultPlan>();
    auto writes = std::make_shared<int>(0);
    InstallFaultPlan(plan, writes);
    TTomeFileIO a, b;
    a.OpenFile(p, mtDisk, false, false);
    ASSERT_TRUE(a.CreateTable("t", {{"id", ftAutoInc, 0, 0}}));
    b.OpenFile(p, mtDisk, false, false);
    TTomeTableIO ta(a, "t"), tb(b, "t");
    ta.OpenTable();
    tb.OpenTable();
    for (int i = 0; i < 3; ++i) {
        TTomeRowValues row{{true, SlotOfInt32(0)}};
        ta.AppendRow(row);
    }
    tb.RefreshTable();
    // The deletion's first write, the stamp's, fails: nothing of it reaches the file.
    *plan = {TFaultKind::FailWrite, *writes + 1};
    const std::vector<uint8_t> before = fileBytes(p);
    EXPECT_EQ(tome::test::errorOf([&] { ta.DeleteRow(0); }), "Stream write error");
    EXPECT_EQ(fileBytes(p), before);
    plan->Kind = TFaultKind::None;
    tb.DeleteRow(1);
    TTomeRowValues row{{true, SlotOfInt32(0)}};
    ta.AppendRow(row);
    EXPECT_EQ(ta.OrderList(-1).size(), 3u);
    EXPECT_EQ(ta.OrderList(0).size(), 3u);
    EXPECT_EQ(tome::test::errorOf([&] { ta.DeleteRow(1); }), "Record not found");
}
