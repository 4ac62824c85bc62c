// The fixed file version an executable carries: four 16-bit numbers in two 32-bit words,
// kept in a section of its own (".scrivora_version") of the ELF file.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ui {

struct TFileVersion {
    std::uint32_t ms = 0;  // major << 16 | minor
    std::uint32_t ls = 0;  // release << 16 | build
    // "%d.%d.%d.%d".
    QString text() const;
};

// The version data of the file at `path`; nullopt when it has none (or is no ELF file).
std::optional<TFileVersion> ReadFileVersion(const QString& path);

// What the section holds: a mark, then the two words.
struct TVersionNote {
    char mark[8];
    std::uint32_t ms;
    std::uint32_t ls;
};
inline constexpr char kVersionMark[8] = "SCRVVER";
inline constexpr const char* kVersionSection = ".scrivora_version";

}  // namespace ui
