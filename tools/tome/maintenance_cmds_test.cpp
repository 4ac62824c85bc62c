// The locate, check, compact and passwd subcommands, run as the tome program.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/tome/ToolRunTestSupport.h"

namespace {

using tome_cli::test::ToolRun;

// Gives each test a fresh directory and the path of a database in it that does not exist yet.
// makeNotes fills that file through the program itself, so a failure in create, create-table,
// create-index or insert shows up here too.
class TomeMaintenanceTool : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string whose name
        // ends in them.
        std::string t = (std::filesystem::temp_directory_path() / "tome_maint_XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir_ = t;
        file_ = (dir_ / "notes.tdb").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    ToolRun tome(const std::vector<std::string>& args, const std::string& input = "") {
        return tome_cli::test::RunTome(args, input);
    }
    // For steps that must succeed. ASSERT_EQ returns from this helper only; the test that called
    // it goes on.
    void ok(const std::vector<std::string>& args, const std::string& input = "") {
        const ToolRun r = tome(args, input);
        ASSERT_EQ(r.status, 0) << args[0] << ": " << r.err;
    }
    // A file with a notes table, an index on the column name and three rows.
    void makeNotes(const std::vector<std::string>& createOptions = {}) {
        std::vector<std::string> create = {"create", file_};
        create.insert(create.end(), createOptions.begin(), createOptions.end());
        ok(create);
        std::vector<std::string> pw;
        // The password is taken from the last option, so createOptions must be empty or end with
        // it: {"--encrypt", "twofish", "--password", "pw"} gives {"--password", "pw"} for the
        // later commands.
        if (!createOptions.empty())
            pw = {"--password", createOptions.back()};
        // Takes its list by value and returns it with the password options appended, or unchanged
        // for a plain file.
        auto with = [&](std::vector<std::string> a) {
            a.insert(a.end(), pw.begin(), pw.end());
            return a;
        };
        ok(with({"create-table", file_, "notes", "autoid:autoinc", "pr_id:integer", "lang:string:20",
                 "body:blob"}));
        ok(with({"create-index", file_, "notes", "by_lang", "lang"}));
        // The rows land in slots 0, 1 and 2 with autoid 1, 2 and 3. Two share pr_id 7 and two
        // differ only in the case of lang, which the locate and filter tests build on.
        ok(with({"insert", file_, "notes"}),
           "{\"pr_id\":5,\"lang\":\"oracle\"}\n{\"pr_id\":7,\"lang\":\"java2\"}\n{\"pr_id\":7,\"lang\":"
           "\"Oracle\"}\n");
    }

    std::filesystem::path dir_;
    std::string file_;
};

}  // namespace

