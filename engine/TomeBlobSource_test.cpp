#include "engine/TomeBlobSource.h"

#include <algorithm>
#include <stdexcept>

#include <zlib.h>

#include "engine/TomeComponentTestFixture.h"
#include "engine/TomeEngineDataSet.h"
#include "engine/TomeFormat.h"

using namespace tome;
using namespace tome::test;
using namespace dataset;

namespace {

// Bytes made up on the fly (a pattern that deflates, or bytes that do not); counts what
// is read and can fail at a position.
class PatternSource : public TTomeBlobSource {
  public:
    explicit PatternSource(int64_t size, int64_t failAt = -1, bool random = false)
        : size_(size), failAt_(failAt), random_(random) {}
    int64_t Size() const override { return size_; }
    void Read(int64_t position, void* buffer, size_t length) override {
        if (failAt_ >= 0 && position + int64_t(length) > failAt_)
            throw std::runtime_error("source failed");
        largestRead = std::max(largestRead, length);
        auto* out = static_cast<char*>(buffer);
        for (size_t i = 0; i < length; ++i)
            out[i] = ByteAt(position + int64_t(i), random_);
    }
    static char ByteAt(int64_t i, bool random = false) {
        if (!random)
            return char((i * 2654435761u) >> 11);
        uint64_t z = uint64_t(i) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        return char((z ^ (z >> 27)) >> 56);
    }
    size_t largestRead = 0;

  private:
    int64_t size_, failAt_;
    bool random_;
};

std::string pattern(int64_t size, bool random = false) {
    std::string s(size_t(size), '\0');
    for (int64_t i = 0; i < size; ++i)
        s[size_t(i)] = PatternSource::ByteAt(i, random);
    return s;
}

// Reads a blob through its read stream in small pieces.
std::string readInPieces(TTomeTable& t) {
    auto stream = t.CreateBlobStream(*t.FieldByName("body"), bmRead);
    std::string all, piece(65536, '\0');
    for (int64_t n; (n = stream->Read(piece.data(), int64_t(piece.size()))) > 0;)
        all.append(piece.data(), size_t(n));
    EXPECT_EQ(int64_t(all.size()), stream->Size());
    return all;
}

// `length` bytes at `position` of the blob, read through its read stream.
std::string readAt(TTomeTable& t, int64_t position, size_t length) {
    auto stream = t.CreateBlobStream(*t.FieldByName("body"), bmRead);
    stream->Seek(position, TSeekOrigin::soBeginning);
    std::string s(length, '\0');
    s.resize(size_t(stream->Read(s.data(), int64_t(length))));
    return s;
}

class TomeBlobSourceTest : public ComponentTest {
  protected:
    // Creates the compressing file `name`.tdb holding one row whose body is a `size`-byte
    // pattern; returns the file and the offset of the stored value (its length header, then
    // zlib's stream), or npos when the value is not found stored that way.
    std::pair<std::string, size_t> storeLargeCompressed(const std::string& name, int64_t size) {
        const std::string p = createDb(name + ".tdb", true);
        {
            TTomeDatabase db;
            db.SetDatabaseName("maker_" + name);
            db.SetFileName(p);
            db.CreateTable("notes", noteFields());
        }
        {
            auto t = openTable(p);
            t->Append();
            t->SetBlobSource(*t->FieldByName("body"), std::make_shared<PatternSource>(size));
            t->Post();
        }
        const std::vector<uint8_t> bytes = fileBytes(p);
        const std::vector<uint8_t> head = le32(int32_t(size));
        const auto at = std::search(bytes.begin(), bytes.end(), head.begin(), head.end());
        if (at == bytes.end() || at + 4 == bytes.end() || at[4] != 0x78)
            return {p, std::string::npos};
        return {p, size_t(at - bytes.begin())};
    }

    // Reading the body of `t`'s row in pieces raises the unpacking error.
    static void expectUnpackErrorInPieces(TTomeTable& t) {
        try {
            readInPieces(t);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("does not unpack to the length it announces"),
                      std::string::npos)
                << e.what();
        }
    }
};

}  // namespace

