/*
 * Compares, searches and extends the style sheet, and fills it with its initial styles. A request
 * to find or add a style goes through findOrAdd to findIn, which relies on the style's own
 * equality operator, so that operator decides which styles share a number. Numbers are positions
 * in the vectors: appending keeps them valid, while resetToInitial rebuilds the lists and gives
 * them new meanings.
 */
#include "platform/richedit/RVStyle.h"

#include <algorithm>

namespace {

// An invalid color stands for "none" and equals only another invalid one. Without the check it
// would match opaque black, because an invalid QColor also holds RGB 0, 0, 0.
bool sameColor(const QColor& a, const QColor& b) {
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a.rgba() == b.rgba();
}

template <typename T>
int findIn(const std::vector<T>& v, const T& s, int first) {
    // The hint matters when the sheet holds equal styles: if styles 0 and 3 are equal, a hint of 3
    // returns 3, where the plain search returns 0. A hint out of range, such as -1, is skipped.
    if (first >= 0 && first < int(v.size()) && v[first] == s)
        return first;
    for (int i = 0; i < int(v.size()); ++i) {
        if (v[i] == s)
            return i;
    }
    return -1;
}

template <typename T>
int findOrAdd(std::vector<T>& v, const T& s, int first) {
    int found = findIn(v, s, first);
    if (found >= 0)
        return found;
    // Appending may move the vector's storage, so references from text() and para() and pointers
    // from list() must not be kept across this call. When an equal style was found above, the name
    // of s is dropped.
    v.push_back(s);
    v.back().standard = false;
    return int(v.size()) - 1;
}

}  // namespace

// A new property that affects the text must be compared here too, or findOrAddTextStyle would
// return a style that differs in it.
bool TRVTextStyle::operator==(const TRVTextStyle& o) const {
    return fontName == o.fontName && size == o.size && sameColor(color, o.color) &&
           sameColor(backColor, o.backColor) && bold == o.bold && italic == o.italic &&
           underline == o.underline && strikeOut == o.strikeOut && charset == o.charset &&
           unicode == o.unicode && hyperlink == o.hyperlink && sameColor(hoverColor, o.hoverColor) &&
           sameColor(hoverBackColor, o.hoverBackColor) && cursor == o.cursor;
}

bool TRVParaStyle::operator==(const TRVParaStyle& o) const {
    return alignment == o.alignment && leftIndent == o.leftIndent && sameColor(backColor, o.backColor);
}

bool TRVListStyle::hasNumberedLevel() const {
    return std::any_of(levels.begin(), levels.end(), [](const TRVListLevel& l) { return l.isNumbered(); });
}

bool TRVListStyle::allLevelsNumbered() const {
    // all_of is true for an empty range, so the first test is needed to make a style without
    // levels count as not numbered.
    return !levels.empty() &&
           std::all_of(levels.begin(), levels.end(), [](const TRVListLevel& l) { return l.isNumbered(); });
}

TRVStyle::TRVStyle() {
    resetToInitial();
}

void TRVStyle::resetToInitial() {
    auto text = [](const char* name, int size, bool b, bool i, bool u, QColor c) {
        TRVTextStyle s;
        s.name = QString::fromUtf8(name);
        s.size = size;
        s.bold = b;
        s.italic = i;
        s.underline = u;
        s.color = c;
        s.standard = true;
        return s;
    };
    // The order of insertion sets the numbers: 0 is the normal text that text() falls back to, and
    // 4 and 5 are the two hyperlink styles. Fields the helper does not set keep the defaults of
    // TRVTextStyle.
    textStyles.clear();
    textStyles.push_back(text("Normal text", 10, false, false, false, QColor(0, 0, 0)));
    textStyles.push_back(text("Heading", 10, true, false, false, QColor(0, 0, 255)));
    textStyles.push_back(text("Subheading", 10, true, false, false, QColor(0, 0, 128)));
    textStyles.push_back(text("Keywords", 10, false, true, false, QColor(128, 0, 0)));
    TRVTextStyle jump1 = text("Jump 1", 10, true, false, true, QColor(255, 0, 0));
    jump1.hyperlink = true;
    jump1.hoverColor = QColor(128, 0, 128);
    jump1.cursor = TRVCursorKind::Help;
    textStyles.push_back(jump1);
    TRVTextStyle jump2 = text("Jump 2", 12, true, true, true, QColor(255, 0, 0));
    jump2.hyperlink = true;
    jump2.hoverColor = QColor(255, 255, 255);
    jump2.hoverBackColor = QColor(0, 0, 128);
    jump2.cursor = TRVCursorKind::Help;
    textStyles.push_back(jump2);

    paraStyles.clear();
    TRVParaStyle p0;
    p0.name = QStringLiteral("Paragraph Style");
    p0.standard = true;
    paraStyles.push_back(p0);
    TRVParaStyle p1;
    p1.name = QStringLiteral("Centered");
    p1.alignment = TRVAlignment::Center;
    p1.standard = true;
    paraStyles.push_back(p1);

    listStyles.clear();
}

