// Shared fixture of the engine tests: a temporary folder, database files in it, and
// access to the raw bytes of a file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/TomeBytes.h"
#include "engine/TomeFileIO.h"
#include "engine/TomeStream.h"
#include "engine/TomeTableIO.h"
#include "platform/dataset/DatabaseError.h"

namespace tome::test {

// The message of the database error `f` raises; empty when it raises none.
inline std::string errorOf(const std::function<void()>& f) {
    // Just database errors are turned into text; an exception of another type passes through and
    // fails the test. An error with an empty message can't be told from no error.
    try {
        f();
    } catch (const dataset::EDatabaseError& e) {
        return e.what();
    }
    return "";
}

class TomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's in place, so the string must be a writable
        // buffer and holds the real folder afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "tome_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // Resets the stream wrapper a test may have set, so that it doesn't reach into the next
        // test.
        SetStreamWrapper({});
        std::error_code ec;
        // A test may have taken rights away from the folder or a file in it; they come back first,
        // since listing and removing need them. Errors go to `ec` and are ignored.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        for (auto& e : std::filesystem::directory_iterator(dir_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // A new database file; plain unless told otherwise.
    std::string createDb(const std::string& name = "db.tdb", bool compress = false,
                         const std::string& cipher = "", const std::string& password = "",
                         bool verify = false) {
        const std::string p = path(name);
        // A non-empty cipher is what turns encryption on; "Blowfish" merely fills the argument of
        // a plain file. A failed creation is recorded, and the path is returned all the same.
        EXPECT_TRUE(TTomeFileIO::CreateDatabaseFile(p, compress, 1, "ZLIB", !cipher.empty(),
                                                    cipher.empty() ? "Blowfish" : cipher, password, verify));
        return p;
    }

    static std::vector<uint8_t> fileBytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static int32_t int32At(const std::vector<uint8_t>& bytes, size_t offset) {
        // INT32_MIN marks an offset whose four bytes don't fit: offset 6 of 8 bytes needs 10.
        return offset + 4 <= bytes.size() ? GetInt32(bytes.data() + offset) : INT32_MIN;
    }
    static void patchFile(const std::string& p, size_t offset, const std::vector<uint8_t>& bytes) {
        // Opened with `in` as well as `out`, because `out` alone would truncate the file; the
        // bytes around the patch stay as they are.
        std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(offset));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> le32(int32_t v) {
        std::vector<uint8_t> b(4);
        PutInt32(b.data(), v);
        return b;
    }

    std::filesystem::path dir_;
};

}  // namespace tome::test
