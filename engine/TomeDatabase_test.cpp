/*
 * Exercises TTomeDatabase against real files in the fixture's directory and one memory stream:
 * connecting, passwords, table and index changes, compaction, password changes and file holds. A
 * typical test builds a notes file, binds a database object to it by name and file name, acts,
 * then looks at the result through a second path such as a fresh table, a separate TTomeFileIO or
 * the raw bytes. Refusals are compared by message text through errorOf. Password prompts are
 * answered from a script set just before the step that may ask, and prompts_ counts how many were
 * used.
 */
#include "engine/TomeDatabase.h"

#include <sys/stat.h>

#include <functional>
#include <thread>

#include "engine/TomeBytes.h"
#include "engine/TomeCheck.h"
#include "engine/TomeComponentTestFixture.h"
#include "engine/TomeMemoryStream.h"
#include "engine/TomeSession.h"

using namespace tome;
using namespace tome::test;
using namespace dataset;

namespace {

class TomeDatabaseTest : public ComponentTest {};

}  // namespace

TEST_F(TomeDatabaseTest, IdentityAndOpenModeChangeOnlyWhileDisconnected) {
    const std::string p = makeNotes();
    TTomeDatabase db;
    // A missing name stops Open before any file is touched, while Encrypted() raises on a closed
    // database instead of connecting by itself.
    EXPECT_EQ(errorOf([&] { db.Open(); }), "Database name missing");
    EXPECT_EQ(errorOf([&] { db.Encrypted(); }), "Cannot perform this operation on a closed database");
    db.SetDatabaseName("ident");
    db.SetFileName(p);
    int events = 0;
    // One counter serves all four events, so the expected total of 4 is two from Open and two from
    // Close. The refused setters in between must not reconnect, or the count would be higher.
    db.BeforeConnect = db.AfterConnect = db.BeforeDisconnect =
        db.AfterDisconnect = [&](TTomeDatabase&) { ++events; };
    db.Open();
    EXPECT_EQ(db.GetTableNames(), (std::vector<std::string>{"notes"}));
    const std::string msg = "Cannot perform this operation on an open database";
    EXPECT_EQ(errorOf([&] { db.SetFileName("x"); }), msg);
    EXPECT_EQ(errorOf([&] { db.SetDatabaseName("y"); }), msg);
    EXPECT_EQ(errorOf([&] { db.SetReadOnly(true); }), msg);
    EXPECT_EQ(errorOf([&] { db.SetExclusive(true); }), msg);
    EXPECT_EQ(errorOf([&] { db.SetMediumType(mtMemory); }), msg);
    db.Close();
    EXPECT_EQ(events, 4);
    // Asked after Close, the table list is simply empty; it does not raise as Encrypted() does.
    EXPECT_TRUE(db.GetTableNames().empty());
}

TEST_F(TomeDatabaseTest, GivenPasswordsAreCheckedAndThePromptAskedOtherwise) {
    const std::string p = makeNotes("secret.tdb", "Blowfish", "pw");
    {
        TTomeDatabase db;
        db.SetDatabaseName("given");
        db.SetFileName(p);
        // Before connecting, the setter accepts any password and the check happens in Open. Once
        // connected, as further down, the setter itself checks and raises.
        db.SetDatabasePassword("wrong");
        EXPECT_EQ(errorOf([&] { db.Open(); }), "Access denied");
        EXPECT_FALSE(db.Connected());
        db.SetDatabasePassword("pw");
        db.Open();
        EXPECT_TRUE(db.AccessGranted());
        EXPECT_EQ(errorOf([&] { db.SetDatabasePassword("nope"); }), "Access denied");
    }
    // Cancel: the silent abort; a wrong answer: "Access denied"; no prompt with a given password.
    scriptPrompt({}, true);
    // A cancelled prompt must surface as EAbort and not as a database error, so callers can tell a
    // user's choice from a wrong password.
    EXPECT_THROW(openTable(p), EAbort);
    scriptPrompt({"bad"});
    EXPECT_EQ(errorOf([&] { openTable(p); }), "Access denied");
    EXPECT_EQ(promptedFile_, "secret.tdb");
    // Two answers are scripted but the block may use only one. The count of 1 also shows that
    // scriptPrompt restarts prompts_, since the cancelled and the bad prompt came before.
    scriptPrompt({"pw", "pw"});
    {
        auto t = openTable(p);
        addNote(*t, 1, "x", "kept");
        auto second = openTable(p);  // same database: access already granted
        EXPECT_EQ(prompts_, 1);
    }
    // The database the session made was freed with its last table: asked again.
    auto again = openTable(p);
    // The second scripted answer is used here: 1 prompt in the block above plus 1 for this
    // reopening.
    EXPECT_EQ(prompts_, 2);
    EXPECT_EQ(again->FieldByName("name")->AsString(), "kept");
    // Closing first ends the access already granted, so the next table has to unlock the file with
    // its own password. The empty script would leave a prompt without an answer.
    again->Close();
    scriptPrompt({});
    TTomeTable given;
    given.SetDatabaseName(p);
    given.SetTableName("notes");
    given.SetDatabasePassword("pw");
    given.Open();
    EXPECT_EQ(prompts_, 0);
}

