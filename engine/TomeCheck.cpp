/*
 * Reads a database file under its lock and collects a line of text for each inconsistency, going
 * on past damage where the other structures can still be read. CheckDatabaseFile opens the file,
 * settles whether the key is known and hands over to TChecker, which goes from the directory to
 * each table's descriptor, then to its record tab, rows and blobs, and last to its index chains.
 * The record tab pass marks the live slots, and the chain pass depends on those marks.
 */
#include "engine/TomeCheck.h"

#include <cstring>
#include <optional>
#include <set>

#include "engine/TomeBytes.h"
#include "engine/TomeEncrypt.h"
#include "engine/TomeFieldTypes.h"
#include "engine/TomeFileIO.h"
#include "engine/TomeFormat.h"
#include "engine/TomeRebuildCopies.h"
#include "engine/TomeTableIO.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {
namespace {

class TChecker {
  public:
    // Bounds checks measure against the size taken here, so the object must be made with the lock
    // already held: a size from before another process's append would put the new chunks outside
    // the file.
    TChecker(TTomeFileIO& file, bool keyKnown) : file_(file), keyKnown_(keyKnown) {
        size_ = file_.Stream().Size();
    }

    void Run() {
        if (size_ < kHeaderSize) {
            problem("file is shorter than its header (" + std::to_string(size_) + " bytes)");
            return;
        }
        const TTomeDirectory& dir = file_.Directory();
        for (int t = 0; t < dir.TableCount; ++t)
            checkTable(t, dir.Offsets[t]);
    }

    std::vector<std::string> Problems() const { return problems_; }
    void problem(const std::string& text) { problems_.push_back(text); }

  private:
    // The header is no valid target, so an offset of 0 or a negative one fails as well. The sum is
    // formed in 64 bits: a damaged offset of 0x7fff0000 plus a length cannot wrap round to a small
    // number.
    bool inside(int64_t offset, int64_t length) const {
        return offset >= kHeaderSize && length >= 0 && offset + length <= size_;
    }
    int32_t readInt(int64_t offset) {
        uint8_t b[4];
        file_.Stream().Read(offset, b, 4);
        return GetInt32(b);
    }

    // Walks a chunk chain of `slots` entries of `entrySize` bytes; the chunk offsets, or
    // empty after reporting a problem.
    std::vector<int32_t> walkChunks(int32_t start, int32_t entrySize, int32_t slots,
                                    const std::string& what) {
        std::vector<int32_t> chunks;
        std::set<int32_t> seen;
        int32_t offset = start;
        // The slot count ends the walk, not a link value, so the link of the last chunk is not
        // followed. For kChunkEntries + 1 slots there are two rounds, and the second chunk needs
        // room for its link and one entry only.
        for (int32_t done = 0; done < slots; done += kChunkEntries) {
            const int32_t n = std::min(kChunkEntries, slots - done);
            if (!inside(offset, 4 + int64_t(n) * entrySize)) {
                problem(what + ": chunk " + std::to_string(chunks.size()) + " at " + std::to_string(offset) +
                        " lies outside the file");
                return {};
            }
            if (!seen.insert(offset).second) {
                problem(what + ": chunk chain loops at " + std::to_string(offset));
                return {};
            }
            chunks.push_back(offset);
            offset = readInt(offset);
        }
        return chunks;
    }

