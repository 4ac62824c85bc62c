/*
 * Exercises TTomeFileIO from both sides: the raw bytes of the file and what handles report about
 * it. Typically a test creates a small database through the fixture, opens it, performs an
 * operation and compares the result or the exact error text caught by errorOf, where an empty
 * string stands for no error. TTomeTableIO comes in where an effect shows only in a loaded table
 * or its rows. Many tests build up state step by step in one file, so their later expectations
 * depend on the earlier calls. Layout offsets and message texts are spelled out, so changing
 * either in the engine means changing them here too.
 */
#include "engine/TomeFileIO.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/TomeEncrypt.h"
#include "engine/TomeFieldCodec.h"
#include "engine/TomeMemoryStream.h"
#include "engine/TomeTestFixture.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/FieldType.h"

using namespace tome;
using namespace dataset;
using tome::test::errorOf;
using tome::test::TomeTest;

namespace {

// The shortest field list CreateTable accepts, for tests that care about the table and not its
// fields.
std::vector<TTomeFieldDefInput> oneField(const std::string& name = "f") {
    return {{name, ftInteger, 0, 0}};
}

}  // namespace

// Pins the layout of an empty database byte by byte, then checks that a handle reads the same file
// as empty.
TEST_F(TomeTest, NewFileHasTheFixedBlocks) {
    const std::string p = createDb("a.tdb", true, "", "", true);
    const auto b = fileBytes(p);
    ASSERT_EQ(b.size(), 3821u);
    // Six letters, a zero byte, then the version text "2.0" from byte 7, padded with zeros to 12
    // bytes.
    const uint8_t sig[12] = {0x54, 0x69, 0x6E, 0x79, 0x44, 0x42, 0, '2', '.', '0', 0, 0};
    EXPECT_EQ(0, std::memcmp(b.data(), sig, 12));
    // Options block at 2317: compression on, level 1, "ZLIB", not encrypted, verify on.
    EXPECT_EQ(b[2317], 1);
    EXPECT_EQ(b[2318], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2319])), "ZLIB");
    EXPECT_EQ(b[2317 + 35], 0);
    EXPECT_EQ(b[2317 + 36], 0);
    EXPECT_EQ(b[2317 + 70], 1);
    // These 256 bytes start at 71 within the options block and end just before the check value at
    // 327. Only their range is pinned, 20 to 122 inclusive.
    for (int i = 0; i < 256; ++i) {
        EXPECT_GE(b[2317 + 71 + i], 20);
        EXPECT_LE(b[2317 + 71 + i], 122);
    }
    // The check value is computed also without encryption.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2317 + 327])), PasswordCheckValue(""));
    // From 2317 + 456 = 2773 to the end, 1048 bytes must all be zero in a file without tables.
    for (int i = 2317 + 456; i < 3821; ++i)
        ASSERT_EQ(b[i], 0) << "offset " << i;

    TTomeFileIO f;
    f.OpenFile(p, mtDisk, false, false);
    EXPECT_EQ(f.Directory().TableCount, 0);
    // Starts out non-empty so that the empty result proves GetComments really overwrote it.
    std::string comments = "x";
    EXPECT_TRUE(f.GetComments("", comments));
    EXPECT_EQ(comments, "");
    // Without encryption there is nothing to match, so an arbitrary password is accepted.
    EXPECT_TRUE(f.VerifyPassword("anything"));
}

// OpenFile takes no password and succeeds on an encrypted file; it is VerifyPassword that tells
// right from wrong, including a difference in case only.
TEST_F(TomeTest, EncryptedFileOpensOnlyWithItsPassword) {
    const std::string p = createDb("e.tdb", false, "Blowfish", "secret");
    const auto b = fileBytes(p);
    // The comment block is the 257 bytes after the 12-byte signature. An empty comment is stored
    // as encrypted zeros, so the expected bytes come from encrypting a zero block with the same
    // password.
    std::vector<uint8_t> comments(b.begin() + 12, b.begin() + 12 + 257);
    std::vector<uint8_t> expected(257, 0);
    EncryptBlock(expected.data(), expected.size(), "Blowfish", "secret", 0);
    EXPECT_EQ(comments, expected);

    TTomeFileIO f;
    f.OpenFile(p, mtDisk, false, false);
    EXPECT_FALSE(f.VerifyPassword("Secret"));
    EXPECT_FALSE(f.VerifyPassword(""));
    EXPECT_TRUE(f.VerifyPassword("secret"));
    std::string text;
    ASSERT_TRUE(f.SetComments("secret", "hello"));
    ASSERT_TRUE(f.GetComments("secret", text));
    EXPECT_EQ(text, "hello");
    // A wrong password still returns true, only with other text. Callers who need to know must ask
    // VerifyPassword.
    ASSERT_TRUE(f.GetComments("wrong", text));
    EXPECT_NE(text, "hello");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&fileBytes(p)[12])).find("hello"), std::string::npos);
}

