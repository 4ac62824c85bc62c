#include "engine/TomeBufferedStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tome {

TTomeBufferedStream::TTomeBufferedStream(std::shared_ptr<TTomeStream> inner, size_t limit)
    : inner_(std::move(inner)), limit_(std::max(limit, kBlockSize)) {
    innerSize_ = size_ = inner_->Size();
}

// The held block of the number, made on first use from the bytes the file holds there.
uint8_t* TTomeBufferedStream::blockFor(int64_t index) {
    auto it = blocks_.find(index);
    if (it != blocks_.end())
        return it->second.get();
    if (blocks_.size() * kBlockSize >= limit_)
        writeOut();
    std::unique_ptr<uint8_t[]> block;
    if (spare_.empty()) {
        block.reset(new uint8_t[kBlockSize]);
    } else {
        block = std::move(spare_.back());
        spare_.pop_back();
    }
    const int64_t start = index * static_cast<int64_t>(kBlockSize);
    const size_t held =
        start < innerSize_ ? static_cast<size_t>(std::min<int64_t>(kBlockSize, innerSize_ - start)) : 0;
    if (held > 0)
        inner_->Read(start, block.get(), held);
    // Bytes below the end that the file does not hold are a gap never written: zeros.
    // Those beyond the end are never read before they are written.
    const int64_t gapEnd = std::min<int64_t>(size_ - start, kBlockSize);
    if (gapEnd > static_cast<int64_t>(held))
        std::memset(block.get() + held, 0, static_cast<size_t>(gapEnd) - held);
    return blocks_.emplace(index, std::move(block)).first->second.get();
}

void TTomeBufferedStream::Read(int64_t offset, void* buffer, size_t length) {
    if (offset < 0 || offset + static_cast<int64_t>(length) > size_)
        StreamReadError();
    auto* out = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        const int64_t index = offset / static_cast<int64_t>(kBlockSize);
        const size_t within = static_cast<size_t>(offset % static_cast<int64_t>(kBlockSize));
        const size_t n = std::min(length, kBlockSize - within);
        auto it = blocks_.find(index);
        if (it != blocks_.end()) {
            std::memcpy(out, it->second.get() + within, n);
        } else {
            // What the file does not hold is a gap never written: it reads as zeros.
            const size_t fromFile = static_cast<size_t>(std::clamp<int64_t>(innerSize_ - offset, 0, n));
            if (fromFile > 0)
                inner_->Read(offset, out, fromFile);
            std::memset(out + fromFile, 0, n - fromFile);
        }
        out += n;
        offset += static_cast<int64_t>(n);
        length -= n;
    }
}

void TTomeBufferedStream::Write(int64_t offset, const void* buffer, size_t length) {
    if (offset < 0)
        StreamWriteError();
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (length > 0 && offset > size_) {
        // The gap reads as zeros: clear what a held block has of it.
        const int64_t index = size_ / static_cast<int64_t>(kBlockSize);
        auto it = blocks_.find(index);
        if (it != blocks_.end()) {
            const int64_t within = size_ % static_cast<int64_t>(kBlockSize);
            const int64_t n = std::min<int64_t>(offset - size_, static_cast<int64_t>(kBlockSize) - within);
            std::memset(it->second.get() + within, 0, static_cast<size_t>(n));
        }
        size_ = offset;  // blocks made from here on clear the rest of it
    }
    while (length > 0) {
        const int64_t index = offset / static_cast<int64_t>(kBlockSize);
        const size_t within = static_cast<size_t>(offset % static_cast<int64_t>(kBlockSize));
        const size_t n = std::min(length, kBlockSize - within);
        std::memcpy(blockFor(index) + within, in, n);
        in += n;
        offset += static_cast<int64_t>(n);
        length -= n;
        size_ = std::max(size_, offset);
    }
}

// The held blocks in file order, each up to the end of the file.
void TTomeBufferedStream::writeOut() {
    std::vector<int64_t> order;
    order.reserve(blocks_.size());
    for (const auto& entry : blocks_)
        order.push_back(entry.first);
    std::sort(order.begin(), order.end());
    for (int64_t index : order) {
        const int64_t start = index * static_cast<int64_t>(kBlockSize);
        const int64_t end = std::min<int64_t>(start + static_cast<int64_t>(kBlockSize), size_);
        inner_->Write(start, blocks_[index].get(), static_cast<size_t>(end - start));
        innerSize_ = std::max(innerSize_, end);
    }
    for (auto& entry : blocks_)
        spare_.push_back(std::move(entry.second));
    blocks_.clear();
}

void TTomeBufferedStream::Flush() {
    writeOut();
    inner_->Flush();
}

}  // namespace tome
