// The rebuild behind compaction and password change: every table, index, live row,
// comment and user-data byte is copied into a new file written beside the database file
// (same folder), which is flushed to disk and then renamed over the database file, so
// that at any moment the file on disk is either the whole old one or the whole new one.
// While it runs the file is held exclusively; another process that has it open makes the
// rebuild fail. Every database of this process on the file goes on with the new file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/TomeSlotMap.h"

namespace tome {

class TTomeDatabase;
class TTomeFileIO;

struct TTomeRebuildSettings {
    bool BlobCompression = false;
    uint8_t CompressionLevel = 0;
    std::string CompressionAlgorithm;
    bool Encrypted = false;
    std::string EncryptionAlgorithm;
    std::string OldPassword;
    std::string NewPassword;
    bool VerifyBlobWrites = false;
};

class TTomeRebuild {
  public:
    using TProgress = std::function<void(int percent)>;

    // Rebuilds the file of the connected database `database`; raises on failure, leaving
    // the old file in place. Returns the damaged indexes it repaired (one text each).
    static std::vector<std::string> Run(TTomeDatabase& database, const TTomeRebuildSettings& settings);

    // Copies the whole content of `source` (key set) into the new, empty, open `target`;
    // returns where the rows went, and adds the damaged indexes met to `repairs`.
    static TTomeSlotMap CopyDatabase(TTomeFileIO& source, TTomeFileIO& target,
                                     const TTomeRebuildSettings& settings, const TProgress& progress,
                                     std::vector<std::string>& repairs);
};

// Test seam: the flush of the folder that makes the rename of the new file durable.
// An empty function restores the real flush.
using TTomeFolderSync = std::function<void(const std::string& folder)>;
void SetFolderSync(TTomeFolderSync sync);

}  // namespace tome
