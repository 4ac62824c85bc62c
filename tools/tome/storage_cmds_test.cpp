// The engine file subcommands, run as the tome program. The files they write are
// compared byte for byte with images built here from the format's tables.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "crypto/Enc_Blowfish.h"
#include "crypto/Hash_SHA.h"
#include "tools/tome/ToolRunTestSupport.h"

namespace {

using ToolResult = tome_cli::test::ToolRun;

std::string slurp(const std::string& path) {
    return tome_cli::test::ReadFile(path);
}

// Gives each test its own temporary directory, removed afterwards with everything in it. Tests
// name files through path, create them by running the program, and then look at its status, its
// two output streams or the bytes on disk.
class TomeStorageTool : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string t = (std::filesystem::temp_directory_path() / "tome_tool_XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir_ = t;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& n) const { return (dir_ / n).string(); }

    ToolResult tome(const std::vector<std::string>& args, const std::string& input = "") {
        return tome_cli::test::RunTome(args, input);
    }
    // Runs a preparatory step and shows the program's error text if it fails. The assertion ends
    // this helper only, not the test that called it.
    void ok(const std::vector<std::string>& args, const std::string& input = "") {
        const ToolResult r = tome(args, input);
        ASSERT_EQ(r.status, 0) << args[0] << ": " << r.err;
    }

    std::filesystem::path dir_;
};

// Little-endian image builder.
struct Image {
    std::string b;
    // Starts with zeros, so a byte that no later call sets is expected to be zero in the real file
    // too.
    explicit Image(size_t n) : b(n, '\0') {}
    // Stores the low byte first: 3821 is 0x0EED and becomes ED 0E 00 00. The cast to unsigned
    // keeps the shifts well defined for negative values, and -1 becomes four FF bytes.
    void i32(size_t at, int32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * k));
    }
    // Copies the characters without a terminator, relying on the zeros around them. The text must
    // fit inside the image, since memcpy does not extend the string.
    void text(size_t at, const std::string& s) { std::memcpy(&b[at], s.data(), s.size()); }
};

// The blocks of a new file as the format fixes them; RandomFill copied from the file.
Image header(const std::string& actual, bool compress, const std::string& cipher,
             const std::string& password) {
    Image img(3821);
    // Seven signature bytes and three of version make the length of 10, which must be given
    // because of the NUL between them. The literal is split there because \0 followed by 2 would
    // be read as the single octal escape \02.
    img.text(0, std::string("\x54\x69\x6E\x79\x44\x42\0"
                            "2.0",
                            10));
    img.b[2317] = compress ? 1 : 0;
    img.b[2318] = 1;
    img.text(2319, "ZLIB");
    img.b[2352] = cipher.empty() ? 0 : 1;
    img.text(2354, cipher);
    // Random bytes cannot be predicted, so they are taken from the file under test and always
    // compare equal. A test that cares about them has to check them separately.
    img.text(2388, actual.substr(2388, 256));
    img.text(2644, crypto::HashString(&crypto::HashClassOf<crypto::THash_SHA>, password));
    // Encodes the 257 bytes from offset 12 to 268 in place. Nothing has been written there, so the
    // expected block is what the cipher makes of 257 zero bytes under this password. A plain file
    // keeps the zeros.
    if (!cipher.empty()) {
        crypto::TEnc_Blowfish bf;
        bf.InitKey(password);
        bf.EncodeBuffer(&img.b[12], &img.b[12], 257);
    }
    return img;
}

// Offset of the first byte where the two differ, -1 when they are equal.
long firstDifference(const std::string& a, const std::string& b) {
    // Compares the common length first, then the sizes: "abc" and "abd" give 2, and "ab" and "abc"
    // also give 2, the end of the shorter. Reporting an offset keeps a failure readable where
    // comparing whole images would print thousands of bytes.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}

}  // namespace