// A value of a few MiB from a source goes to the file in pieces in every stored form,
// compressed and encrypted on the way, in every cipher mode; it reads back the same in
// pieces and whole, after an append and after an update, with the read-back check on. A
// value written whole (as files written before hold them) reads the same in pieces, and
// reads may go back and skip ahead.
TEST_F(TomeBlobSourceTest, SourcedBlobsRoundTripInEveryStoredForm) {
    struct Case {
        const char* name;
        bool compress;
        const char* cipher;
        uint8_t mode;
        bool random;  // bytes that do not deflate: stored under their negative length
    };
    const Case cases[] = {{"plain.tdb", false, "", 0, false},
                          {"zip.tdb", true, "", 0, false},
                          {"zip_random.tdb", true, "", 0, true},
                          {"blowfish.tdb", false, "Blowfish", 0, false},
                          {"twofish_cbc.tdb", false, "Twofish", 1, true},
                          {"blowfish_cfb.tdb", false, "Blowfish", 2, false},
                          {"twofish_ecb.tdb", false, "Twofish", 4, false},
                          {"zip_gost.tdb", true, "Gost", 0, false},
                          {"zip_random_twofish.tdb", true, "Twofish", 1, true}};
    const int64_t big = (4 << 20) + (3 << 18) + 3, smaller = (4 << 20) + 17;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string password = *c.cipher ? "pw" : "";
        const std::string p = createDb(c.name, c.compress, c.cipher, password, true);
        patchFile(p, kOptionsOffset + 36, {c.mode});
        {
            TTomeDatabase db;
            db.SetDatabaseName(std::string("maker_") + c.name);
            db.SetFileName(p);
            if (!password.empty())
                db.SetDatabasePassword(password);
            db.CreateTable("notes", noteFields());
        }
        if (!password.empty())
            scriptPrompt(std::vector<std::string>(8, password));
        const std::string value = pattern(big, c.random);
        auto t = openTable(p);
        t->Append();
        t->FieldByName("name")->SetAsString("big");
        auto source = std::make_shared<PatternSource>(big, -1, c.random);
        t->SetBlobSource(*t->FieldByName("body"), source);
        EXPECT_EQ(t->FieldByName("body")->BlobSize(), big);
        t->Post();
        EXPECT_LE(source->largestRead, size_t(1) << 20);
        t->Append();
        t->FieldByName("name")->SetAsString("whole");
        t->FieldByName("body")->SetAsString(value);
        t->Post();

        auto again = openTable(p);
        again->First();
        EXPECT_EQ(again->FieldByName("body")->BlobSize(), big);
        EXPECT_TRUE(readInPieces(*again) == value);
        EXPECT_TRUE(readAt(*again, big - 10, 20) == value.substr(size_t(big - 10)));
        EXPECT_TRUE(readAt(*again, 5, 100) == value.substr(5, 100));
        EXPECT_TRUE(again->FieldByName("body")->AsString() == value);
        again->Next();
        EXPECT_EQ(again->FieldByName("name")->AsString(), "whole");
        EXPECT_TRUE(readInPieces(*again) == value);

        t->First();
        t->Edit();
        t->SetBlobSource(*t->FieldByName("body"), std::make_shared<PatternSource>(smaller, -1, c.random));
        t->Post();
        auto updated = openTable(p);
        EXPECT_TRUE(readInPieces(*updated) == pattern(smaller, c.random));
        EXPECT_TRUE(updated->FieldByName("body")->AsString() == pattern(smaller, c.random));
        EXPECT_EQ(updated->FieldByName("name")->AsString(), "big");
    }
}

// A large compressed value whose length header announces more than its zlib stream holds
// fails its piecewise read with the unpacking error, as a whole load does.
TEST_F(TomeBlobSourceTest, LargeCompressedValueThatUnpacksShortFailsItsRead) {
    const int64_t big = 5 << 20;
    const auto [p, offset] = storeLargeCompressed("short", big);
    ASSERT_NE(offset, std::string::npos);
    patchFile(p, offset, le32(int32_t(big + 4096)));
    auto t = openTable(p);
    EXPECT_EQ(t->FieldByName("body")->BlobSize(), big + 4096);
    expectUnpackErrorInPieces(*t);
}

// Compaction and password changes carry a large value across piece by piece, from and to
// every stored form.
TEST_F(TomeBlobSourceTest, RebuildsCarryLargeValuesAcross) {
    const std::string p = createDb("rebuilt.tdb", true);
    {
        TTomeDatabase db;
        db.SetDatabaseName("maker_rebuilt");
        db.SetFileName(p);
        db.CreateTable("notes", noteFields());
    }
    const int64_t big = (4 << 20) + 5;
    {
        auto t = openTable(p);
        t->Append();
        t->SetBlobSource(*t->FieldByName("body"), std::make_shared<PatternSource>(big, -1, true));
        t->Post();
    }
    TTomeDatabase db;
    db.SetDatabaseName("rebuilder");
    db.SetFileName(p);
    db.Open();
    scriptPrompt(std::vector<std::string>(8, "pw"));
    for (const auto& [what, rebuild] : rebuildsOf(db)) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(rebuild());
        auto t = openTable(p);
        EXPECT_TRUE(readInPieces(*t) == pattern(big, true));
    }
}