    void checkTable(int t, int32_t offset) {
        std::string name = "table " + std::to_string(t);
        if (!inside(offset, kDescriptorSize)) {
            problem(name + ": descriptor at " + std::to_string(offset) + " lies outside the file");
            return;
        }
        TTomeTableDescriptor d;
        try {
            d = file_.ReadDescriptor(offset);
        } catch (const std::exception& e) {
            problem(name + ": descriptor cannot be read: " + e.what());
            return;
        }
        name = "table '" + d.TableName + "'";
        int32_t recordSize = 0;
        std::vector<int32_t> slotOffsets;
        try {
            if (d.Fields.empty())
                problem(name + ": no fields");
            // Running sums give each field's place in the record: widths of 4, 4 and 21 would give
            // offsets 0, 4 and 8 and a record of 29 bytes. An unknown type leaves no record size
            // to go by, so the table's check ends there.
            for (const TTomeFieldEntry& f : d.Fields) {
                slotOffsets.push_back(recordSize);
                recordSize += SlotWidth(f.Type, f.Size);
            }
        } catch (const std::exception&) {
            problem(name + ": a field has an unknown type");
            return;
        }
        for (const TTomeIndexEntry& x : d.Indexes)
            for (int k = 0; k < x.KeyFieldCount(); ++k)
                if (x.FieldNumbers[k] < 0 || x.FieldNumbers[k] >= static_cast<int>(d.Fields.size()))
                    problem(name + ": index '" + x.Name + "' names a field that does not exist");
        if (d.SlotCount < 0) {
            problem(name + ": negative slot count");
            return;
        }
        // Past this point walkChunks has at least one slot to cover, so an empty result means a
        // problem it has already reported.
        if (d.SlotCount == 0)
            return;

        const std::vector<int32_t> chunks =
            walkChunks(d.RecordTabStart, kRecordTabItemSize, d.SlotCount, name + " record tab");
        if (chunks.empty())
            return;
        std::vector<bool> live(d.SlotCount, false);
        std::vector<uint8_t> entry(kRecordTabItemSize), area(recordSize);
        for (int32_t s = 0; s < d.SlotCount; ++s) {
            const int64_t at =
                chunks[s / kChunkEntries] + 4 + int64_t(s % kChunkEntries) * kRecordTabItemSize;
            file_.Stream().Read(at, entry.data(), entry.size());
            if (entry[4] != 0)
                continue;
            // Marked before the area is checked: a row with a bad record area must still appear in
            // the index chains.
            live[s] = true;
            const int32_t data = GetInt32(entry.data());
            if (!inside(data, recordSize)) {
                problem(name + ": slot " + std::to_string(s) + ": record area lies outside the file");
                continue;
            }
            file_.Stream().Read(data, area.data(), area.size());
            for (size_t f = 0; f < d.Fields.size(); ++f) {
                if (!IsBlobType(d.Fields[f].Type))
                    continue;
                const uint8_t* b = area.data() + slotOffsets[f];
                const int32_t o = GetInt32(b), length = GetInt32(b + 4), areaSize = GetInt32(b + 8);
                // The length must stay below the area size, so 300 bytes in an area of 300 fail,
                // and so does an area of 0 even for an empty blob.
                if (!inside(o, areaSize) || length < 0 || length >= areaSize || areaSize % kBlobAreaStep != 0)
                    problem(name + ": slot " + std::to_string(s) + ": blob '" + d.Fields[f].Name +
                            "' lies outside the file or its area (offset " + std::to_string(o) + ", length " +
                            std::to_string(length) + ", area " + std::to_string(areaSize) + ")");
            }
        }
        for (size_t i = 0; i < d.Indexes.size(); ++i)
            checkChain(d, static_cast<int>(i), live, name);
    }

    // The next entry of slot SlotCount of a chain when that slot's own entry is in the
    // file (in the last chunk, or in a chunk linked after it).
    std::optional<int32_t> pendingNext(const TTomeTableDescriptor& d, const std::vector<int32_t>& chunks) {
        // The caller has made sure that chunks is not empty. When the slot count is a multiple of
        // kChunkEntries the last chunk is full, and the entry would be the first of the chunk
        // linked after it, which walkChunks has not visited; hence the bounds check here.
        int64_t chunk = chunks.back();
        if (d.SlotCount % kChunkEntries == 0)
            chunk = readInt(chunk);
        const int64_t at = chunk + 4 + int64_t(d.SlotCount % kChunkEntries) * kIndexTabItemSize;
        if (!inside(chunk, 4) || !inside(at, kIndexTabItemSize))
            return std::nullopt;
        uint8_t e[kIndexTabItemSize];
        file_.Stream().Read(at, e, sizeof e);
        if (GetInt32(e) != d.SlotCount)
            return std::nullopt;
        return GetInt32(e + 4);
    }

    void checkChain(const TTomeTableDescriptor& d, int index, const std::vector<bool>& live,
                    const std::string& table) {
        const TTomeIndexEntry& x = d.Indexes[index];
        const std::string name = table + " index '" + x.Name + "'";
        const std::vector<int32_t> chunks = walkChunks(x.ChainStart, kIndexTabItemSize, d.SlotCount, name);
        if (chunks.empty())
            return;
        std::vector<int32_t> next(d.SlotCount);
        uint8_t e[kIndexTabItemSize];
        for (int32_t s = 0; s < d.SlotCount; ++s) {
            file_.Stream().Read(
                chunks[s / kChunkEntries] + 4 + int64_t(s % kChunkEntries) * kIndexTabItemSize, e, sizeof e);
            if (GetInt32(e) != s)
                problem(name + ": entry " + std::to_string(s) + " names slot " + std::to_string(GetInt32(e)));
            next[s] = GetInt32(e + 4);
        }
        const std::optional<int32_t> pending = pendingNext(d, chunks);
        bool passedPending = false;
        std::vector<bool> seen(d.SlotCount, false);
        std::vector<int32_t> order;
        int32_t s = x.ChainHead;
        while (s != -1) {
            // An append cut short leaves its slot, the one at the slot count, linked with
            // its own entry in place; the chain goes on from that entry.
            if (s == d.SlotCount && pending && !passedPending) {
                // Allowed once only: if the pending entry leads back to the slot count, the range
                // test below reports it instead of the walk going round forever.
                passedPending = true;
                s = *pending;
                continue;
            }
            if (s < 0 || s >= d.SlotCount) {
                problem(name + ": chain leads to slot " + std::to_string(s) + ", beyond the slot count");
                break;
            }
            // Apart from the one pending step, each pass marks a new slot or stops, which bounds
            // the walk by the slot count. After a break the live slots not reached are reported
            // below too, so one bad link can yield many lines.
            if (seen[s]) {
                problem(name + ": chain loops at slot " + std::to_string(s));
                break;
            }
            seen[s] = true;
            if (live[s])
                order.push_back(s);
            s = next[s];
        }
        // Deleted slots may drop out of a chain when a row before them is relinked; live
        // ones never.
        for (int32_t k = 0; k < d.SlotCount; ++k)
            if (live[k] && !seen[k])
                problem(name + ": slot " + std::to_string(k) + " is not in the chain");
        if (keyKnown_)
            checkKeyOrder(d.TableName, index, order, name);
    }