TEST_F(TomeDatabaseTest, APasswordThatFailsTheCheckIsForgottenAndThePromptAskedNext) {
    const std::string p = makeNotes("asked.tdb", "Blowfish", "pw");
    TTomeDatabase db;
    db.SetDatabaseName("asked");
    db.SetFileName(p);
    TTomeTable t;
    t.SetDatabaseName("asked");
    t.SetTableName("notes");

    // Given before connecting: the failed connect forgets it, the next open asks.
    db.SetDatabasePassword("wrong");
    EXPECT_EQ(errorOf([&] { db.Open(); }), "Access denied");
    scriptPrompt({"pw"});
    // The table finds db by its database name and connects it. Had the wrong password been kept,
    // it would be tried again here and no prompt would appear.
    t.Open();
    EXPECT_EQ(prompts_, 1);
    EXPECT_TRUE(db.AccessGranted());
    t.Close();
    // The table's opening made this connection, so closing the table ends it.
    EXPECT_FALSE(db.Connected());

    // Given or typed while connected: a mismatch is forgotten as well.
    db.Open();
    // Connecting without a password succeeds, and the first operation that needs access asks. Here
    // GetComments takes "typo" and fails, the setter fails on "wrong" without a prompt, and the
    // second GetComments takes "pw": two prompts in all.
    scriptPrompt({"typo", "pw"});
    EXPECT_EQ(errorOf([&] { db.GetComments(); }), "Access denied");
    EXPECT_EQ(errorOf([&] { db.SetDatabasePassword("wrong"); }), "Access denied");
    EXPECT_EQ(db.GetComments(), "");
    EXPECT_EQ(prompts_, 2);
}

TEST_F(TomeDatabaseTest, MaintenanceNeedsAWritableFile) {
    const std::string p = makeNotes();
    TTomeDatabase db;
    db.SetDatabaseName("ro");
    db.SetFileName(p);
    db.SetReadOnly(true);
    const std::string msg = "Cannot modify a read-only database";
    // No Open call comes first: each of these operations reaches the file by itself and must still
    // meet the read-only refusal.
    EXPECT_EQ(errorOf([&] { db.Compact(); }), msg);
    EXPECT_EQ(errorOf([&] { db.CreateTable("t2", {{"a", ftInteger, 0, 0}}); }), msg);
    EXPECT_EQ(errorOf([&] { db.CreateIndex("notes", "by_x", "name", 0); }), msg);
    EXPECT_EQ(errorOf([&] { db.DeleteTable("notes"); }), msg);
    EXPECT_EQ(errorOf([&] { db.SetComments("c"); }), msg);
    // The read-only setting can change only while disconnected, so the connection has to go before
    // it is switched off.
    db.Close();
    db.SetReadOnly(false);
    db.SetComments("note");
    EXPECT_EQ(db.GetComments(), "note");
    const uint8_t data[3] = {1, 2, 3};
    db.SetUserData(data, 3);
    EXPECT_EQ(db.GetUserData()[2], 3);
}