// Builds the complete expected file for one table with one row and compares it byte for byte, so a
// change in any offset, size or default of the format shows up here.
TEST_F(TomeStorageTool, PlainFileIsByteExact) {
    const std::string f = path("plain.tdb");
    ok({"create", f});
    ok({"create-table", f, "t", "id:autoinc", "s:string:5", "b:blob"});
    ok({"insert", f, "t"}, "{\"s\":\"hi\",\"b\":{\"base64\":\"AAEC\"}}\n");
    const std::string actual = slurp(f);
    // The size adds up from the parts: 3821 for the header, 4821 for the table descriptor, 5124
    // for the record tab, 94 for the row with its blob, and 8196 for the index chunk.
    ASSERT_EQ(actual.size(), 22056u);

    Image img = header(actual, false, "", "");
    // Extends the header image with zeros to the full size; the writes below fill in what a table
    // with one row adds.
    img.b.resize(22056, '\0');
    // The image took these bytes from the file itself, so their range is checked here instead.
    for (int i = 2388; i < 2644; ++i)
        EXPECT_TRUE(actual[i] >= 20 && actual[i] <= 122);
    img.i32(2789, 1);     // table count
    img.i32(2797, 3821);  // descriptor of table 0
    const int d = 3821;
    img.text(d, "t");
    img.i32(d + 33, 8642);  // RecordTabStart
    img.i32(d + 37, 1);     // SlotCount
    img.i32(d + 41, 1);     // LastAutoInc
    img.i32(d + 45, 3);
    const std::pair<std::string, std::pair<int, int>> fields[] = {
        {"id", {14, 0}}, {"s", {1, 5}}, {"b", {15, 0}}};
    // The field entries follow each other every 43 bytes from d + 49, with the name first, the
    // type byte 33 bytes in and the size right behind it. For the second field that puts the name
    // at 3913, the type 1 at 3946 and the size 5 at 3947.
    for (int i = 0; i < 3; ++i) {
        const int e = d + 49 + 43 * i;
        img.text(e, fields[i].first);
        img.b[e + 33] = static_cast<char>(fields[i].second.first);
        img.i32(e + 34, fields[i].second.second);
    }
    img.i32(d + 4177, 1);
    // The primary index on id was not asked for in create-table; the autoinc field brought it
    // along.
    const int x = d + 4181;
    img.text(x, "id");
    img.b[x + 33] = 1;  // tiPrimary
    img.i32(x + 34, 0);
    // Eight four-byte field numbers start at x + 34. The first is 0 for the field id, and the
    // other seven hold -1 up to x + 66, where ChainStart begins.
    for (int k = 1; k < 8; ++k)
        img.i32(x + 34 + 4 * k, -1);
    img.i32(x + 66, 13860);    // ChainStart: the first index chunk
    img.i32(x + 70, 0);        // ChainHead
    img.i32(8642 + 4, 13766);  // record tab entry 0
    // The row starts at 13766 with four bytes of id, then six for the five-character string, which
    // puts the blob descriptor at 13776. That takes 20 bytes, so the blob data begins at 13796.
    img.i32(13766, 1);         // id
    img.text(13770, "hi");
    img.i32(13776, 13796);  // blob descriptor
    img.i32(13780, 3);
    // The blob holds three bytes but occupies an area of 64, which is why the index chunk starts
    // at 13796 + 64 = 13860.
    img.i32(13784, 64);
    // The length is given because the data starts with a NUL. The bytes 0, 1, 2 are what the
    // base64 text AAEC stands for.
    img.text(13796, std::string("\0\1\2", 3));
    img.i32(13860 + 4, 0);  // index entry 0: slot 0, end of chain
    img.i32(13860 + 8, -1);
    EXPECT_EQ(firstDifference(actual, img.b), -1);
}