TEST_F(TomeMaintenanceTool, LocatePrintsTheRowFoundOrFails) {
    makeNotes();
    // Field names and values are paired by position across the semicolons: pr_id is 7 and lang is
    // Oracle. Slot 1 has the number but the wrong text, and slot 0 has neither, so slot 2 is the
    // row.
    ToolRun r = tome({"locate", file_, "notes", "pr_id;lang", "7;Oracle"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"_slot\":2,\"autoid\":3,\"pr_id\":7,\"lang\":\"Oracle\",\"body\":{\"base64\":\"\"}}\n");
    // The index on lang is case-sensitive: the exact text, or a scan when case is ignored.
    EXPECT_NE(tome({"locate", file_, "notes", "lang", "oracle"}).out.find("\"autoid\":1"), std::string::npos);
    // Both oracle and Oracle fit when case is ignored, so the test asks only that some row is
    // printed, not which one.
    EXPECT_NE(tome({"locate", file_, "notes", "lang", "ORACLE", "--case-insensitive"}).out.find("\"lang\""),
              std::string::npos);
    EXPECT_NE(tome({"locate", file_, "notes", "lang", "jav", "--partial"}).out.find("\"autoid\":2"),
              std::string::npos);
    // Finding no row is a failure with status 1 and nothing on standard output.
    r = tome({"locate", file_, "notes", "pr_id", "99"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    r = tome({"locate", file_, "notes", "nope", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Field 'nope' not found"), std::string::npos);
}

TEST_F(TomeMaintenanceTool, DumpKeepsTheRowsOfTheFilter) {
    makeNotes();
    // The row with lang oracle has pr_id 5, and the rows with pr_id 7 hold java2 and Oracle, so a
    // case-sensitive filter keeps none. Unlike locate, dump counts an empty result as success.
    ToolRun r = tome({"dump", file_, "notes", "--filter", "pr_id = 7 and lang = 'oracle'"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    r = tome({"dump", file_, "notes", "--filter", "pr_id = 7 and lang = 'oracle'", "--filter-options",
              "case-insensitive", "--order", "by_lang"});
    EXPECT_EQ(r.out,
              "{\"_slot\":2,\"autoid\":3,\"pr_id\":7,\"lang\":\"Oracle\",\"body\":{\"base64\":\"\"}}\n");
    // "or*" matches as a prefix unless partial comparison is off.
    EXPECT_EQ(tome({"dump", file_, "notes", "--filter", "lang = 'or*'"}).out.find("\"autoid\":1"), 11u);
    // With partial comparison off the asterisk is an ordinary character, and no row holds the text
    // or*.
    EXPECT_EQ(
        tome({"dump", file_, "notes", "--filter", "lang = 'or*'", "--filter-options", "no-partial"}).out, "");
    r = tome({"dump", file_, "notes", "--filter", "lang ="});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Expression expected but nothing found\n");
    EXPECT_EQ(tome({"dump", file_, "notes", "--filter", "1=1", "--filter-options", "fast"}).status, 2);
}

TEST_F(TomeMaintenanceTool, CheckCompactAndPasswd) {
    makeNotes({"--encrypt", "twofish", "--password", "pw"});
    ToolRun r = tome({"check", file_, "--password", "pw"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "ok\n");
    EXPECT_EQ(tome({"check", file_, "--password", "bad"}).out, "the password does not match the file\n");

    // Dropping the table and making it anew leaves space in the file that compact can give back.
    // The size is taken just before compact, so the comparison measures that step alone.
    ok({"delete-table", file_, "notes", "--password", "pw"});
    ok({"create-table", file_, "notes", "autoid:autoinc", "pr_id:integer", "lang:string:20", "body:blob",
        "--password", "pw"});
    ok({"insert", file_, "notes", "--password", "pw"}, "{\"pr_id\":1,\"lang\":\"x\"}\n");
    const auto grown = std::filesystem::file_size(file_);
    r = tome({"compact", file_, "--password", "pw"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_LT(std::filesystem::file_size(file_), grown);
    EXPECT_EQ(tome({"check", file_, "--password", "pw"}).out, "ok\n");

    ok({"passwd", file_, "--new", "neu", "--password", "pw"});
    // The old password must stop working and the new one must show the row unchanged. Its autoid
    // is 1 because the recreated table started counting again.
    EXPECT_EQ(tome({"dump", file_, "notes", "--password", "pw"}).status, 1);
    EXPECT_EQ(tome({"dump", file_, "notes", "--password", "neu"}).out,
              "{\"_slot\":0,\"autoid\":1,\"pr_id\":1,\"lang\":\"x\",\"body\":{\"base64\":\"\"}}\n");
    r = tome({"passwd", file_, "--new", "x", "--password", "wrong"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Access denied"), std::string::npos);
    // Without a password and without a terminal nothing is asked and nothing changes.
    EXPECT_EQ(tome({"compact", file_}).status, 1);
    ok({"passwd", file_, "--decrypt", "--password", "neu"});
    EXPECT_EQ(tome({"check", file_}).out, "ok\n");
    EXPECT_EQ(tome({"passwd", file_, "--new", "x", "--decrypt"}).status, 2);
    // Without --new the new password is typed twice, after the old one.
    r = tome_cli::test::RunTomeOnTerminal({"passwd", file_}, {"fresh", "fresh"});
    ASSERT_EQ(r.status, 0) << r.out;
    // The file was decrypted a few steps above, so no old password was asked for and both typed
    // entries were the new one.
    EXPECT_EQ(tome({"check", file_, "--password", "fresh"}).out, "ok\n");
    // Decrypted again so that the damaged file can be checked without a password.
    ok({"passwd", file_, "--decrypt", "--password", "fresh"});

    // Damage: the record tab of the table points beyond the end of the file.
    {
        // Opening with both in and out keeps the existing contents, where out alone would truncate
        // the file. The block closes the stream, and so writes the bytes out, before check runs.
        std::fstream f(file_, std::ios::binary | std::ios::in | std::ios::out);
        // The first table descriptor starts right after the 3821 bytes of the file header, and the
        // start of its record tab is stored 33 bytes in. The four bytes are little-endian, so the
        // new offset is 0x70000000, far past the end.
        f.seekp(3821 + 33);
        const char far[4] = {0, 0, 0, 0x70};
        f.write(far, 4);
    }
    r = tome({"check", file_});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("record tab: chunk 0"), std::string::npos) << r.out;
}
