// The fixed blocks of an engine file and their byte forms. Offsets are absolute from
// the start of the file; integers are little-endian. docs/file-format.md has the tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tome {

// File layout.
constexpr int32_t kSignatureOffset = 0;
constexpr int32_t kSignatureSize = 12;
constexpr int32_t kCommentOffset = 12;
constexpr int32_t kCommentBlockSize = 2305;
constexpr int32_t kCommentTextSize = 257;
constexpr int32_t kUserDataOffset = kCommentOffset + kCommentTextSize;
constexpr int32_t kUserDataSize = 2048;
constexpr int32_t kOptionsOffset = 2317;
constexpr int32_t kOptionsSize = 472;
constexpr int32_t kDirectoryOffset = 2789;
constexpr int32_t kDirectorySize = 1032;
constexpr int32_t kHeaderSize = 3821;  // a new database file is exactly this long
// The first bytes of the options block's random fill, which no reader interprets, serve
// as the change stamp (TomeChangeStamp.cpp).
constexpr int32_t kChangeStampOffset = kOptionsOffset + 71;
constexpr int32_t kChangeStampSize = 8;

// Limits.
constexpr int kMaxTables = 256;
constexpr int kMaxFields = 95;
constexpr int kFieldEntries = 96;
constexpr int kMaxIndexes = 8;
constexpr int kMaxIndexFields = 8;
constexpr int kMaxNameLength = 32;
constexpr int kMaxStringSize = 8192;
constexpr int kMaxCommentLength = 256;

// Table descriptor.
constexpr int32_t kDescriptorSize = 4821;
constexpr int32_t kDescRecordTabStart = 33;
constexpr int32_t kDescSlotCount = 37;
constexpr int32_t kDescLastAutoInc = 41;
constexpr int32_t kDescFieldCount = 45;
constexpr int32_t kDescFields = 49;
constexpr int32_t kFieldEntrySize = 43;
constexpr int32_t kDescIndexCount = 4177;
constexpr int32_t kDescIndexes = 4181;
constexpr int32_t kIndexEntrySize = 78;

// Record tab and index chains.
constexpr int kChunkEntries = 1024;
constexpr int32_t kRecordTabItemSize = 5;
constexpr int32_t kRecordTabChunkSize = 4 + kChunkEntries * kRecordTabItemSize;  // 5124
constexpr int32_t kIndexTabItemSize = 8;
constexpr int32_t kIndexTabChunkSize = 4 + kChunkEntries * kIndexTabItemSize;  // 8196

// Blobs.
constexpr int32_t kBlobDescriptorSize = 20;
constexpr int32_t kBlobAreaStep = 64;

// Index option bits.
enum TTomeIndexOption : uint8_t {
    tiPrimary = 1,
    tiUnique = 2,
    tiDescending = 4,
    tiCaseInsensitive = 8,
};

extern const char kTomeMagic[6];   // 54 69 6E 79 44 42
extern const char kTomeVersion[];  // "2.0"

struct TTomeOptions {
    bool BlobCompression = false;
    uint8_t CompressionLevel = 0;
    std::string CompressionAlgorithm;
    bool Encrypted = false;
    uint8_t EncryptionMode = 0;
    std::string EncryptionAlgorithm;
    bool VerifyBlobWrites = false;
    std::array<uint8_t, 256> RandomFill{};
    std::string PasswordCheck;

    void Parse(const uint8_t* block);      // kOptionsSize bytes
    void Serialize(uint8_t* block) const;  // kOptionsSize bytes, reserved zero
};

struct TTomeDirectory {
    int32_t TableCount = 0;
    int32_t Reserved = 0;
    std::array<int32_t, kMaxTables> Offsets{};

    void Parse(const uint8_t* block);  // kDirectorySize bytes
    void Serialize(uint8_t* block) const;
};

struct TTomeFieldEntry {
    std::string Name;
    uint8_t Type = 0;
    int32_t Size = 0;
    uint8_t Processing = 0;
};

struct TTomeIndexEntry {
    std::string Name;
    uint8_t Options = 0;
    std::array<int32_t, kMaxIndexFields> FieldNumbers{};
    int32_t ChainStart = 0;
    int32_t ChainHead = 0;

    int KeyFieldCount() const;  // entries before the first -1
};

struct TTomeTableDescriptor {
    std::string TableName;
    int32_t RecordTabStart = 0;
    int32_t SlotCount = 0;
    int32_t LastAutoInc = 0;
    std::vector<TTomeFieldEntry> Fields;   // FieldCount entries
    std::vector<TTomeIndexEntry> Indexes;  // IndexCount entries
    std::vector<uint8_t> Raw;              // the block as read; reserved bytes are written back unchanged

    // Parses the kDescriptorSize bytes; EDatabaseError when counts are out of range.
    void Parse(const uint8_t* block);
    void Serialize(uint8_t* block) const;
};

}  // namespace tome