// Checks the header, the row and the blob of an encrypted, compressed file separately, by encoding
// the expected plain bytes with the same cipher and password.
TEST_F(TomeStorageTool, EncryptedCompressedFileIsByteExact) {
    const std::string f = path("enc.tdb");
    ok({"create", f, "--compress", "--encrypt", "Blowfish", "--password", "pw"});
    ok({"create-table", f, "t", "a:integer", "b:blob", "--password", "pw"});
    ok({"insert", f, "t", "--password", "pw"}, "{\"a\":7,\"b\":{\"base64\":\"AAEC\"}}\n");
    const std::string actual = slurp(f);
    const Image img = header(actual, true, "Blowfish", "pw");
    // Stops at 2789, where the table count is stored: the image made by header still has zero
    // there, while the file has one table.
    EXPECT_EQ(firstDifference(actual.substr(0, 2789), img.b.substr(0, 2789)), -1);

    crypto::TEnc_Blowfish bf;
    bf.InitKey("pw");
    // The row's integer 7 as four little-endian bytes. Only the field value is encoded here; the
    // blob's Length and AreaSize are expected in the clear below.
    std::string slot("\x07\0\0\0", 4);
    bf.EncodeBuffer(slot.data(), slot.data(), slot.size());
    // Row and blob are encoded as two separate messages under one key, with Done between them.
    bf.Done();
    std::string blob("\xFD\xFF\xFF\xFF\0\1\2", 7);  // -3 and the raw bytes: too short to compress
    bf.EncodeBuffer(blob.data(), blob.data(), blob.size());
    // Header, table descriptor and record tab come first, so the first row lies at 13766, the same
    // place as in the plain file.
    const int area = 3821 + 4821 + 5124;
    EXPECT_EQ(actual.substr(area, 4), slot);
    // Length is 7 rather than the 3 of the plain file, because a compressed file puts a four-byte
    // size before the blob's data.
    EXPECT_EQ(actual.substr(area + 4 + 4, 8), std::string("\x07\0\0\0\x40\0\0\0", 8));  // Length, AreaSize
    EXPECT_EQ(actual.substr(area + 24, 7), blob);
    // The row takes 4 + 20 bytes and the blob area 64. Nothing follows, since this table has no
    // autoinc field and so no index chunk.
    EXPECT_EQ(actual.size(), static_cast<size_t>(area + 24 + 64));
}