int TRVStyle::findTextStyle(const TRVTextStyle& s, int first) const {
    return findIn(textStyles, s, first);
}
int TRVStyle::findParaStyle(const TRVParaStyle& s, int first) const {
    return findIn(paraStyles, s, first);
}
int TRVStyle::findListStyle(const TRVListStyle& s) const {
    return findIn(listStyles, s, -1);
}
int TRVStyle::findOrAddTextStyle(const TRVTextStyle& s, int first) {
    return findOrAdd(textStyles, s, first);
}
int TRVStyle::findOrAddParaStyle(const TRVParaStyle& s, int first) {
    return findOrAdd(paraStyles, s, first);
}
int TRVStyle::findOrAddListStyle(const TRVListStyle& s) {
    return findOrAdd(listStyles, s, -1);
}

const TRVTextStyle& TRVStyle::text(int no) const {
    // The fallback is static so that the returned reference outlives the call. It serves a sheet
    // with no text styles; with six styles, number 77 gives style 0.
    static const TRVTextStyle fallback;
    if (no >= 0 && no < int(textStyles.size()))
        return textStyles[no];
    return textStyles.empty() ? fallback : textStyles[0];
}

const TRVParaStyle& TRVStyle::para(int no) const {
    static const TRVParaStyle fallback;
    if (no >= 0 && no < int(paraStyles.size()))
        return paraStyles[no];
    return paraStyles.empty() ? fallback : paraStyles[0];
}

const TRVListStyle* TRVStyle::list(int no) const {
    // Unlike text() and para(), a bad number gives null here and not style 0, so callers must
    // check the result.
    return no >= 0 && no < int(listStyles.size()) ? &listStyles[no] : nullptr;
}

bool TRVStyle::operator==(const TRVStyle& o) const {
    // Stricter than the styles' own operators: names and standard flags must match as well,
    // position by position. The size check keeps b[i] in range.
    auto namesEqual = [](const auto& a, const auto& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i]) || a[i].name != b[i].name || a[i].standard != b[i].standard)
                return false;
        }
        return true;
    };
    return namesEqual(textStyles, o.textStyles) && namesEqual(paraStyles, o.paraStyles) &&
           namesEqual(listStyles, o.listStyles);
}

TRVListStyle TRVStyle::bulletTemplate() {
    TRVListLevel level;
    level.type = TRVListType::Bullet;
    level.markerFont = QStringLiteral("Symbol");
    level.markerSize = 12;
    // Code 0xB7 is the round bullet in the Symbol font, so the character and markerFont belong
    // together.
    level.markerText = QString(QChar(0xB7));
    level.firstIndent = 0;
    level.leftIndent = 24;
    level.startFrom = 1;
    TRVListStyle s;
    s.levels.push_back(level);
    return s;
}

TRVListStyle TRVStyle::numberingTemplate() {
    TRVListLevel level;
    // The type keeps this template unequal to the bullet one, so findOrAddListStyle gives them
    // separate entries.
    level.type = TRVListType::Decimal;
    level.markerFont = QStringLiteral("Arial");
    level.markerSize = 12;
    level.markerText = QStringLiteral("%0:s.");
    level.firstIndent = 0;
    level.leftIndent = 24;
    level.startFrom = 1;
    TRVListStyle s;
    s.levels.push_back(level);
    return s;
}