// Tables and indexes of an encrypted file change only with its password, and a table
// that is open is not deleted under its dataset.
TEST_F(TomeDatabaseTest, TablesAndIndexesChangeOnlyWithAccess) {
    const std::string p = makeNotes("locked.tdb", "Blowfish", "pw");
    // Kept as functions so that each change runs through both the wrong answer and the cancelled
    // prompt.
    const std::vector<std::function<void(TTomeDatabase&)>> changes = {
        [](TTomeDatabase& db) {
            db.CreateTable("t2", {{"a", ftInteger, 0, 0}});
        },
        [](TTomeDatabase& db) { db.CreateIndex("notes", "by_x", "name", 0); },
        [](TTomeDatabase& db) { db.DeleteTable("notes"); },
    };
    for (const auto& change : changes) {
        // A new object per change keeps access or a password from one round out of the next.
        TTomeDatabase db;
        db.SetDatabaseName("locked");
        db.SetFileName(p);
        scriptPrompt({"wrong"});
        EXPECT_EQ(errorOf([&] { change(db); }), "Access denied");
        // The same object is asked again after the wrong answer, which shows that the refused
        // password was not kept.
        scriptPrompt({}, true);
        EXPECT_THROW(change(db), EAbort);
    }
    // Reads the table list with a file handle of its own, past the database object and without a
    // password, to show that none of the refused changes reached the file.
    TTomeFileIO f;
    f.OpenFile(p, mtDisk, true, false);
    EXPECT_EQ(f.GetTableNames(), (std::vector<std::string>{"notes"}));
    f.CloseFile();

    scriptPrompt({"pw"});
    auto open = openTable(p);
    // This is the database the session made for the open table, so the reference holds only while
    // that table stays open. Its access is already granted, so the changes below need no further
    // prompt.
    TTomeDatabase& db = *open->Database();
    EXPECT_EQ(errorOf([&] { db.DeleteTable("notes"); }), "Cannot delete table 'notes': it is open");
    db.CreateTable("t2", {{"a", ftInteger, 0, 0}});
    db.CreateIndex("t2", "by_a", "a", 0);
    db.DeleteTable("t2");
    EXPECT_EQ(errorOf([&] { db.DeleteTable("t2"); }), "Table 't2' not found");
    EXPECT_EQ(db.GetTableNames(), (std::vector<std::string>{"notes"}));
}

TEST_F(TomeDatabaseTest, CompactDropsDeadDataAndRenumbersInPrimaryOrder) {
    const std::string p = makeNotes();
    {
        auto t = openTable(p);
        // Row i gets autoid i + 1 and pr_id 50 - i, so the two orders run opposite ways. Deleting
        // the first ten in primary order removes autoid 1 to 10, which are pr_id 50 down to 41,
        // and leaves 40 rows.
        for (int i = 0; i < 50; ++i)
            addNote(*t, 50 - i, "x", "row" + std::to_string(i), std::string(300, 'a' + i % 26));
        t->First();
        for (int i = 0; i < 10; ++i)
            t->Delete();
    }
    TTomeDatabase db;
    db.SetDatabaseName("compact");
    db.SetFileName(p);
    db.CreateTable("doomed", {{"a", ftBlob, 0, 0}});
    {
        auto d = openTable(p, "doomed");
        d->Append();
        d->FieldByName("a")->SetAsString(std::string(100000, 'z'));
        d->Post();
    }
    // Dropped at file level, the table leaves its 100000-byte blob behind as dead data. The size
    // check below relies on that: Compact has to win back more than the blob alone.
    db.FileIO().DeleteTable("doomed");
    db.SetComments("kept comment");
    // A table open on the file through another database object goes on working.
    auto open = openTable(p, "notes", "by_pr");
    const off_t before = std::filesystem::file_size(p);
    std::vector<int> progress;
    db.OnOperationProgress = [&](TTomeDatabase&, int pct) { progress.push_back(pct); };
    ASSERT_TRUE(db.Compact());
    EXPECT_LT(std::filesystem::file_size(p), static_cast<uintmax_t>(before) - 100000);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(db.GetComments(), "kept comment");
    EXPECT_EQ(db.GetTableNames(), (std::vector<std::string>{"notes"}));

    // The index order must survive the rewrite: of pr_id 1 to 40, the first row by by_pr is 1. The
    // row added next gets autoid 51, because the counter goes on from its old value and not from
    // the row count.
    EXPECT_EQ(open->RecordCount(), 40);
    EXPECT_EQ(open->FieldByName("pr_id")->AsInteger(), 1);
    addNote(*open, 100, "y", "after");
    TTomeTableIO& io = *db.FindTableIO("notes");
    io.OpenTable();
    // Slots follow the former primary order (autoid 11..50), with no deleted slots.
    EXPECT_EQ(io.Descriptor().SlotCount, 41);
    EXPECT_EQ(io.OrderList(-1).size(), 41u);
    io.CloseTable();
    auto fresh = openTable(p);
    EXPECT_EQ(fresh->FieldByName("autoid")->AsInteger(), 11);
    // Autoid 11 was written with i = 10, so its body is 300 times the letter 'a' + 10, which is
    // 'k'.
    EXPECT_EQ(fresh->FieldByName("body")->AsString(), std::string(300, 'a' + 10));
    fresh->Last();
    EXPECT_EQ(fresh->FieldByName("name")->AsString(), "after");
    EXPECT_EQ(fresh->FieldByName("autoid")->AsInteger(), 51);
}