// Sends a value of every field type used here through insert and dump, together with non-ASCII
// names and password, then reads the rows through an index and tries to insert a dumped row again.
TEST_F(TomeStorageTool, RowsRoundTripThroughInsertAndDump) {
    const std::string f = path("rows.tdb");
    ok({"create", f, "--compress", "--encrypt", "Twofish", "--password", "密码"});
    ok({"create-table",
        f,
        "笔记",
        "id:autoinc",
        "title:string:20",
        "n:smallint",
        "w:word",
        "i:integer",
        "big:largeint",
        "ok:boolean",
        "x:float",
        "c:currency",
        "d:date",
        "t:time",
        "dt:datetime",
        "m:memo",
        "g:graphic",
        "fm:fmtmemo",
        "fc:fixedchar:3",
        "r:blob:raw",
        "--password",
        "密码"});
    ok({"create-index", f, "笔记", "bytitle", "title,i", "--descending", "--case-insensitive", "--password",
        "密码"});
    // The values sit at the edges of their types: -32768 and 65535 for the 16-bit fields, and
    // -9007199254740993, which is one step beyond what a double can hold exactly and would change
    // if it passed through one. The second row leaves most fields out.
    const std::string rows =
        "{\"id\":0,\"title\":\"中文\",\"n\":-32768,\"w\":65535,\"i\":-7,\"big\":-9007199254740993,\"ok\":"
        "true,"
        "\"x\":0.1,\"c\":12.5,\"d\":\"2024-02-29\",\"t\":\"23:59:59.999\",\"dt\":\"1899-12-30T00:00:00.000\","
        "\"m\":{\"base64\":\"bWVtbw==\"},\"g\":{\"base64\":\"\"},\"fm\":{\"base64\":\"AA==\"},\"fc\":\"abc\","
        "\"r\":{\"base64\":\"/w==\"}}\n"
        "{\"title\":\"a \\\"quoted\\\" \\\\ "
        "line\\n\",\"d\":\"0001-01-01\",\"dt\":\"9999-12-31T23:59:59.999\"}\n";
    const ToolResult ins = tome({"insert", f, "笔记", "--password", "密码"}, rows);
    ASSERT_EQ(ins.status, 0) << ins.err;
    EXPECT_EQ(ins.out, "2 rows inserted\n");
    const ToolResult dump = tome({"dump", f, "笔记", "--password", "密码"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    std::istringstream lines(dump.out);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // The row was sent with id 0 and comes back with 1, so a zero in an autoinc field asks for the
    // next number.
    EXPECT_EQ(first,
              "{\"_slot\":0,\"id\":1,\"title\":\"中文\",\"n\":-32768,\"w\":65535,\"i\":-7,\"big\":-"
              "9007199254740993,"
              "\"ok\":true,\"x\":0.1,\"c\":12.5,\"d\":\"2024-02-29\",\"t\":\"23:59:59.999\","
              "\"dt\":\"1899-12-30T00:00:00.000\",\"m\":{\"base64\":\"bWVtbw==\"},\"g\":{\"base64\":\"\"},"
              "\"fm\":{\"base64\":\"AA==\"},\"fc\":\"abc\",\"r\":{\"base64\":\"/w==\"}}");
    EXPECT_NE(second.find("\"id\":2,\"title\":\"a \\\"quoted\\\" \\\\ line\\n\""), std::string::npos)
        << second;
    EXPECT_NE(second.find("\"dt\":\"9999-12-31T23:59:59.999\""), std::string::npos) << second;
    // Descending order by title: "中文" sorts after Latin text, so it comes first.
    const ToolResult byTitle = tome({"dump", f, "笔记", "--password", "密码", "--order", "BYTITLE"});
    EXPECT_EQ(byTitle.out.substr(0, 10), "{\"_slot\":0");
    // Dumped lines insert again as they are (the slot is not a field, so drop it).
    const std::string again = "{" + first.substr(first.find(",\"id\"") + 1);
    // This time id is 1, not 0, so the value is taken as given and clashes with the row already
    // there. Nothing came before it, hence the count of 0.
    const ToolResult clash = tome({"insert", f, "笔记", "--password", "密码"}, again);
    EXPECT_EQ(clash.status, 1);
    EXPECT_EQ(clash.err, "line 1: Invalid unique field value '1' (0 rows inserted before it)\n");
}

TEST_F(TomeStorageTool, InfoAndComments) {
    const std::string f = path("info.tdb");
    ok({"create", f, "--encrypt", "gost", "--password", "k", "--verify-blobs"});
    ok({"create-table", f, "t", "a:integer:raw", "s:string:9", "--password", "k"});
    ok({"create-index", f, "t", "ia", "a", "--unique", "--password", "k"});
    ok({"comments", f, "--password", "k", "--set", "备注 notes"});
    const ToolResult c = tome({"comments", f, "--password", "k"});
    EXPECT_EQ(c.out, "备注 notes\n");
    // Info prints both flags of create-table and create-index next to the field or index they
    // belong to. The password is given here, while the last call below reads the table count
    // without one.
    const ToolResult info = tome({"info", f, "--password", "k"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out,
              "signature: 54 69 6e 79 44 42 00 (valid)\nversion: 2.0\ncompression: off\nencryption: on "
              "(gost, mode 0)\n"
              "verify blob writes: on\ncomments: \"备注 notes\"\ntables: 1\n"
              "table t: 0 slots, 0 rows, last autoinc 0\n  field a integer raw\n  field s string 9\n"
              "  index ia (a) unique\n");
    // The table was created as t, so names are matched without regard to case.
    ok({"delete-table", f, "T", "--password", "k"});
    EXPECT_NE(tome({"info", f}).out.find("tables: 0\n"), std::string::npos);
}

TEST_F(TomeStorageTool, FailuresAndBadArguments) {
    const std::string f = path("f.tdb");
    ok({"create", f, "--encrypt", "Blowfish", "--password", "right"});
    ok({"create-table", f, "t", "a:integer", "--password", "right"});
    // One run that must fail. Status 1 is a failure of the command itself and 2 a call that does
    // not fit the usage. The entries share one file, so none of them may change it.
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string err;  // start of stderr
    } cases[] = {
        {{"dump", f, "t"}, "", 1, "Access denied\n"},
        {{"dump", f, "t", "--password", "wrong"}, "", 1, "Access denied\n"},
        {{"comments", f}, "", 1, "Access denied\n"},
        {{"dump", f, "nope", "--password", "right"}, "", 1, "Table 'nope' not found\n"},
        {{"dump", f, "表", "--password", "right"}, "", 1, "Table '表' not found\n"},
        {{"dump", f, "t", "--password", "right", "--order", "x"}, "", 1, "Index 'x' not found\n"},
        {{"insert", f, "t", "--password", "right"},
         "{\"a\":\"x\"}\n",
         1,
         "line 1: Field 'a' needs an integer\n"},
        {{"insert", f, "t", "--password", "right"}, "{\"b\":1}\n", 1, "line 1: Field 'b' not found\n"},
        {{"insert", f, "t", "--password", "right"}, "[1]\n", 1, "line 1: a row must be a JSON object\n"},
        {{"insert", f, "t", "--password", "right"}, "{\"a\":1\n", 1, "line 1: bad JSON"},
        {{"insert", f, "t", "--password", "right"}, "{\"a\":4294967296}\n", 1, "line 1: Field 'a' value"},
        {{"create-table", f, "t", "a:integer", "--password", "right"}, "", 1, "Duplicate table name 't'\n"},
        {{"create-table", f, "u", "a:integer", "a:string:3", "--password", "right"},
         "",
         1,
         "Duplicate field name 'a'\n"},
        {{"create-index", f, "t", "i", "zz", "--password", "right"}, "", 1, "Field 'zz' not found\n"},
        // Tables and indexes of an encrypted file change only with its password.
        {{"create-table", f, "u", "a:integer"}, "", 1, "No password given"},
        {{"create-index", f, "t", "i", "a", "--password", "wrong"}, "", 1, "Access denied\n"},
        {{"delete-table", f, "t"}, "", 1, "No password given"},
        {{"delete-table", f, "t", "--password", "wrong"}, "", 1, "Access denied\n"},
        {{"info", path("missing.tdb")}, "", 1, "Cannot open file " + path("missing.tdb") + "\n"},
        {{"create", f, "--encrypt", "rot13", "--password", "x"},
         "",
         1,
         "Encryption algorithm module 'rot13' not found\n"},
        {{"create-table", f, "u", "a:varchar"}, "", 2, "usage: tome create-table"},
        {{"create-table", f, "u", "s:string"}, "", 2, "usage: tome create-table"},
        {{"create-index", f, "t", "i"}, "", 2, "usage: tome create-index"},
        {{"dump", f}, "", 2, "usage: tome dump"},
        {{"create", f, "--password", "x"}, "", 2, "usage: tome create"},
        {{"insert", f, "t", "--bogus"}, "", 2, "usage: tome insert"},
    };
    // Only the start of the error text is compared, which lets an entry leave out details such as
    // the JSON column or the full usage text.
    for (const Case& c : cases) {
        const ToolResult r = tome(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args[0];
    }
    // After all the refused commands the file still has its single table t.
    EXPECT_NE(tome({"info", f}).out.find("tables: 1\ntable t: "), std::string::npos);
}

// Every line is read and checked before the first row is written; a failure while writing
// says how many rows went in before it.
TEST_F(TomeStorageTool, RowLinesAreCheckedBeforeAnyIsWritten) {
    const std::string f = path("lines.tdb");
    ok({"create", f});
    ok({"create-table", f, "t", "a:integer", "s:string:8"});
    ok({"create-index", f, "t", "ua", "a", "--unique"});
    // In most inputs a valid row precedes the bad line, and the empty dump after the loop proves
    // that it was not written. Columns count from 1: in {"a":1e999} the number starts at 6. For
    // the NUL the column is 14, just behind the escape that starts at 8.
    const struct {
        std::string input, err;
    } bad[] = {
        {"{\"a\":1}\n{\"a\":2}\n{\"a\":true}\n", "line 3: Field 'a' needs an integer\n"},
        {"{\"a\":1}\n\n{\"a\":1e999}\n", "line 3: bad JSON at column 6: number out of range\n"},
        {"{\"a\":01}\n", "line 1: bad JSON at column 6: number with a leading zero\n"},
        {"{\"a\":1}\n{\"s\":\"x\\u0000y\"}\n", "line 2: bad JSON at column 14: NUL in string\n"},
    };
    for (const auto& c : bad) {
        const ToolResult r = tome({"insert", f, "t"}, c.input);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.err, c.err) << c.input;
    }
    EXPECT_EQ(tome({"dump", f, "t"}).out, "");
    // The lines are valid one by one and clash only in the unique index, which shows up while
    // writing. So the first two rows stay, as the dump below confirms.
    const ToolResult clash = tome({"insert", f, "t"}, "{\"a\":1}\n{\"a\":2}\n{\"a\":1}\n");
    EXPECT_EQ(clash.status, 1);
    EXPECT_EQ(clash.err, "line 3: Invalid unique field value '1' (2 rows inserted before it)\n");
    EXPECT_EQ(tome({"dump", f, "t"}).out,
              "{\"_slot\":0,\"a\":1,\"s\":\"\"}\n{\"_slot\":1,\"a\":2,\"s\":\"\"}\n");
}

TEST_F(TomeStorageTool, UpdateAndDeleteRowsBySlot) {
    const std::string f = path("upd.tdb");
    ok({"create", f, "--encrypt", "Blowfish", "--password", "pw"});
    ok({"create-table", f, "t", "a:integer", "s:string:8", "--password", "pw"});
    ok({"create-index", f, "t", "ua", "a", "--unique", "--password", "pw"});
    ok({"insert", f, "t", "--password", "pw"}, "{\"a\":1,\"s\":\"x\"}\n{\"a\":2}\n{\"a\":3}\n");
    // Moves the row in slot 2 from a = 3 to a = 0, which must also move its index entry: in the
    // order of ua it then comes before slot 0, where a is 1.
    const ToolResult upd =
        tome({"update", f, "t", "--password", "pw"}, "{\"_slot\":2,\"a\":0,\"s\":\"moved\"}\n");
    ASSERT_EQ(upd.status, 0) << upd.err;
    EXPECT_EQ(upd.out, "1 rows updated\n");
    const ToolResult del = tome({"delete", f, "t", "1", "--password", "pw"});
    ASSERT_EQ(del.status, 0) << del.err;
    EXPECT_EQ(del.out, "1 rows deleted\n");
    EXPECT_EQ(tome({"dump", f, "t", "--password", "pw", "--order", "ua"}).out,
              "{\"_slot\":2,\"a\":0,\"s\":\"moved\"}\n{\"_slot\":0,\"a\":1,\"s\":\"x\"}\n");
    // The first two updates fail while the lines are being read, so their valid first line is not
    // written. The third passes that stage and fails on the value 0, which slot 2 already holds.
    // The delete of 0 and 7 must refuse both, since slot 7 does not exist.
    const struct {
        std::vector<std::string> args;
        std::string input, err;
    } bad[] = {
        {{"update", f, "t", "--password", "pw"},
         "{\"_slot\":0,\"s\":\"y\"}\n{\"a\":5}\n",
         "line 2: \"_slot\" expected\n"},
        {{"update", f, "t", "--password", "pw"},
         "{\"_slot\":0,\"s\":\"y\"}\n{\"_slot\":1}\n",
         "line 2: no row in slot 1\n"},
        {{"update", f, "t", "--password", "pw"},
         "{\"_slot\":0,\"s\":\"y\"}\n{\"_slot\":0,\"a\":0}\n",
         "line 2: Invalid unique field value '0' (1 rows updated before it)\n"},
        {{"update", f, "t"}, "{\"_slot\":0}\n", "Access denied\n"},
        {{"delete", f, "t", "0", "7", "--password", "pw"}, "", "no row in slot 7\n"},
        {{"delete", f, "t", "0", "--password", "no"}, "", "Access denied\n"},
    };
    for (const auto& c : bad) {
        const ToolResult r = tome(c.args, c.input);
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.err, c.err) << c.input;
    }
    // Only the update before the clash went in; the refused delete deleted nothing.
    EXPECT_EQ(tome({"dump", f, "t", "--password", "pw"}).out,
              "{\"_slot\":0,\"a\":1,\"s\":\"y\"}\n{\"_slot\":2,\"a\":0,\"s\":\"moved\"}\n");
    // A slot that is not a number is a usage error, whereas a number without a row is a failure
    // with status 1.
    EXPECT_EQ(tome({"delete", f, "t", "x", "--password", "pw"}).status, 2);
}

// Output that cannot be written fails with the system's reason, not as an empty success.
TEST_F(TomeStorageTool, OutputToAFullDiskFails) {
    const std::string f = path("full.tdb");
    ok({"create", f});
    ok({"create-table", f, "t", "a:integer"});
    ok({"insert", f, "t"}, "{\"a\":1}\n");
    // Writing to /dev/full fails with ENOSPC. Output this short can sit in the stdio buffer until
    // the end, so the error may appear only when the buffer is flushed; main passes through
    // FinishOutput for that reason, for --help as well.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump", f, "t"}, {"info", f}, {"check", f}, {"--help"}}) {
        const ToolResult r = tome_cli::test::RunTome(args, "", "/dev/full");
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << args[0] << ": " << r.err;
    }
}

