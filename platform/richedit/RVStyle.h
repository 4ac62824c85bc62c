// The shared style sheet of rich-text documents: text, paragraph and list styles,
// addressed by number. Formatting never edits a style in use; it finds an equal
// style or appends one, so the sheet only grows.
#pragma once

#include <QColor>
#include <QString>
#include <vector>

enum class TRVCursorKind { Default, Help };

struct TRVTextStyle {
    QString name;
    QString fontName = QStringLiteral("宋体");
    int size = 10;
    QColor color = QColor(0, 0, 0);
    QColor backColor;  // invalid: no background
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 134;
    bool unicode = true;
    bool hyperlink = false;
    QColor hoverColor;      // invalid: unchanged under the mouse
    QColor hoverBackColor;  // invalid: unchanged under the mouse
    TRVCursorKind cursor = TRVCursorKind::Default;
    bool standard = false;

    // Equal in every property that affects the text; the name and the standard
    // flag are identity, not appearance, and are not compared.
    bool operator==(const TRVTextStyle& o) const;
};

enum class TRVAlignment { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct TRVParaStyle {
    QString name;
    TRVAlignment alignment = TRVAlignment::Left;
    int leftIndent = 0;  // screen pixels
    QColor backColor;    // invalid: none
    bool standard = false;

    bool operator==(const TRVParaStyle& o) const;
};

enum class TRVListType {
    Bullet = 0,
    Decimal = 1,
    LowerAlpha = 2,
    UpperAlpha = 3,
    LowerRoman = 4,
    UpperRoman = 5
};

struct TRVListLevel {
    TRVListType type = TRVListType::Bullet;
    QString markerFont = QStringLiteral("Arial");
    int markerSize = 12;
    QString markerText;  // bullet character, or a format such as "%0:s."
    int firstIndent = 0;
    int leftIndent = 24;
    int startFrom = 1;

    bool operator==(const TRVListLevel& o) const = default;
    bool isNumbered() const { return type != TRVListType::Bullet; }
};

struct TRVListStyle {
    QString name;
    std::vector<TRVListLevel> levels;
    bool standard = false;

    // Level settings only; names and identities are ignored.
    bool operator==(const TRVListStyle& o) const { return levels == o.levels; }
    bool hasNumberedLevel() const;
    bool allLevelsNumbered() const;
};

class TRVStyle {
  public:
    TRVStyle();  // the initial sheet

    std::vector<TRVTextStyle> textStyles;
    std::vector<TRVParaStyle> paraStyles;
    std::vector<TRVListStyle> listStyles;

    // Index of the first style equal to s, trying `first` before the others; -1 when none.
    int findTextStyle(const TRVTextStyle& s, int first = -1) const;
    int findParaStyle(const TRVParaStyle& s, int first = -1) const;
    int findListStyle(const TRVListStyle& s) const;

    // Finds an equal style or appends s as a non-standard style; returns its index.
    int findOrAddTextStyle(const TRVTextStyle& s, int first = -1);
    int findOrAddParaStyle(const TRVParaStyle& s, int first = -1);
    int findOrAddListStyle(const TRVListStyle& s);

    // Style by number; out-of-range numbers read as style 0 (or a default style).
    const TRVTextStyle& text(int no) const;
    const TRVParaStyle& para(int no) const;
    const TRVListStyle* list(int no) const;

    void resetToInitial();
    bool operator==(const TRVStyle& o) const;

    static TRVListStyle bulletTemplate();
    static TRVListStyle numberingTemplate();
};
