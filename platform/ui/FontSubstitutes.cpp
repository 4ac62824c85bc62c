#include "platform/ui/FontSubstitutes.h"

#include <QFont>

#include <utility>

namespace ui {

namespace {

// Each name with the installed families that stand in for it, best first; the CJK family
// at the end of each list draws the Chinese characters the Latin fonts lack.
const std::pair<const char*, QStringList>* mapping(size_t& count) {
    static const std::pair<const char*, QStringList> kMap[] = {
        {"宋体", {"Noto Serif CJK SC", "Noto Sans CJK SC", "AR PL UMing CN"}},
        {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", "Noto Sans Mono CJK SC"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans", "Noto Sans CJK SC"}},
        {"MS Sans Serif", {"DejaVu Sans", "Liberation Sans", "Noto Sans CJK SC"}},
    };
    count = std::size(kMap);
    return kMap;
}

}  // namespace

void FontSubstitutes::install() {
    size_t count = 0;
    const auto* map = mapping(count);
    for (size_t i = 0; i < count; ++i)
        QFont::insertSubstitutions(QString::fromUtf8(map[i].first), map[i].second);
}

QStringList FontSubstitutes::names() {
    size_t count = 0;
    const auto* map = mapping(count);
    QStringList result;
    for (size_t i = 0; i < count; ++i)
        result << QString::fromUtf8(map[i].first);
    return result;
}

}  // namespace ui