// create replaces nothing by accident: an existing file only with --force, never anything
// but a regular file.
TEST_F(TomeStorageTool, CreateRefusesWhatItWouldDestroy) {
    const std::string f = path("kept.tdb");
    ok({"create", f});
    ok({"create-table", f, "t", "a:integer"});
    ToolResult r = tome({"create", f});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "File " + f + " already exists; give --force to replace it and all its tables\n");
    EXPECT_NE(tome({"info", f}).out.find("tables: 1\n"), std::string::npos);
    ok({"create", f, "--force"});
    EXPECT_NE(tome({"info", f}).out.find("tables: 0\n"), std::string::npos);

    const std::string fifo = path("fifo");
    // A plain open of a FIFO waits for the other end, so a program that did not look at the file
    // type first would hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    r = tome({"create", fifo, "--force"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, fifo + " is not a regular file\n");
    // Even with --force the FIFO must still be there, neither removed nor replaced by a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    r = tome({"info", fifo});
    EXPECT_EQ(r.err, "Cannot open file " + fifo + ": it is not a regular file\n");
    const std::string folder = path("folder");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(tome({"create", folder, "--force"}).err, folder + " is not a regular file\n");
}

// An encrypted file gets a password that is not empty: typed twice at the prompt, from
// TOME_PASSWORD or from --password; without any of them nothing is created.
TEST_F(TomeStorageTool, NewPasswordsComeFromThePromptTheEnvironmentOrTheOption) {
    const std::string f = path("pw.tdb");
    ToolResult r = tome({"create", f, "--encrypt", "Blowfish"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "No password for " + f +
                         ": type it at the prompt, or give it in TOME_PASSWORD or with --password\n");
    EXPECT_FALSE(std::filesystem::exists(f));
    r = tome({"create", f, "--encrypt", "Blowfish", "--password", ""});
    EXPECT_EQ(r.err, "The password is empty; an encrypted file needs one\n");
    EXPECT_FALSE(std::filesystem::exists(f));

    // The list holds the lines typed at the prompts, one for each. On a terminal the program's
    // messages are found in r.out, so that is where the error is looked for.
    r = tome_cli::test::RunTomeOnTerminal({"create", f, "--encrypt", "Blowfish"}, {"typed", "other"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("The two passwords differ"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(f));
    r = tome_cli::test::RunTomeOnTerminal({"create", f, "--encrypt", "Blowfish"}, {"", ""});
    EXPECT_NE(r.out.find("The password is empty"), std::string::npos) << r.out;
    // Succeeding without --force also shows that the refused attempts above left no file behind.
    r = tome_cli::test::RunTomeOnTerminal({"create", f, "--encrypt", "Blowfish"}, {"typed", "typed"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("typed"), std::string::npos) << "the password was echoed: " << r.out;
    // The prompt also opens the file for the commands that read it.
    r = tome_cli::test::RunTomeOnTerminal({"create-table", f, "t", "a:integer"}, {"typed"});
    ASSERT_EQ(r.status, 0) << r.out;
    r = tome_cli::test::RunTomeOnTerminal({"comments", f}, {"typed"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(tome({"dump", f, "t", "--password", "typed"}).status, 0);

    // Set in the test's own process, from which the program inherits it. It is removed again
    // before the last two runs, so that those depend on --password alone.
    setenv("TOME_PASSWORD", "from env", 1);
    ok({"create", f, "--encrypt", "Blowfish", "--force"});
    ok({"create-table", f, "t", "a:integer"});
    unsetenv("TOME_PASSWORD");
    // The forced create replaced the earlier file, so its password no longer opens anything.
    EXPECT_EQ(tome({"dump", f, "t", "--password", "typed"}).err, "Access denied\n");
    EXPECT_EQ(tome({"dump", f, "t", "--password", "from env"}).status, 0);
}

// info shows the signature bytes and whether they are the format's, also for a file that
// then cannot be opened.
TEST_F(TomeStorageTool, InfoShowsTheSignatureBytes) {
    const std::string f = path("sig.tdb");
    // Seven signature bytes with X in place of B, the version and two NULs make 12 bytes. The 4000
    // zeros bring the file past the 3821 bytes of a header, so it is refused for its signature and
    // not for being short.
    std::ofstream(f, std::ios::binary) << std::string(
                                              "TinyDX\0"
                                              "2.0\0\0",
                                              12)
                                       << std::string(4000, '\0');
    const ToolResult r = tome({"info", f});
    EXPECT_EQ(r.status, 1);
    // Both lines reach standard output before the open fails, so the reader sees the bytes along
    // with the error.
    EXPECT_EQ(r.out, "signature: 54 69 6e 79 44 58 00 (invalid)\nversion: 2.0\n");
    EXPECT_EQ(r.err, "Database file '" + f + "' is a invalid Tome database\n");
}

// Damage and unreadable files are reported with the file and what was read where.
TEST_F(TomeStorageTool, ReadErrorsNameTheFileAndThePlace) {
    const std::string f = path("short.tdb");
    ok({"create", f});
    ok({"create-table", f, "t", "a:integer"});
    std::filesystem::resize_file(f, 3900);  // the descriptor is cut
    // Of the descriptor that starts at 3821 only 79 bytes are left, so the header still reads and
    // the failure comes from the table.
    const ToolResult r = tome({"dump", f, "t"});
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 can match only at the start, so this tests for a prefix. The offsets
    // in the middle of the message are left open.
    EXPECT_EQ(r.err.rfind("Stream read error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(" of " + f + ", which holds 3900 bytes"), std::string::npos) << r.err;
}