    // Consecutive live rows of the chain must not step down in key order.
    void checkKeyOrder(const std::string& tableName, int index, const std::vector<int32_t>& order,
                       const std::string& name) {
        // Only neighbours are compared, and only the key fields of the earlier row are filled in.
        // With keys 3, 5, 4 the pair 5 and 4 gives c > 0 and is reported; with 3, 3 c is 0, which
        // is a problem only in a primary or unique index. An exception adds one line and ends the
        // comparison for this index.
        try {
            TTomeTableIO table(file_, tableName);
            table.OpenTable();
            const TTomeIndexDef& x = table.IndexDefs().at(index);
            const bool unique = (x.Options & (tiPrimary | tiUnique)) != 0;
            TTomeRowValues values(table.FieldDefs().size());
            for (size_t k = 1; k < order.size(); ++k) {
                for (int f : x.FieldNumbers)
                    values[f].Data = table.ReadFieldOfSlot(order[k - 1], f);
                const int c = table.CompareKey(values, order[k], index, false, 0);
                if (c > 0 || (unique && c == 0))
                    problem(name + ": slot " + std::to_string(order[k - 1]) + " and slot " +
                            std::to_string(order[k]) + " are out of key order");
            }
        } catch (const std::exception& e) {
            problem(name + ": keys cannot be read: " + e.what());
        }
    }

    TTomeFileIO& file_;
    bool keyKnown_;
    int64_t size_ = 0;
    std::vector<std::string> problems_;
};

}  // namespace

// A file that does not open yields just the exception's text. A password given for a file that is
// not encrypted is ignored. After a wrong password the structure is still checked, without key
// order and comments.
std::vector<std::string> CheckDatabaseFile(const std::string& path,
                                           const std::optional<std::string>& password) {
    TTomeFileIO file;
    try {
        file.OpenFile(path, mtDisk, true, false);
    } catch (const std::exception& e) {
        return {e.what()};
    }
    const bool encrypted = file.Options().Encrypted;
    bool keyKnown = !encrypted;
    std::vector<std::string> early;
    if (encrypted && password) {
        keyKnown = file.VerifyPassword(*password);
        if (!keyKnown)
            early.push_back("the password does not match the file");
    }
    // Copies left by killed rebuilds of this file go (they may hold its plain text).
    RemoveStaleRebuildCopies(path);
    // Declared outside the try block so that findings made before an exception are still there for
    // the handler, and filled inside it, once the lock is held.
    std::optional<TChecker> checker;
    try {
        // Everything, the file size included, is read under the lock: another process may
        // be appending.
        TTomeFileLock lock(file);
        checker.emplace(file, keyKnown);
        for (const std::string& p : early)
            checker->problem(p);
        checker->Run();
        // For an encrypted file the key is known only if a password was given, so *password holds
        // a value in the decryption below.
        if (keyKnown && (password || !encrypted)) {
            uint8_t block[kCommentTextSize];
            file.Stream().Read(kCommentOffset, block, sizeof block);
            if (encrypted)
                DecryptBlock(block, sizeof block, file.Options().EncryptionAlgorithm, *password, 0);
            // A block without a zero byte has no end of text within kCommentTextSize, in a plain
            // file as in a decrypted one.
            if (!std::memchr(block, 0, sizeof block))
                checker->problem("the comments do not decrypt to a terminated text");
        }
    } catch (const std::exception& e) {
        std::vector<std::string> problems = checker ? checker->Problems() : early;
        problems.push_back(std::string("the file cannot be read: ") + e.what());
        return problems;
    }
    return checker->Problems();
}

}  // namespace tome
