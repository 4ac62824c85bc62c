/*
 * Reads the version note out of a 64-bit ELF file without loading it as a program. The path runs
 * from the file header to the section name table, then through the section headers until one bears
 * the wanted name, and last to the note itself.
 */
#include "platform/ui/FileVersion.h"

#include <QFile>

#include <elf.h>

#include <cstring>

namespace ui {

QString TFileVersion::text() const {
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xffff).arg(ls >> 16).arg(ls & 0xffff);
}

namespace {

bool readAt(QFile& f, qint64 offset, void* out, qint64 size) {
    return f.seek(offset) && f.read(static_cast<char*>(out), size) == size;
}

}  // namespace

std::optional<TFileVersion> ReadFileVersion(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    Elf64_Ehdr eh;
    // The header entry size must match the struct read below, and the name table's index must lie
    // within the section count.
    if (!readAt(f, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr) ||
        eh.e_shstrndx >= eh.e_shnum)
        return std::nullopt;
    auto section = [&](unsigned i, Elf64_Shdr& sh) {
        return readAt(f, qint64(eh.e_shoff + i * sizeof(Elf64_Shdr)), &sh, sizeof sh);
    };
    Elf64_Shdr names;
    if (!section(eh.e_shstrndx, names))
        return std::nullopt;
    // Counts the closing zero, so a longer name that merely starts the same does not match; the 18
    // bytes fit the 32-byte buffer.
    const std::size_t wanted = std::strlen(kVersionSection) + 1;
    for (unsigned i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh;
        char name[32] = {};
        if (!section(i, sh) || sh.sh_name + wanted > names.sh_size ||
            !readAt(f, qint64(names.sh_offset + sh.sh_name), name, qint64(wanted)) ||
            std::memcmp(name, kVersionSection, wanted) != 0)
            continue;
        TVersionNote note;
        // The first section with the right name decides: if its note is too short or lacks the
        // mark, the search ends.
        if (sh.sh_size < sizeof note || !readAt(f, qint64(sh.sh_offset), &note, sizeof note) ||
            std::memcmp(note.mark, kVersionMark, sizeof note.mark) != 0)
            return std::nullopt;
        return TFileVersion{note.ms, note.ls};
    }
    return std::nullopt;
}

}  // namespace ui
