/*
 * Converts the options, directory and table descriptor blocks between their bytes and structs.
 * Each Parse and Serialize pair uses the same offsets, relative to the start of its block, so a
 * change to one side must be made in the other. No length is passed: the caller provides a buffer
 * of the full block size. The table descriptor alone checks what it reads and starts its output
 * from the bytes it was parsed from.
 */
#include "engine/TomeFormat.h"

#include <cstring>

#include "engine/TomeBytes.h"
#include "platform/dataset/DatabaseError.h"

namespace tome {

// There is no terminating zero, so these bytes must be compared by length and not as a C string.
const char kTomeMagic[6] = {0x54, 0x69, 0x6E, 0x79, 0x44, 0x42};
const char kTomeVersion[] = "2.0";

namespace {
// Options block offsets.
constexpr int oBlobCompression = 0, oCompressionLevel = 1, oCompressionAlgorithm = 2, oEncrypted = 35,
              oEncryptionMode = 36, oEncryptionAlgorithm = 37, oVerifyBlobWrites = 70, oRandomFill = 71,
              oPasswordCheck = 327;
// The widths fit the offsets above: 2 + 33 = 35, 37 + 33 = 70, and 327 + 129 = 456, which leaves
// 16 reserved bytes of 472.
constexpr int kAlgoNameSize = 33, kPasswordCheckSize = 129, kNameSize = 33;
}  // namespace

void TTomeOptions::Parse(const uint8_t* b) {
    BlobCompression = b[oBlobCompression] != 0;
    CompressionLevel = b[oCompressionLevel];
    CompressionAlgorithm = GetFixedText(b + oCompressionAlgorithm, kAlgoNameSize);
    Encrypted = b[oEncrypted] != 0;
    EncryptionMode = b[oEncryptionMode];
    EncryptionAlgorithm = GetFixedText(b + oEncryptionAlgorithm, kAlgoNameSize);
    VerifyBlobWrites = b[oVerifyBlobWrites] != 0;
    std::memcpy(RandomFill.data(), b + oRandomFill, RandomFill.size());
    PasswordCheck = GetFixedText(b + oPasswordCheck, kPasswordCheckSize);
}

void TTomeOptions::Serialize(uint8_t* b) const {
    std::memset(b, 0, kOptionsSize);
    b[oBlobCompression] = BlobCompression ? 1 : 0;
    b[oCompressionLevel] = CompressionLevel;
    PutFixedText(b + oCompressionAlgorithm, kAlgoNameSize, CompressionAlgorithm);
    b[oEncrypted] = Encrypted ? 1 : 0;
    b[oEncryptionMode] = EncryptionMode;
    PutFixedText(b + oEncryptionAlgorithm, kAlgoNameSize, EncryptionAlgorithm);
    b[oVerifyBlobWrites] = VerifyBlobWrites ? 1 : 0;
    // The change stamp is the first 8 of these bytes, so writing the block also puts back the
    // stamp held in RandomFill.
    std::memcpy(b + oRandomFill, RandomFill.data(), RandomFill.size());
    PutFixedText(b + oPasswordCheck, kPasswordCheckSize, PasswordCheck);
}

void TTomeDirectory::Parse(const uint8_t* b) {
    TableCount = GetInt32(b);
    Reserved = GetInt32(b + 4);
    // All 256 slots are read whatever TableCount says; 8 + 4 * 256 is the whole 1032-byte block.
    for (int i = 0; i < kMaxTables; ++i)
        Offsets[i] = GetInt32(b + 8 + 4 * i);
}

void TTomeDirectory::Serialize(uint8_t* b) const {
    PutInt32(b, TableCount);
    PutInt32(b + 4, Reserved);
    for (int i = 0; i < kMaxTables; ++i)
        PutInt32(b + 8 + 4 * i, Offsets[i]);
}

int TTomeIndexEntry::KeyFieldCount() const {
    int n = 0;
    // A negative number ends the key: {2, 0, -1, ...} gives 2. Zero is a valid field number, so a
    // default entry, all zeros, counts as 8 key fields until -1 is put in.
    while (n < kMaxIndexFields && FieldNumbers[n] >= 0)
        ++n;
    return n;
}

void TTomeTableDescriptor::Parse(const uint8_t* b) {
    Raw.assign(b, b + kDescriptorSize);
    TableName = GetFixedText(b, kNameSize);
    RecordTabStart = GetInt32(b + kDescRecordTabStart);
    SlotCount = GetInt32(b + kDescSlotCount);
    LastAutoInc = GetInt32(b + kDescLastAutoInc);
    const int32_t fieldCount = GetInt32(b + kDescFieldCount);
    const int32_t indexCount = GetInt32(b + kDescIndexCount);
    // Checked before the loops, because the counts set how far they read: 95 fields end at 49 + 95
    // * 43 = 4134, before the index count at 4177, and 8 indexes end at 4805 of 4821.
    if (fieldCount < 1 || fieldCount > kMaxFields || indexCount < 0 || indexCount > kMaxIndexes ||
        SlotCount < 0 || RecordTabStart < 0)
        dataset::DatabaseErrorFmt("Table '%s' is damaged", TableName);
    Fields.assign(fieldCount, {});
    for (int i = 0; i < fieldCount; ++i) {
        const uint8_t* f = b + kDescFields + i * kFieldEntrySize;
        Fields[i].Name = GetFixedText(f, kNameSize);
        Fields[i].Type = f[33];
        Fields[i].Size = GetInt32(f + 34);
        Fields[i].Processing = f[38];
    }
    Indexes.assign(indexCount, {});
    for (int i = 0; i < indexCount; ++i) {
        const uint8_t* x = b + kDescIndexes + i * kIndexEntrySize;
        TTomeIndexEntry& e = Indexes[i];
        e.Name = GetFixedText(x, kNameSize);
        e.Options = x[33];
        for (int k = 0; k < kMaxIndexFields; ++k)
            e.FieldNumbers[k] = GetInt32(x + 34 + 4 * k);
        e.ChainStart = GetInt32(x + 66);
        e.ChainHead = GetInt32(x + 70);
        // Only the numbers that belong to the key are checked; with 3 fields they must be 0 to 2.
        for (int k = 0; k < e.KeyFieldCount(); ++k)
            if (e.FieldNumbers[k] >= fieldCount)
                dataset::DatabaseErrorFmt("Table '%s' is damaged", TableName);
    }
}

void TTomeTableDescriptor::Serialize(uint8_t* b) const {
    // The members below are laid over the old block, so they win where both hold a value. Entries
    // beyond the current counts keep their old bytes, which Parse does not turn into entries.
    if (Raw.size() == static_cast<size_t>(kDescriptorSize))
        std::memcpy(b, Raw.data(), kDescriptorSize);
    else
        std::memset(b, 0, kDescriptorSize);
    PutFixedText(b, kNameSize, TableName);
    PutInt32(b + kDescRecordTabStart, RecordTabStart);
    PutInt32(b + kDescSlotCount, SlotCount);
    PutInt32(b + kDescLastAutoInc, LastAutoInc);
    // Fields must hold 1 to 95 entries and Indexes at most 8, or Parse will reject the block.
    PutInt32(b + kDescFieldCount, static_cast<int32_t>(Fields.size()));
    for (size_t i = 0; i < Fields.size(); ++i) {
        uint8_t* f = b + kDescFields + i * kFieldEntrySize;
        PutFixedText(f, kNameSize, Fields[i].Name);
        f[33] = Fields[i].Type;
        PutInt32(f + 34, Fields[i].Size);
        f[38] = Fields[i].Processing;
    }
    PutInt32(b + kDescIndexCount, static_cast<int32_t>(Indexes.size()));
    for (size_t i = 0; i < Indexes.size(); ++i) {
        uint8_t* x = b + kDescIndexes + i * kIndexEntrySize;
        const TTomeIndexEntry& e = Indexes[i];
        PutFixedText(x, kNameSize, e.Name);
        x[33] = e.Options;
        // All eight numbers are written, as the -1 after a shorter key is what ends it.
        for (int k = 0; k < kMaxIndexFields; ++k)
            PutInt32(x + 34 + 4 * k, e.FieldNumbers[k]);
        PutInt32(x + 66, e.ChainStart);
        PutInt32(x + 70, e.ChainHead);
    }
}

}  // namespace tome
