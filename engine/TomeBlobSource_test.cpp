#include "engine/TomeBlobSource.h"

#include <algorithm>
#include <stdexcept>

#include "engine/TomeComponentTestFixture.h"
#include "engine/TomeEngineDataSet.h"

using namespace tome;
using namespace tome::test;
using namespace dataset;

namespace {

// Bytes made up on the fly; counts what is read and can fail at a position.
class PatternSource : public TTomeBlobSource {
  public:
    explicit PatternSource(int64_t size, int64_t failAt = -1) : size_(size), failAt_(failAt) {}
    int64_t Size() const override { return size_; }
    void Read(int64_t position, void* buffer, size_t length) override {
        if (failAt_ >= 0 && position + int64_t(length) > failAt_)
            throw std::runtime_error("source failed");
        largestRead = std::max(largestRead, length);
        auto* out = static_cast<char*>(buffer);
        for (size_t i = 0; i < length; ++i)
            out[i] = ByteAt(position + int64_t(i));
    }
    static char ByteAt(int64_t i) { return char((i * 2654435761u) >> 11); }
    size_t largestRead = 0;

  private:
    int64_t size_, failAt_;
};

std::string pattern(int64_t size) {
    std::string s(size_t(size), '\0');
    for (int64_t i = 0; i < size; ++i)
        s[size_t(i)] = PatternSource::ByteAt(i);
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

class TomeBlobSourceTest : public ComponentTest {};

}  // namespace

// A value of a few MiB from a source: written in pieces when the file stores it as it is,
// read whole first when it compresses or encrypts; read back the same either way, after an
// append and after an update in place, with the read-back check on.
TEST_F(TomeBlobSourceTest, SourcedBlobsRoundTripInEveryStoredForm) {
    struct Case {
        const char* name;
        bool compress;
        const char* cipher;
        bool piecewise;
    };
    const Case cases[] = {{"plain.tdb", false, "", true},
                          {"zip.tdb", true, "", false},
                          {"crypt.tdb", false, "Blowfish", false}};
    const int64_t big = (5 << 20) + 3, smaller = (4 << 20) + 17;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string password = *c.cipher ? "pw" : "";
        const std::string p = createDb(c.name, c.compress, c.cipher, password, true);
        {
            TTomeDatabase db;
            db.SetDatabaseName(std::string("maker_") + c.name);
            db.SetFileName(p);
            if (!password.empty())
                db.SetDatabasePassword(password);
            db.CreateTable("notes", noteFields());
        }
        if (!password.empty())
            scriptPrompt({password, password, password});
        auto t = openTable(p);
        t->Append();
        t->FieldByName("name")->SetAsString("big");
        auto source = std::make_shared<PatternSource>(big);
        t->SetBlobSource(*t->FieldByName("body"), source);
        EXPECT_EQ(t->FieldByName("body")->BlobSize(), big);
        t->Post();
        if (c.piecewise)
            EXPECT_LE(source->largestRead, size_t(1) << 20);
        else
            EXPECT_EQ(source->largestRead, size_t(big));
        auto again = openTable(p);
        EXPECT_EQ(again->FieldByName("body")->BlobSize(), big);
        EXPECT_TRUE(readInPieces(*again) == pattern(big));

        t->Edit();
        t->SetBlobSource(*t->FieldByName("body"), std::make_shared<PatternSource>(smaller));
        t->Post();
        auto updated = openTable(p);
        EXPECT_TRUE(readInPieces(*updated) == pattern(smaller));
        EXPECT_EQ(updated->FieldByName("name")->AsString(), "big");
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