// The six letters and the zero after them must match exactly. Of the versions tried, 1.00 is
// refused as incompatible, 1.5 and 2.0 open, and 2.01 and 3.0 are too high.
TEST_F(TomeTest, SignatureAndVersionRule) {
    struct Case {
        std::vector<uint8_t> bytes;  // patched at offset 0
        std::string error;
    } cases[] = {
        {{0x54, 0x69, 0x6E, 0x79, 0x44, 0x42, 'X'}, "Database file '%s' is a invalid Tome database"},
        {{0x54, 0x69, 0x6E, 0x79, 0x44, 0x43, 0}, "Database file '%s' is a invalid Tome database"},
        {{0x54, 0x69, 0x6E, 0x79, 0x44, 0x42, 0, '1', '.', '0', '0'}, "Version 1.00 is not compatible"},
        {{0x54, 0x69, 0x6E, 0x79, 0x44, 0x42, 0, '1', '.', '5', 0}, ""},
        {{0x54, 0x69, 0x6E, 0x79, 0x44, 0x42, 0, '2', '.', '0', 0}, ""},
        {{0x54, 0x69, 0x6E, 0x79, 0x44, 0x42, 0, '2', '.', '0', '1'}, "Version of database file is too High"},
        {{0x54, 0x69, 0x6E, 0x79, 0x44, 0x42, 0, '3', '.', '0', 0}, "Version of database file is too High"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh file, because a patch overwrites only as many bytes as it
        // lists and would otherwise mix with the previous one.
        const std::string p = createDb();
        patchFile(p, 0, c.bytes);
        TTomeFileIO f;
        std::string expected = c.error;
        // Only the signature errors name the file; the version messages have no placeholder and
        // are compared as they stand.
        if (auto at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, p);
        EXPECT_EQ(errorOf([&] { f.OpenFile(p, mtDisk, false, false); }), expected);
    }
    TTomeFileIO f;
    EXPECT_EQ(errorOf([&] { f.OpenFile(path("missing.tdb"), mtDisk, false, false); }),
              "Cannot open file " + path("missing.tdb"));
}

TEST_F(TomeTest, TableLimitsAndNames) {
    TTomeFileIO f;
    f.OpenFile(createDb(), mtDisk, false, false);
    std::vector<TTomeFieldDefInput> many;
    // One more than the limit; dropping the last field then gives 95, the largest list that
    // passes.
    for (int i = 0; i < 96; ++i)
        many.push_back({"f" + std::to_string(i), ftInteger, 0, 0});
    EXPECT_EQ(errorOf([&] { f.CreateTable("t96", many); }), "Too many fields");
    many.pop_back();
    EXPECT_TRUE(f.CreateTable("t95", many));

    // Of 40 characters 32 are stored, and the lookup compares the name as given, so the long form
    // no longer finds its own table.
    const std::string longName(40, 'n');
    EXPECT_TRUE(f.CreateTable(longName, oneField()));
    EXPECT_EQ(f.GetTableNames().back(), std::string(32, 'n'));
    TTomeTableIO byLong(f, longName);
    EXPECT_EQ(errorOf([&] { byLong.OpenTable(); }), "Table '" + longName + "' not found");

    // Each row breaks one rule, and the refused ones leave no table behind, so "t" can be used
    // again and again. The last row needs the table t95 created above and shows that case is
    // ignored.
    struct Case {
        std::string table;
        std::vector<TTomeFieldDefInput> fields;
        std::string error;
    } cases[] = {
        {"", oneField(), "Invalid table name ''"},
        {"a\tb", oneField(), "Invalid table name 'a\tb'"},
        {"t", {}, "Field name expected"},
        {"t", {{"b", ftBytes, 0, 0}}, "Field 'b' is of an unsupported type"},
        {"t", {{"a\x01", ftInteger, 0, 0}}, "Invalid field name 'a\x01'"},
        {"t", {{"s", ftString, 0, 0}}, "Invalid field size"},
        {"t", {{"s", ftString, 8193, 0}}, "Invalid field size"},
        {"t", {{"m", ftMemo, 5, 0}}, "Invalid field size"},
        {"t", {{"a", ftInteger, 0, 0}, {"A", ftString, 5, 0}}, "Duplicate field name 'A'"},
        {"t", {{"a", ftAutoInc, 0, 0}, {"b", ftAutoInc, 0, 0}}, "Duplicate AutoInc field"},
        {"T95", oneField(), "Duplicate table name 'T95'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { f.CreateTable(c.table, c.fields); }), c.error) << c.table;
    // 8192 is the largest string size accepted, one below the refused 8193, and a memo passes with
    // size 0.
    EXPECT_TRUE(f.CreateTable("s", {{"s", ftString, 8192, 0}, {"m", ftMemo, 0, 1}}));
}

TEST_F(TomeTest, TheTwoHundredFiftySeventhTableIsRefused) {
    TTomeFileIO f;
    f.OpenFile(createDb(), mtDisk, false, false);
    // Fills the directory to its last entry. The following refusal comes before any write, so
    // still 256 names are listed.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(f.CreateTable("t" + std::to_string(i), oneField()));
    EXPECT_EQ(errorOf([&] { f.CreateTable("last", oneField()); }), "Too many tables");
    EXPECT_EQ(f.GetTableNames().size(), 256u);
}

TEST_F(TomeTest, AutoIncFieldComesWithItsPrimaryIndex) {
    TTomeFileIO f;
    f.OpenFile(createDb(), mtDisk, false, false);
    ASSERT_TRUE(f.CreateTable("notes", {{"title", ftString, 20, 0}, {"autoid", ftAutoInc, 0, 0}}));
    // Opened in capitals on purpose: table names match regardless of case.
    TTomeTableIO t(f, "NOTES");
    t.OpenTable();
    ASSERT_EQ(t.IndexDefs().size(), 1u);
    EXPECT_EQ(t.IndexDefs()[0].Name, "autoid");
    EXPECT_EQ(t.IndexDefs()[0].Options, tiPrimary);
    // Field numbers count from 0, so autoid, the second field, is 1.
    EXPECT_EQ(t.IndexDefs()[0].FieldNumbers, std::vector<int>{1});
    EXPECT_EQ(t.Descriptor().Indexes[0].ChainHead, 0);
    // The 20-character string takes 21 bytes in the record and the AutoInc value 4.
    EXPECT_EQ(t.RecordSize(), 21 + 4);
}

TEST_F(TomeTest, IndexCreationRules) {
    TTomeFileIO f;
    f.OpenFile(createDb(), mtDisk, false, false);
    ASSERT_TRUE(f.CreateTable("t", {{"a", ftInteger, 0, 0}, {"b", ftString, 10, 0}}));
    // Taken before the first index exists; the chain start of that index is compared with it at
    // the end of the test.
    const int32_t sizeBefore = f.EndOfFile();
    ASSERT_TRUE(f.CreateIndex("t", "pk", {"a"}, tiPrimary));
    // All rows run against a table that already has the primary index pk, which "PK" and "p2"
    // depend on. None may add an index, or the count to the limit below would be off.
    struct Case {
        std::string table, index;
        std::vector<std::string> fields;
        uint8_t options;
        std::string error;
    } cases[] = {
        {"", "i", {"a"}, 0, "Invalid table name ''"},
        {"t", "", {"a"}, 0, "Invalid index name ''"},
        {"x", "i", {"a"}, 0, "Table 'x' not found"},
        {"t", "PK", {"b"}, 0, "Duplicate index name 'PK'"},
        {"t", "p2", {"b"}, tiPrimary, "Duplicate primary index"},
        {"t", "i", {}, 0, "Field name expected"},
        {"t", "i", {"a", "A"}, 0, "Duplicate field name 'A'"},
        {"t", "i", {"c"}, 0, "Field 'c' not found"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { f.CreateIndex(c.table, c.index, c.fields, c.options); }), c.error) << c.index;
    // Seven more besides pk make eight, the maximum. The ninth has an unused name and a valid
    // field, so only the count can refuse it.
    for (int i = 1; i < 8; ++i)
        ASSERT_TRUE(f.CreateIndex("t", "i" + std::to_string(i), {"b", "a"}, tiUnique));
    EXPECT_EQ(errorOf([&] { f.CreateIndex("t", "i9", {"b"}, 0); }), "Too many indexes");

    // Opened only now, so that the descriptor it loads holds all eight indexes.
    TTomeTableIO t(f, "t");
    t.OpenTable();
    EXPECT_EQ(t.Descriptor().Indexes[0].ChainStart, sizeBefore);
    EXPECT_EQ(t.IndexDefs()[1].FieldNumbers, (std::vector<int>{1, 0}));
}

TEST_F(TomeTest, NoIndexOnceTheTableHeldARow) {
    TTomeFileIO f;
    f.OpenFile(createDb(), mtDisk, false, false);
    ASSERT_TRUE(f.CreateTable("t", oneField("a")));
    TTomeTableIO t(f, "t");
    t.OpenTable();
    TTomeRowValues row{{true, SlotOfInt32(5)}};
    // The row is gone again at once, but its slot still counts in the descriptor, which
    // CreateIndex reads afresh from the file.
    t.DeleteRow(t.AppendRow(row));
    EXPECT_EQ(errorOf([&] { f.CreateIndex("t", "i", {"a"}, 0); }), "Fail to create index");
}

TEST_F(TomeTest, DeletingATableKeepsItsBytes) {
    TTomeFileIO f;
    f.OpenFile(createDb(), mtDisk, false, false);
    for (const char* n : {"a", "b", "c"})
        ASSERT_TRUE(f.CreateTable(n, oneField()));
    const int32_t size = f.EndOfFile();
    // Offset of table c, the last entry, kept to follow it through the deletion.
    const int32_t lastOffset = f.Directory().Offsets[2];
    EXPECT_EQ(errorOf([&] { f.DeleteTable("z"); }), "Table 'z' not found");
    ASSERT_TRUE(f.DeleteTable("A"));
    EXPECT_EQ(f.EndOfFile(), size);
    EXPECT_EQ(f.GetTableNames(), (std::vector<std::string>{"b", "c"}));
    // Reads the directory back from the file, so the checks below see what DeleteTable wrote and
    // not just its copy in memory.
    f.ReadDirectory();
    EXPECT_EQ(f.Directory().TableCount, 2);
    EXPECT_EQ(f.Directory().Offsets[1], lastOffset);
    EXPECT_EQ(f.Directory().Offsets[2], lastOffset);  // the old last entry keeps its value
}

TEST_F(TomeTest, ReadOnlyOpeningAndReadOnlyMarkRefuseChanges) {
    const std::string p = createDb();
    {
        // The scope closes the writing handle before the refusals are tried.
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, false, false);
        ASSERT_TRUE(f.CreateTable("t", oneField()));
    }
    // Run twice: first with a read-only handle on a writable file, then with an ordinary handle on
    // a file marked read-only. The outcome must be the same.
    auto expectRefused = [&](bool openReadOnly) {
        TTomeFileIO f;
        f.OpenFile(p, mtDisk, openReadOnly, false);
        EXPECT_EQ(errorOf([&] { f.CreateTable("u", oneField()); }), "Cannot modify a read-only database");
        EXPECT_EQ(errorOf([&] { f.DeleteTable("t"); }), "Cannot modify a read-only database");
        // SetComments reports the refusal through its result, whereas the table operations raise.
        EXPECT_FALSE(f.SetComments("", "x"));
        TTomeTableIO t(f, "t");
        t.OpenTable();  // loading takes the lock also on a read-only handle
        TTomeRowValues row{{true, SlotOfInt32(1)}};
        EXPECT_EQ(errorOf([&] { t.AppendRow(row); }), "Cannot modify a read-only database");
    };
    expectRefused(true);
    chmod(p.c_str(), 0444);  // the mark holds also for rights that could write anyway
    TTomeFileIO marked;
    marked.OpenFile(p, mtDisk, false, false);
    EXPECT_TRUE(marked.FileReadOnly());
    expectRefused(false);
}

// Exclusion works in both directions: an exclusive handle keeps out a shared one, and open shared
// handles keep out an exclusive one. Handles within one process count as separate programs here.
TEST_F(TomeTest, ExclusiveOpeningShutsOutOtherHandles) {
    const std::string p = createDb();
    // The refusals say why, unlike a missing file.
    {
        // Scoped so that the exclusive handle is released before the second half opens the same
        // file.
        TTomeFileIO a, b;
        a.OpenFile(p, mtDisk, false, true);
        EXPECT_EQ(
            errorOf([&] { b.OpenFile(p, mtDisk, false, false); }),
            "Cannot open file " + p +
                ": another program has it open exclusively (a compaction or password change may be running)");
    }
    TTomeFileIO a, b, c;
    a.OpenFile(p, mtDisk, false, false);
    b.OpenFile(p, mtDisk, true, false);  // shared handles coexist
    EXPECT_EQ(errorOf([&] { c.OpenFile(p, mtDisk, false, true); }),
              "Cannot open file " + p + ": another program has it open");
    a.CloseFile();
    b.CloseFile();
    // The same object that was refused above opens now, so a failed OpenFile leaves a handle
    // usable.
    EXPECT_NO_THROW(c.OpenFile(p, mtDisk, false, true));
}

TEST_F(TomeTest, MemoryDatabaseByHexName) {
    auto mem = std::make_shared<TTomeMemoryStream>();
    const std::string name = RegisterMemoryStream(mem);
    ASSERT_TRUE(IsMemoryDatabaseName(name));
    // The registered stream receives the same 3821 bytes a disk file would have.
    ASSERT_TRUE(TTomeFileIO::CreateDatabaseFile(name, false, 1, "ZLIB", false, "", "", false, mtMemory));
    EXPECT_EQ(mem->Data().size(), 3821u);
    TTomeFileIO f;
    std::string lower = name;
    // The hex digits of the name are accepted in lower case too. The cast to unsigned char is
    // needed because std::tolower is undefined for negative values.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    f.OpenFile(lower, mtMemory, false, false);
    ASSERT_TRUE(f.CreateTable("t", oneField()));
    EXPECT_EQ(f.GetTableNames(), std::vector<std::string>{"t"});
    // In turn: no colon, no digits, a character that is not a hex digit, and digits without the
    // colon.
    for (const char* bad : {"mem", ":", ":12G", "12"}) {
        TTomeFileIO g;
        EXPECT_EQ(errorOf([&] { g.OpenFile(bad, mtMemory, false, false); }),
                  std::string("Invalid database name '") + bad + "'");
    }
    UnregisterMemoryStream(name);
}

TEST_F(TomeTest, CommentsAndUserData) {
    TTomeFileIO f;
    f.OpenFile(createDb(), mtDisk, false, false);
    // The text is cut to 256 characters, one less than the 257-byte block. The shorter text set
    // next must not show leftovers of this one.
    ASSERT_TRUE(f.SetComments("", std::string(300, 'c')));
    std::string text;
    ASSERT_TRUE(f.GetComments("", text));
    EXPECT_EQ(text, std::string(256, 'c'));
    ASSERT_TRUE(f.SetComments("", "short"));
    ASSERT_TRUE(f.GetComments("", text));
    EXPECT_EQ(text, "short");

    std::vector<uint8_t> data(3000, 7), back(2048);
    ASSERT_TRUE(f.SetUserData(data.data(), 10));
    ASSERT_TRUE(f.GetUserData(back.data()));
    EXPECT_EQ(back[9], 7);
    EXPECT_EQ(back[10], 0);
    // 3000 bytes are given but 2048 kept. GetUserData fills the whole 2048 each time, so the
    // buffer must be that large.
    ASSERT_TRUE(f.SetUserData(data.data(), data.size()));
    ASSERT_TRUE(f.GetUserData(back.data()));
    EXPECT_EQ(back, std::vector<uint8_t>(2048, 7));
    ASSERT_TRUE(f.GetComments("", text));
    EXPECT_EQ(text, "short");  // user data leaves the comment bytes alone
}

TEST_F(TomeTest, UnregisteredAlgorithmFailsTheOpen) {
    const std::string p = createDb("c.tdb", true);
    // The algorithm name begins 2 bytes into the options block, after the compression flag and the
    // level.
    patchFile(p, 2317 + 2, {'z', 'l', 'i', 'b', 0});
    TTomeFileIO ok;
    EXPECT_NO_THROW(ok.OpenFile(p, mtDisk, false, false));  // names compare without case
    patchFile(p, 2317 + 2, {'L', 'Z', 'X', 0});
    TTomeFileIO f;
    EXPECT_EQ(errorOf([&] { f.OpenFile(p, mtDisk, false, false); }),
              "Compression algorithm module 'LZX' not found");
    // Creation with an unknown cipher returns false and does not raise.
    EXPECT_FALSE(TTomeFileIO::CreateDatabaseFile(path("x.tdb"), false, 1, "", true, "Rot13", "pw", false));
}

TEST_F(TomeTest, RecreatingAFileLeavesOpenHandlesOnTheOldOne) {
    const std::string p = createDb();
    TTomeFileIO f;
    f.OpenFile(p, mtDisk, false, false);
    ASSERT_TRUE(f.CreateTable("t", {{"b", ftBlob, 0, 0}}));
    TTomeTableIO t(f, "t");
    t.OpenTable();
    TTomeRowValues row{{true, std::string(100000, 'q')}};
    t.AppendRow(row);
    // Uses the same default name as p, so p now leads to a new empty file of 3821 bytes while t
    // goes on reading its blob from the old one.
    createDb();  // replaces the file under the open handle
    EXPECT_EQ(fileBytes(p).size(), 3821u);
    EXPECT_EQ(t.ReadFieldOfSlot(0, 0), std::string(100000, 'q'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // no temporary left
}
