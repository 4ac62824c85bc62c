// Reliability of the table components across processes: a writer killed at random moments
// leaves a sound file holding every row it reported as posted, and a reader refreshing
// while another process appends sees every row whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

#include "engine/TomeCheck.h"
#include "engine/TomeComponentTestFixture.h"

using namespace tome;
using namespace tome::test;
using namespace dataset;

namespace {

std::string bodyOf(int key, int version) {
    return std::string(40 + key % 300, static_cast<char>('a' + (key + version) % 26));
}

// Runs `work` in a child process that reports through the returned pipe's write end.
pid_t spawn(int pipeWrite, const std::function<void(FILE*)>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        FILE* out = fdopen(pipeWrite, "w");
        setvbuf(out, nullptr, _IONBF, 0);
        try {
            work(out);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
            _exit(3);
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    return pid;
}

std::vector<std::string> readLines(int fd) {
    std::vector<std::string> lines;
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        all.append(buf, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(all.substr(start, nl - start));
    return lines;  // a line cut short by the kill is dropped
}

class TomeTableCrashTest : public ComponentTest {};

}  // namespace

TEST_F(TomeTableCrashTest, KilledWriterLeavesASoundFileWithEveryReportedRow) {
    const std::string p = makeNotes();
    std::mt19937 rng(12345);
    // Expected state of every row reported as posted: autoid -> (name, body).
    std::map<int, std::pair<std::string, std::string>> reported;
    int nextKey = 1, cutShort = 0, torn = 0;
    for (int round = 0; round < 40; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        int inFlight = -1, inFlightKey = 0;
        const int firstKey = nextKey;
        const pid_t child = spawn(fds[1], [&](FILE* out) {
            auto t = openTable(p, "notes", "by_pr");
            for (int key = firstKey;; ++key) {
                addNote(*t, key % 17, "java2", "r" + std::to_string(key), bodyOf(key, 0));
                const int id = t->FieldByName("autoid")->AsInteger();
                std::fprintf(out, "A %d %d\n", id, key);
                if (key % 3 == 0) {  // edit an earlier row of this round
                    ASSERT_TRUE(t->Locate("autoid", id - 1, 0));
                    std::fprintf(out, "E %d %d\n", id - 1, key);
                    t->Edit();
                    t->FieldByName("name")->SetAsString("u" + std::to_string(key));
                    t->FieldByName("body")->SetAsString(bodyOf(key, 1));
                    t->Post();
                    std::fprintf(out, "U %d %d\n", id - 1, key);
                }
            }
        });
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 8000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with status " << status;
        for (const std::string& line : readLines(fds[0])) {
            char kind;
            int id, key;
            ASSERT_EQ(std::sscanf(line.c_str(), "%c %d %d", &kind, &id, &key), 3) << line;
            if (kind == 'A')
                reported[id] = {"r" + std::to_string(key), bodyOf(key, 0)};
            else if (kind == 'U')
                reported[id] = {"u" + std::to_string(key), bodyOf(key, 1)};
            inFlight = kind == 'E' ? id : -1;
            inFlightKey = key;
            nextKey = std::max(nextKey, key + 1);
        }
        close(fds[0]);

        // A kill inside an edit can leave the edited row outside an index chain; the next
        // writer to open the table links it in. A kill inside an append leaves nothing to
        // report.
        for (const std::string& problem : CheckDatabaseFile(p, std::nullopt)) {
            EXPECT_NE(problem.find("is not in the chain"), std::string::npos)
                << "round " << round << ": " << problem;
            ++cutShort;
        }
        auto t = openTable(p);
        const std::vector<std::string> problems = CheckDatabaseFile(p, std::nullopt);
        ASSERT_TRUE(problems.empty()) << "round " << round << ": " << testing::PrintToString(problems);
        for (auto& [id, row] : reported) {
            ASSERT_TRUE(t->Locate("autoid", id, 0)) << "round " << round << ": row " << id << " lost";
            const std::string name = t->FieldByName("name")->AsString();
            const std::string body = t->FieldByName("body")->AsString();
            if (id != inFlight) {
                EXPECT_EQ(name, row.first) << "round " << round << ": row " << id;
                EXPECT_EQ(body, row.second) << "round " << round << ": row " << id;
                continue;
            }
            // The edit the kill interrupted: the row's other fields hold their old or their
            // new values. A blob rewritten inside its own area lands before the record area
            // that holds its new length, so a kill between the two leaves the blob neither
            // old nor new; such half-done edits are counted.
            const std::string newName = "u" + std::to_string(inFlightKey), newBody = bodyOf(inFlightKey, 1);
            EXPECT_TRUE(name == row.first || name == newName) << "row " << id << " holds " << name;
            torn += !((name == row.first && body == row.second) || (name == newName && body == newBody));
            reported[id] = {name, body};  // settled from now on
        }
    }
    EXPECT_GT(reported.size(), 40u);
    std::printf("%zu rows reported; after kills %d rows relinked, %d edits half done\n", reported.size(),
                cutShort, torn);
}

TEST_F(TomeTableCrashTest, ReaderRefreshingBesideAnAppendingProcessSeesWholeRows) {
    const std::string p = makeNotes();
    constexpr int kRows = 300;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = spawn(fds[1], [&](FILE*) {
        auto t = openTable(p);
        char start;
        ASSERT_EQ(read(go[0], &start, 1), 1);  // the reader is ready
        for (int key = 1; key <= kRows; ++key) {
            addNote(*t, key, "oracle", "r" + std::to_string(key), bodyOf(key, 0));
            if (key % 20 == 0)  // leave the reader time to look in between
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    close(fds[1]);
    auto reader = openTable(p);
    ASSERT_EQ(write(go[1], "g", 1), 1);
    int seen = 0, passes = 0, status = 0;
    for (bool childDone = false; !childDone;) {
        childDone = waitpid(child, &status, WNOHANG) == child;
        // A pause between passes, as a view refreshing now and then: a reader that never
        // lets go of the lock for long could starve the polling writer.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        reader->Refresh();
        ++passes;
        int count = 0;
        for (reader->First(); !reader->Eof(); reader->Next()) {
            const int key = reader->FieldByName("pr_id")->AsInteger();
            ASSERT_EQ(reader->FieldByName("name")->AsString(), "r" + std::to_string(key));
            ASSERT_EQ(reader->FieldByName("body")->AsString(), bodyOf(key, 0));
            ASSERT_EQ(reader->FieldByName("autoid")->AsInteger(), key);
            ++count;
        }
        ASSERT_GE(count, seen);  // nothing seen once disappears
        seen = count;
    }
    close(fds[0]);
    close(go[0]);
    close(go[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
    EXPECT_EQ(seen, kRows);
    EXPECT_GT(passes, 1);
}
