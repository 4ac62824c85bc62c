// Small pieces the benchmarks share: a scratch folder and filler text.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

// A fresh folder under the temporary folder, made once per process; `prefix` names it.
inline std::string ScratchFolder(const char* prefix) {
    static const std::string dir = [prefix] {
        std::string t = (std::filesystem::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
        if (!mkdtemp(t.data()))
            std::abort();
        return t;
    }();
    return dir;
}

// `head`, the row number and letters up to `width` bytes: a distinct text per row.
inline std::string RowText(const std::string& head, int i, size_t width = 100) {
    std::string s = head + std::to_string(i) + " ";
    while (s.size() < width)
        s += static_cast<char>('a' + (s.size() * 7 + i) % 26);
    return s;
}

// A line of /proc/self/status ("VmRSS:", "VmHWM:"), in bytes.
inline double StatusBytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string k;
    double kb = 0;
    while (in >> k) {
        if (k == key) {
            in >> kb;
            return kb * 1024;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

}  // namespace bench