// Compaction writes each table's record tab chunks, record areas and index chunks
// together ahead of its blobs, in the order appends would place them; the file stays
// sound and takes new rows at its end.
TEST_F(TomeDatabaseTest, CompactPutsATablesRowsTogetherAheadOfItsBlobs) {
    const std::string p = makeNotes();
    const int rows = 1100;  // two record tab chunks and two chunks per index
    {
        auto t = openTable(p);
        for (int i = 0; i < rows; ++i)
            addNote(*t, i % 7, "x", "row" + std::to_string(i), std::string(200 + i % 50, 'a' + i % 26));
    }
    TTomeDatabase db;
    db.SetDatabaseName("layout");
    db.SetFileName(p);
    ASSERT_TRUE(db.Compact());
    // The checker returns a list of problems, so an empty list means the file is sound.
    EXPECT_EQ(CheckDatabaseFile(p, std::nullopt), std::vector<std::string>{});

    TTomeTableIO& io = *db.FindTableIO("notes");
    io.OpenTable();
    // Field 4 is the body; its place within a record is needed further down to read where each
    // blob starts.
    const int32_t size = io.RecordSize(), body = io.SlotOffset(4);
    const std::vector<TRecordTabItem>& tab = io.RecordTab();
    ASSERT_EQ(tab.size(), size_t(rows));
    // As appends without blobs place them: a record tab chunk, the chunk's first area, a
    // chunk per index (autoid and by_pr), the chunk's other areas; then the next chunk.
    const int32_t indexChunks = 2 * kIndexTabChunkSize;
    EXPECT_EQ(tab[0].DataOffset, io.Descriptor().RecordTabStart + kRecordTabChunkSize);
    // Walks neighbouring slots and expects each area right after the one before, plus whatever
    // lies between them. Slot 1 follows the index chunks, slot kChunkEntries follows a new record
    // tab chunk, and the slot after that follows index chunks again.
    for (int s = 1; s < rows; ++s) {
        const int32_t gap = s % kChunkEntries == 0   ? kRecordTabChunkSize
                            : s % kChunkEntries == 1 ? indexChunks
                                                     : 0;
        ASSERT_EQ(tab[s].DataOffset, tab[s - 1].DataOffset + size + gap) << "slot " << s;
    }
    // The lowest blob offset in the table must equal the end of the last record area, which proves
    // both that no blob lies among the rows and that no gap is left. Every body has at least 200
    // characters, so each record does point at a blob.
    int64_t firstBlob = INT64_MAX;
    for (int s = 0; s < rows; ++s) {
        uint8_t d[4];
        db.FileIO().Stream().Read(tab[s].DataOffset + body, d, sizeof d);
        firstBlob = std::min<int64_t>(firstBlob, GetInt32(d));
    }
    EXPECT_EQ(firstBlob, int64_t(tab[rows - 1].DataOffset) + size);
    io.CloseTable();

    auto t = openTable(p);
    addNote(*t, 3, "y", "after", "new body");
    t->Last();
    EXPECT_EQ(t->FieldByName("body")->AsString(), "new body");
    // Row 1050 has a body of 200 + 1050 % 50 = 200 characters, and 1050 % 26 = 10 makes them all
    // 'k'. It lies in the second chunk, so this also reads across the chunk boundary.
    ASSERT_TRUE(t->Locate("name", TValue(std::string("row1050")), 0));
    EXPECT_EQ(t->FieldByName("body")->AsString(), std::string(200, 'a' + 1050 % 26));
    EXPECT_EQ(CheckDatabaseFile(p, std::nullopt), std::vector<std::string>{});
}

