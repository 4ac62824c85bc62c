/*
 * Exercises sessions through real tables, databases and files: naming and its error messages,
 * names that follow the component, the life of databases the session makes itself, and the retry
 * policy on a locked file. Order matters within each test, since later checks build on the state
 * that earlier refusals and closings leave behind.
 */
#include "engine/TomeSession.h"

#include <thread>

#include "engine/TomeComponentTestFixture.h"

using namespace tome;
using namespace tome::test;
using namespace dataset;

namespace {

class TomeSessionTest : public ComponentTest {};

}  // namespace

TEST_F(TomeSessionTest, NamingRules) {
    EXPECT_EQ(&Sessions().FindSession(""), &DefaultSession());
    EXPECT_EQ(&Sessions().FindSession("default"), &DefaultSession());
    EXPECT_EQ(errorOf([] { Sessions().FindSession("nowhere"); }), "Invalid session name nowhere");

    TTomeSession a("a");
    a.SetSessionName("alpha");
    TTomeSession b("b");
    EXPECT_EQ(errorOf([&] { b.SetSessionName("ALPHA"); }), "Duplicate session name 'ALPHA'");
    // The refused rename left `b` without a session name, and a session without one cannot be
    // opened.
    EXPECT_EQ(errorOf([&] { b.Open(); }), "Session name missing");
    a.Open();
    // Opening a named session has activated the default session as well.
    EXPECT_TRUE(DefaultSession().Active());
    EXPECT_EQ(errorOf([&] { a.SetSessionName("beta"); }),
              "Cannot perform this operation on an active session");

    a.SetLockRetryCount(-5);
    a.SetLockWaitTime(-1);
    EXPECT_EQ(a.LockRetryCount(), 0);
    EXPECT_EQ(a.LockWaitTime(), 0);
}

TEST_F(TomeSessionTest, AutoSessionNameTakesTheLowestFreeNumberAndSpreadsToTheOwner) {
    // Only the address of this variable matters: it stands for the form that owns both the session
    // and the database.
    int form = 0;
    TTomeSession s("Session1", &form);
    TTomeDatabase db(&form);
    s.SetAutoSessionName(true);
    const std::string name = s.SessionName();
    // Only the prefix is checked, so the test does not depend on which numbers other sessions
    // hold.
    EXPECT_EQ(name.rfind("Session1_", 0), 0u);
    EXPECT_EQ(db.SessionName(), name);
    EXPECT_EQ(errorOf([&] { s.SetSessionName("x"); }),
              "Cannot modify SessionName while AutoSessionName is enabled");
    s.SetComponentName("Renamed");
    EXPECT_EQ(s.SessionName().rfind("Renamed_", 0), 0u);
    EXPECT_EQ(db.SessionName(), s.SessionName());
    EXPECT_EQ(errorOf([&] { TTomeSession extra("Extra", &form); }),
              "Cannot add a session to the form or data-module while session '" + s.SessionName() +
                  "' has AutoSessionName enabled");
    int other = 0;
    // Two sessions may share an owner as long as neither names itself; the refusal comes only when
    // one tries to.
    TTomeSession one("One", &other), two("Two", &other);
    EXPECT_EQ(errorOf([&] { one.SetAutoSessionName(true); }),
              "Cannot enable AutoSessionName property with more than one session on a form or data-module");
}

TEST_F(TomeSessionTest, DatabaseNamesAreUniquePerSessionExceptUnusedOnTheFlyOnes) {
    const std::string p = makeNotes();
    TTomeDatabase a, b;
    a.SetDatabaseName("same");
    EXPECT_EQ(errorOf([&] { b.SetDatabaseName("SAME"); }), "Duplicate database name 'SAME'");
    // The refused name was not stored.
    EXPECT_EQ(b.DatabaseName(), "");

    // A database the session made for a dataset gives way to a component of that name
    // once no dataset uses it.
    TTomeSession keep("keep");
    keep.SetSessionName("keeper");
    keep.SetKeepConnections(true);
    TTomeTable t;
    t.SetSessionName("keeper");
    t.SetDatabaseName(p);
    t.SetTableName("notes");
    t.Open();
    // The table named a file path and no component had that name, so the session made a database
    // called by the path.
    TTomeDatabase* made = keep.FindDatabase(p);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->KeepConnection());
    t.Close();
    ASSERT_EQ(keep.FindDatabase(p), made);  // kept connected
    EXPECT_TRUE(made->Connected());
    TTomeDatabase component;
    component.SetSessionName("keeper");
    // Taking the name frees the unused database, so `made` dangles from here on and must not be
    // used again.
    component.SetDatabaseName(p);
    EXPECT_EQ(keep.FindDatabase(p), &component);

    // Closing the session disconnects its components and frees what it made.
    component.Open();
    // The same path now leads to the component, so the table opens through it and no second
    // database is made.
    t.Open();
    TTomeTable onTheFly;
    onTheFly.SetSessionName("keeper");
    onTheFly.SetDatabaseName(path("other.tdb"));
    createDb("other.tdb");
    // The table name is not checked when it is set; a missing table shows only on opening.
    EXPECT_EQ(errorOf([&] { onTheFly.SetTableName("x"); }), "");
    EXPECT_EQ(errorOf([&] { onTheFly.Open(); }), "Table 'x' not found");
    EXPECT_NE(keep.FindDatabase(path("other.tdb")), nullptr);  // kept: the session keeps connections
    component.CloseDataSets();
    EXPECT_FALSE(t.Active());
    keep.Close();
    EXPECT_FALSE(component.Connected());
    EXPECT_EQ(keep.FindDatabase(path("other.tdb")), nullptr);
}

TEST_F(TomeSessionTest, LockRetryPolicyReachesTheFile) {
    const std::string p = makeNotes();
    TTomeSession s("s");
    s.SetSessionName("lockers");
    // Few retries with a short wait make the expected time-out come quickly.
    s.SetLockRetryCount(2);
    s.SetLockWaitTime(1);
    TTomeTable t;
    t.SetSessionName("lockers");
    t.SetDatabaseName(p);
    t.SetTableName("notes");
    t.Open();
    TTomeFileIO holder;  // another handle holds the storage lock
    holder.OpenFile(p, mtDisk, false, false);
    holder.LockFile();
    t.Append();
    t.FieldByName("pr_id")->SetAsInteger(1);
    EXPECT_EQ(errorOf([&] { t.Post(); }), "Wait for unlock time out");
    holder.UnlockFile();
    // The failed Post left the new record pending, so it can be posted again without another
    // Append, and the count is 1.
    t.Post();
    EXPECT_EQ(t.RecordCount(), 1);

    // Without a limit the writer waits until the holder lets go (the open table follows).
    s.SetLockRetryCount(0);
    holder.LockFile();
    // The lock is released from a second thread because this one is blocked inside addNote until
    // then.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder.UnlockFile();
    });
    addNote(t, 2, "x", "waited");
    release.join();
    EXPECT_EQ(t.RecordCount(), 2);
}
