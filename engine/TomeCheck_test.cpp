/*
 * Builds a real database file, checks that it passes both plain and encrypted, then overwrites
 * 4-byte values in it and looks for the matching problem text. soundFile writes the file, layout
 * reads where its tabs and chains start, and most damage cases work out their offsets from those
 * starts. The offsets rely on a 4-byte link at the start of a chunk, 5-byte record tab entries and
 * 8-byte index entries.
 */
#include "engine/TomeCheck.h"

#include "engine/TomeComponentTestFixture.h"

using namespace tome;
using namespace tome::test;

namespace {

class TomeCheckTest : public ComponentTest {
  protected:
    // A notebook-like file with a few rows, some deleted, an edited blob and comments.
    std::string soundFile(const std::string& cipher = "", const std::string& password = "") {
        const std::string p = makeNotes("check.tdb", cipher, password);
        TTomeTable t;
        t.SetDatabaseName(p);
        t.SetTableName("notes");
        t.SetIndexName("by_pr");
        if (!password.empty())
            t.SetDatabasePassword(password);
        t.Open();
        // The pr_id values run 0, 7, 3, 10, 6 and so on, repeating after 11 rows, so the by_pr
        // order differs from the order of appending and has equal keys. The first row gets no
        // body, as addNote skips an empty one.
        for (int i = 0; i < 30; ++i)
            addNote(t, (i * 7) % 11, "java2", "n" + std::to_string(i), std::string(i * 10, 'b'));
        t.First();
        t.Delete();
        t.Edit();
        t.FieldByName("body")->SetAsString(std::string(500, 'c'));
        // 99 lies above the other values, 0 to 10, so the row has to move to the end of the by_pr
        // order.
        t.FieldByName("pr_id")->SetAsInteger(99);
        t.Post();
        t.Database()->SetComments("about this file");
        t.Close();
        return p;
    }
    // Where things of the note table lie in the file.
    struct Layout {
        int32_t recordTab, chain0, chain1, slot3Area;
    };
    Layout layout(const std::string& p, const std::string& password = "") {
        TTomeFileIO file;
        file.OpenFile(p, mtDisk, true, false);
        file.VerifyPassword(password);
        TTomeTableIO t(file, "notes");
        t.OpenTable();
        return {t.Descriptor().RecordTabStart, t.Descriptor().Indexes[0].ChainStart,
                t.Descriptor().Indexes[1].ChainStart, t.RecordTab()[3].DataOffset};
    }
};

// One damaged value can bring several problems, so a case asks only for one line that contains its
// text.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& p : problems)
        if (p.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST_F(TomeCheckTest, SoundFilesPass) {
    EXPECT_TRUE(CheckDatabaseFile(soundFile(), std::nullopt).empty());
    const std::string enc = soundFile("Gost", "pw");
    EXPECT_EQ(CheckDatabaseFile(enc, std::string("pw")), std::vector<std::string>{});
    EXPECT_EQ(CheckDatabaseFile(enc, std::string("wrong")),
              std::vector<std::string>{"the password does not match the file"});
}

TEST_F(TomeCheckTest, DamageIsReportedPerProblem) {
    struct Case {
        const char* what;
        std::function<void(const std::string&, const Layout&)> damage;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"record tab outside",
         [](const std::string& p, const Layout&) {
             patchFile(p, kHeaderSize + kDescRecordTabStart, le32(0x7fff0000));  // the first table's
         },
         "record tab: chunk 0 at 2147418112 lies outside the file"},
        {"record area outside",
         [](const std::string& p, const Layout& l) {
             // Entry 3 starts 4 + 3 * 5 = 19 bytes into the chunk. Only its record offset is
             // overwritten, so the slot still counts as live.
             patchFile(p, l.recordTab + 4 + 3 * 5, le32(0x7fff0000));
         },
         "slot 3: record area lies outside the file"},
        {"blob outside",
         [](const std::string& p, const Layout& l) { patchFile(p, l.slot3Area + 70, le32(0x7fff0000)); },
         "slot 3: blob 'body'"},
        {"chain loop",
         [](const std::string& p, const Layout& l) { patchFile(p, l.chain1 + 4 + 5 * 8 + 4, le32(5)); },
         "chain loops at slot 5"},
        {"link to the slot count without its entry",
         [](const std::string& p, const Layout& l) { patchFile(p, l.chain1 + 4 + 28 * 8 + 4, le32(30)); },
         "chain leads to slot 30, beyond the slot count"},
        {"link past the slot of an interrupted append",
         [](const std::string& p, const Layout& l) {
             // Entry 30 now names itself, so the checker accepts the link from 28 to 30 once and
             // follows it to 31, which it rejects. The case before leaves entry 30 alone, so there
             // 30 itself is reported.
             patchFile(p, l.chain1 + 4 + 30 * 8, le32(30));
             patchFile(p, l.chain1 + 4 + 30 * 8 + 4, le32(31));
             patchFile(p, l.chain1 + 4 + 28 * 8 + 4, le32(30));
         },
         "chain leads to slot 31, beyond the slot count"},
        {"key order",
         [](const std::string& p, const Layout& l) {
             // Swap the links so that slot 0's successor changes: the chain no longer sorts.
             patchFile(p, l.chain0 + 4 + 0 * 8 + 4, le32(2));
             // The chain now runs 0, 2, 1, 3: each slot is still reached and only the order is
             // wrong.
             patchFile(p, l.chain0 + 4 + 2 * 8 + 4, le32(1));
             patchFile(p, l.chain0 + 4 + 1 * 8 + 4, le32(3));
         },
         "out of key order"},
    };
    for (const Case& c : cases) {
        // A fresh file for each case keeps the damage from adding up.
        const std::string p = soundFile();
        c.damage(p, layout(p));
        const auto problems = CheckDatabaseFile(p, std::nullopt);
        EXPECT_TRUE(mentions(problems, c.expected)) << c.what << ": " << testing::PrintToString(problems);
        std::filesystem::remove(p);
    }
    EXPECT_FALSE(CheckDatabaseFile(path("missing.tdb"), std::nullopt).empty());
}