// A source that fails part-way fails the post: no row appears and the table goes on.
TEST_F(TomeBlobSourceTest, FailingSourceAddsNoRow) {
    auto t = openTable(makeNotes());
    addNote(*t, 1, "x", "first", "one");
    t->Append();
    t->SetBlobSource(*t->FieldByName("body"), std::make_shared<PatternSource>(3 << 20, 2 << 20));
    EXPECT_THROW(t->Post(), std::exception);
    t->Cancel();
    EXPECT_EQ(t->RecordCount(), 1);
    addNote(*t, 2, "x", "second", "two");
    auto again = openTable(t->DatabaseName());
    EXPECT_EQ(column(*again, "body"), (std::vector<std::string>{"one", "two"}));
    // A refused post keeps the edited row's blob value for the next attempt.
    again->Append();
    again->FieldByName("autoid")->SetAsInteger(1);
    again->FieldByName("body")->SetAsString("kept");
    EXPECT_THROW(again->Post(), EDatabaseError);
    EXPECT_EQ(again->FieldByName("body")->AsString(), "kept");
    again->FieldByName("autoid")->SetAsInteger(9);
    again->Post();
    EXPECT_EQ(openTable(t->DatabaseName())->RecordCount(), 3);
    // Writing to a read stream is refused.
    auto read = again->CreateBlobStream(*again->FieldByName("body"), bmRead);
    EXPECT_THROW(read->WriteBuffer("x", 1), EDatabaseError);
}

// An update from a source that fails part-way leaves the stored value whole, whether the
// new value would fit its area or grow it at the end of the file.
TEST_F(TomeBlobSourceTest, FailingSourceKeepsTheStoredValue) {
    const std::string old = pattern(3 << 20, true);
    struct Case {
        int64_t size;
        const char* row;
    };
    for (const Case c : {Case{2 << 20, "first"}, Case{2 << 20, "last"}, Case{5 << 20, "last"}}) {
        SCOPED_TRACE(std::to_string(c.size) + " " + c.row);
        auto t = openTable(makeNotes("failing_update_" + std::to_string(c.size) + c.row + ".tdb"));
        addNote(*t, 1, "x", "first", old);
        addNote(*t, 2, "x", "last", old);
        for (t->First(); t->FieldByName("name")->AsString() != c.row;)
            t->Next();
        t->Edit();
        t->SetBlobSource(*t->FieldByName("body"), std::make_shared<PatternSource>(c.size, 3 << 19));
        EXPECT_THROW(t->Post(), std::exception);
        t->Cancel();
        auto again = openTable(t->DatabaseName());
        EXPECT_TRUE(column(*again, "body") == (std::vector<std::string>{old, old}));
    }
}

// A large compressed value whose zlib stream goes on past the length its header announces,
// or whose checksum is wrong, fails its piecewise read at the end, as a whole load does.
TEST_F(TomeBlobSourceTest, LargeCompressedValueThatDoesNotEndWhereAnnouncedFailsItsRead) {
    const int64_t big = 5 << 20;
    for (const bool checksum : {false, true}) {
        SCOPED_TRACE(checksum ? "checksum" : "length");
        const auto [p, offset] = storeLargeCompressed(checksum ? "bad_adler" : "long", big);
        ASSERT_NE(offset, std::string::npos);
        const std::vector<uint8_t> bytes = fileBytes(p);
        if (checksum) {
            // The last byte of the zlib stream ends its checksum.
            z_stream z{};
            ASSERT_EQ(inflateInit(&z), Z_OK);
            std::string out(size_t(big), '\0');
            z.next_in = const_cast<Bytef*>(bytes.data() + offset + 4);
            z.avail_in = uInt(bytes.size() - offset - 4);
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            ASSERT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
            const size_t last = offset + 4 + size_t(z.total_in) - 1;
            inflateEnd(&z);
            patchFile(p, last, {uint8_t(bytes[last] ^ 0x01)});
        } else {
            patchFile(p, offset, le32(int32_t(big - 4096)));
        }
        auto t = openTable(p);
        expectUnpackErrorInPieces(*t);
    }
}
