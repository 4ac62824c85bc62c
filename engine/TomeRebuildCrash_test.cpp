// Compaction and password change killed at random moments: the file is always either the
// old one or the new one, opens with the matching password and holds every row.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/TomeCheck.h"
#include "engine/TomeComponentTestFixture.h"
#include "engine/TomeRebuild.h"

using namespace tome;
using namespace tome::test;

namespace {

class TomeRebuildCrashTest : public ComponentTest {
  protected:
    // Every row as "autoid name body-length body-first-byte", in primary order.
    std::vector<std::string> contents(const std::string& p, const std::string& password) {
        TTomeTable t;
        t.SetDatabaseName(p);
        t.SetTableName("notes");
        t.SetDatabasePassword(password);
        t.Open();
        std::vector<std::string> rows;
        for (t.First(); !t.Eof(); t.Next()) {
            const std::string body = t.FieldByName("body")->AsString();
            rows.push_back(t.FieldByName("autoid")->AsString() + " " + t.FieldByName("name")->AsString() +
                           " " + std::to_string(body.size()) + " " + body.substr(0, 1));
        }
        return rows;
    }
};

std::string passwordOf(int n) {
    return "p" + std::to_string(n);
}

}  // namespace

TEST_F(TomeRebuildCrashTest, KilledRebuildLeavesTheOldFileOrTheNewOne) {
    const std::string p = makeNotes("rebuild.tdb", "Blowfish", passwordOf(0));
    {
        TTomeTable t;
        t.SetDatabaseName(p);
        t.SetTableName("notes");
        t.SetDatabasePassword(passwordOf(0));
        t.Open();
        // Body lengths run from 600 to 899, a different one for each row, so a body that ends up
        // at the wrong row shows in contents().
        for (int i = 0; i < 300; ++i)
            addNote(t, i % 13, "sqlserver", "n" + std::to_string(i), std::string(600 + i, 'a' + i % 26));
        t.First();
        for (int i = 0; i < 20; ++i)
            t.Delete();
    }
    const std::vector<std::string> expected = contents(p, passwordOf(0));
    ASSERT_EQ(expected.size(), 280u);
    // Kills are spread over about four rebuilds' time.
    const auto t0 = std::chrono::steady_clock::now();
    {
        // One plain compaction sets the time scale for the kills. It leaves the password at
        // passwordOf(0), which is where `current` starts.
        TTomeDatabase db;
        db.SetDatabaseName("timing");
        db.SetFileName(p);
        db.SetDatabasePassword(passwordOf(0));
        db.Compact();
    }
    const auto rebuildUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    std::printf("one rebuild: %lld us\n", static_cast<long long>(rebuildUs));
    // The fixed seed gives the same random numbers in each run, though the delays still scale with
    // the measured time.
    std::mt19937 rng(4711);
    int current = 0, oldKept = 0, newTaken = 0;
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int start = current;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            try {
                TTomeDatabase db;
                db.SetDatabaseName("rebuilder");
                db.SetFileName(p);
                db.SetDatabasePassword(passwordOf(start));
                // The child never stops by itself: it goes on changing the password and compacting
                // until the kill, so either kind of rebuild can be hit.
                for (int n = start + 1;; ++n) {
                    db.ChangePassword(passwordOf(n), true);
                    // A number is written only after its change has returned. At the kill the file
                    // can therefore be at the last reported password or one further: after the
                    // reports 4 and 5 it takes p5 or p6.
                    const std::string line = std::to_string(n) + "\n";
                    (void)!write(fds[1], line.data(), line.size());
                    db.Compact();
                }
            } catch (...) {
                // _exit ends the forked copy without running the exit handlers inherited from the
                // test program; as a normal exit it makes the WIFSIGNALED test below fail.
                _exit(3);
            }
        }
        // Without this the read loop below would never end, since the parent's own write end would
        // keep the pipe from reporting end of file.
        close(fds[1]);
        // With a measured time of 10000 us the delay lies between 500 and 40500 us.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + rng() % (4 * rebuildUs + 1)));
        kill(child, SIGKILL);
        int status = 0;
        // The child must be reaped before the check: as a zombie it would still answer kill(pid,
        // 0), and RemoveStaleRebuildCopies would take its copy for one in use.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the rebuilding child failed with status " << status;
        std::string reports;
        char buf[256];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
            reports.append(buf, static_cast<size_t>(n));
        close(fds[0]);
        int last = start;
        // Only lines closed by a newline count. With no report at all, `last` stays at the
        // password the round began with.
        for (size_t pos = 0, nl; (nl = reports.find('\n', pos)) != std::string::npos; pos = nl + 1)
            last = std::stoi(reports.substr(pos, nl - pos));

        // The password of the last reported change, or of the one under way.
        TTomeFileIO file;
        file.OpenFile(p, mtDisk, true, false);
        const bool isOld = file.VerifyPassword(passwordOf(last));
        const bool isNew = file.VerifyPassword(passwordOf(last + 1));
        file.CloseFile();
        // Exactly one of the two passwords must fit; both or neither fails the round.
        ASSERT_NE(isOld, isNew) << "round " << round;
        current = isOld ? last : last + 1;
        newTaken += current != start;
        oldKept += current == start;
        const std::vector<std::string> problems = CheckDatabaseFile(p, passwordOf(current));
        ASSERT_TRUE(problems.empty()) << "round " << round << ": " << testing::PrintToString(problems);
        // Each round is compared with the rows read before the first rebuild, so small losses
        // cannot add up unseen.
        ASSERT_EQ(contents(p, passwordOf(current)), expected) << "round " << round;
    }
    std::printf("kills: %d with the round's first change still under way, %d after a change had landed\n",
                oldKept, newTaken);
}
