// The change stamp: the first bytes of the options block's random fill. Table storage
// keeps its order lists in memory and must notice when another handle deletes a row or
// moves one within an index chain, changes that leave the table descriptor as it was.
// Writers move the stamp on before such a change, so that a handle compares a few bytes
// under the lock instead of every record tab and chain entry of its tables. Readers that
// do not know the stamp take the bytes for what they always were: random fill.
#include "engine/TomeFileIO.h"

namespace tome {

namespace {
// The random fill's bytes lie within 20 to 122; the stamp counts in that range.
constexpr uint8_t kStampLow = 20, kStampHigh = 122;

// The stamp after `stamp`, counting in base 103 from the first byte up. The first byte
// always changes, also where a byte lay outside the range.
void advance(std::array<uint8_t, kChangeStampSize>& stamp) {
    for (uint8_t& b : stamp) {
        const bool inRange = b >= kStampLow && b <= kStampHigh;
        if (inRange && b < kStampHigh) {
            ++b;
            return;
        }
        b = kStampLow;
        if (!inRange)
            return;  // an outside byte restarts the count; 122 wraps to 20 and carries
    }
}
}  // namespace

// Within one hold of the lock only this handle writes: the stamp is read once per hold.
void TTomeFileIO::readChangeStamp() {
    if (medium_ == mtMemory || stampCheckedEpoch_ == lockEpoch_)
        return;
    std::array<uint8_t, kChangeStampSize> stamp;
    Stream().Read(kChangeStampOffset, stamp.data(), stamp.size());
    if (stamp != knownStamp_) {
        knownStamp_ = stamp;
        ++foreignChanges_;
    }
    stampCheckedEpoch_ = lockEpoch_;
}

uint64_t TTomeFileIO::ChangeCount(int32_t descOffset) {
    readChangeStamp();
    const auto it = announced_.find(descOffset);
    return foreignChanges_ + (it == announced_.end() ? 0 : it->second);
}

void TTomeFileIO::AnnounceChange(int32_t descOffset) {
    if (medium_ == mtMemory)
        return;         // no other handle can see it
    readChangeStamp();  // a move by another handle is counted before the stamp moves on
    // Taken as known only once written: a handle that kept a value that never reached the
    // file would miss the next handle's move to that very value.
    std::array<uint8_t, kChangeStampSize> next = knownStamp_;
    advance(next);
    Stream().Write(kChangeStampOffset, next.data(), next.size());
    knownStamp_ = next;
    ++announced_[descOffset];
}

}  // namespace tome