TEST_F(TomeDatabaseTest, ChangePasswordSwitchesEncryptionForEveryUserOfTheFile) {
    const std::string p = makeNotes("pw.tdb", "Twofish", "old");
    TTomeDatabase db;
    db.SetDatabaseName("xy_db");
    db.SetFileName(p);
    db.SetDatabasePassword("old");
    db.Open();
    TTomeTable t;
    // Naming the table's database by path instead of "xy_db" gives it another database object on
    // the same file. The password change must therefore reach a user that db does not own.
    t.SetDatabaseName(p);
    t.SetTableName("notes");
    t.SetDatabasePassword("old");
    t.Open();
    addNote(t, 1, "x", "draft", "draft body");

    t.Edit();  // an edit under way is posted before the file is rewritten
    t.FieldByName("name")->SetAsString("secret row");
    t.FieldByName("body")->SetAsString("secret body");
    ASSERT_TRUE(db.ChangePassword("new", true));
    EXPECT_EQ(db.EncryptionAlgorithm(), "Twofish");
    addNote(t, 2, "x", "written after");  // the open table writes with the new key
    // Closing the table frees the session's database with its access, so the later opening by path
    // has to prove the new password.
    t.Close();
    {
        TTomeDatabase check;
        check.SetDatabaseName("check_new");
        check.SetFileName(p);
        check.SetDatabasePassword("old");
        EXPECT_EQ(errorOf([&] { check.Open(); }), "Access denied");
        check.SetDatabasePassword("new");
        check.Open();
    }
    scriptPrompt({"new"});
    // The first name shows that the pending edit was posted, the second that the row added after
    // the change was written under the new key.
    EXPECT_EQ(column(*openTable(p), "name"), (std::vector<std::string>{"secret row", "written after"}));

    // Encryption off: no prompt any more.
    ASSERT_TRUE(db.ChangePassword("", false));
    scriptPrompt({});
    auto plain = openTable(p);
    EXPECT_EQ(plain->FieldByName("body")->AsString(), "secret body");
    EXPECT_EQ(prompts_, 0);
    EXPECT_FALSE(db.Encrypted());
}

TEST_F(TomeDatabaseTest, UnregisteredAlgorithmBecomesBlowfish) {
    const std::string p = path("algo.tdb");
    // Creation without encryption accepts an algorithm name that is not registered. Turning
    // encryption on needs a real cipher, and SetAlgoName would raise for this name, so the
    // database switches to Blowfish.
    ASSERT_TRUE(TTomeFileIO::CreateDatabaseFile(p, false, 1, "ZLIB", false, "NoSuchCipher", "", false));
    TTomeDatabase db;
    db.SetDatabaseName("algo");
    db.SetFileName(p);
    ASSERT_TRUE(db.ChangePassword("pw", true));
    EXPECT_EQ(db.EncryptionAlgorithm(), "Blowfish");
    EXPECT_TRUE(db.Encrypted());
}

