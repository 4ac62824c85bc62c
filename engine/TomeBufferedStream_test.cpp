// The write buffer of a rebuild's new file: what it reads and what reaches the file match
// plain writes, across blocks, gaps and the write-outs a small limit forces.
#include "engine/TomeBufferedStream.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/TomeMemoryStream.h"

using namespace tome;

namespace {

std::vector<uint8_t> bytesOf(TTomeStream& s, int64_t offset, size_t length) {
    std::vector<uint8_t> out(length);
    s.Read(offset, out.data(), length);
    return out;
}

TEST(BufferedStream, ReadsAndWritesAsThePlainFile) {
    constexpr size_t kBlock = TTomeBufferedStream::kBlockSize;
    auto file = std::make_shared<TTomeMemoryStream>();
    TTomeMemoryStream expected;
    const std::vector<uint8_t> start(kBlock + 100, 7);
    file->Write(0, start.data(), start.size());
    expected.Write(0, start.data(), start.size());
    TTomeBufferedStream buffered(file, 2 * kBlock);

    std::mt19937 rng(5);
    for (int step = 0; step < 400; ++step) {
        const int64_t size = expected.Size();
        // Mostly appends, some patches below the end, a few writes beyond it (gaps).
        const unsigned kind = rng() % 10;
        const int64_t offset = kind < 6   ? size
                               : kind < 9 ? int64_t(rng() % size)
                                          : size + int64_t(rng() % (3 * kBlock));
        std::vector<uint8_t> data(rng() % 3 == 0 ? rng() % (3 * kBlock) + 1 : rng() % 64 + 1);
        for (uint8_t& b : data)
            b = static_cast<uint8_t>(rng());
        buffered.Write(offset, data.data(), data.size());
        expected.Write(offset, data.data(), data.size());
        ASSERT_EQ(buffered.Size(), expected.Size()) << step;
        const int64_t at = int64_t(rng() % expected.Size());
        const size_t length =
            static_cast<size_t>(std::min<int64_t>(expected.Size() - at, rng() % (2 * kBlock) + 1));
        ASSERT_EQ(bytesOf(buffered, at, length), bytesOf(expected, at, length)) << step;
    }
    EXPECT_THROW(bytesOf(buffered, expected.Size() - 1, 2), std::exception);
    buffered.Flush();
    EXPECT_FALSE(buffered.Dirty());
    EXPECT_EQ(file->Data(), expected.Data());
}

}  // namespace