TEST_F(TomeDatabaseTest, RebuildIsRefusedWhileAnotherHandleHasTheFileOpen) {
    const std::string p = makeNotes();
    {
        auto t = openTable(p);
        addNote(*t, 1, "x", "stays");
    }
    // Taken after the table has closed, so that any later difference can only come from the
    // refused rebuild.
    const auto before = fileBytes(p);
    TTomeFileIO stranger;  // a handle of its own, as another process would hold
    stranger.OpenFile(p, mtDisk, false, false);
    TTomeDatabase db;
    db.SetDatabaseName("refuse");
    db.SetFileName(p);
    // Only part of the message is matched, as the rest of the text varies with the file.
    EXPECT_NE(errorOf([&] { db.Compact(); }).find("another process has it open"), std::string::npos);
    EXPECT_EQ(fileBytes(p), before);
    // The database goes on working on the untouched file.
    EXPECT_EQ(db.GetTableNames(), (std::vector<std::string>{"notes"}));
    stranger.CloseFile();
    EXPECT_TRUE(db.Compact());
    // No temporary file is left beside the database.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(TomeDatabaseTest, MemoryDatabasesRebuildInTheirStream) {
    // The test shares ownership of the stream so that it can measure the data directly; the
    // registered name stands in for a file name.
    auto stream = std::make_shared<TTomeMemoryStream>();
    const std::string name = RegisterMemoryStream(stream);
    TTomeDatabase db;
    db.SetMediumType(mtMemory);
    db.SetDatabaseName("mem");
    db.SetFileName(name);
    ASSERT_TRUE(db.CreateDatabase(name, true, 1, "ZLIB", false, "Blowfish", "", false));
    db.CreateTable("notes", noteFields());
    TTomeTable t;
    t.SetMediumType(mtMemory);
    t.SetDatabaseName("mem");
    t.SetTableName("notes");
    t.Open();
    for (int i = 0; i < 5; ++i)
        addNote(t, i, "x", "n" + std::to_string(i), std::string(1000, 'q'));
    t.First();
    t.Delete();
    const size_t before = stream->Data().size();
    // Rebuilding for the new password also drops the deleted row n0, so the stream shrinks
    // although its contents are now encrypted. The table stays open throughout and must read on.
    ASSERT_TRUE(db.ChangePassword("pw", true));
    EXPECT_LT(stream->Data().size(), before);
    EXPECT_EQ(column(t, "name"), (std::vector<std::string>{"n1", "n2", "n3", "n4"}));
    EXPECT_EQ(t.FieldByName("body")->AsString(), std::string(1000, 'q'));
    t.Close();
    db.Close();
    // The name is released last, once neither the table nor the database uses the stream.
    UnregisterMemoryStream(name);
}

TEST_F(TomeDatabaseTest, AHeldFileWaitsForItsReleaseAndEndsWithTheConnection) {
    const std::string p = makeNotes();
    TTomeDatabase db;
    db.SetDatabaseName("held");
    db.SetFileName(p);
    db.Open();
    // Another handle on the file, as another program has it.
    TTomeFileIO other;
    other.OpenFile(p, mtDisk, false, false);
    // Keeps the other handle's failing attempts short, since it is expected to be refused several
    // times.
    other.SetLockRetry(1, 1);
    // True when the other handle cannot get the lock: LockFile then raises and errorOf returns its
    // text. When it succeeds, the lock is given back at once so that the probe does not block db.
    auto othersWait = [&] { return !errorOf([&] { other.LockFile(), other.UnlockFile(); }).empty(); };
    EXPECT_FALSE(othersWait());
    // Holds are counted: after two locks, the first release still keeps the other handle out and
    // the second lets it in.
    db.LockFile();
    db.LockFile();
    EXPECT_TRUE(othersWait());
    db.UnlockFile();
    EXPECT_TRUE(othersWait());
    db.UnlockFile();
    EXPECT_FALSE(othersWait());
    // A hold goes with the connection; a release beyond the holds changes nothing.
    db.LockFile();
    db.Close();
    EXPECT_FALSE(othersWait());
    db.Open();
    // The surplus release must not push the count below zero. At -1 the next LockFile would only
    // bring it back to 0 and hold nothing, which the last othersWait check would reveal.
    db.LockFile();
    db.UnlockFile();
    db.UnlockFile();
    EXPECT_FALSE(othersWait());
    db.LockFile();
    EXPECT_TRUE(othersWait());
    db.UnlockFile();
}
