// A document as plain data: paragraphs of items and tables whose cells hold documents.
// This is what the native stream and the RTF writer and reader exchange with the editor.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

enum class TRVVAlign { Baseline = 0, Middle = 1, Top = 2, Bottom = 3 };

struct RVTextRun {
    QString text;
    int style = 0;
    QString tag;
    bool operator==(const RVTextRun&) const = default;
};

struct RVPicture {
    QByteArray data;    // the picture's own encoded bytes (a JPEG stays JPEG)
    QByteArray format;  // "jpg", "png", "bmp", ...
    QString name;
    TRVVAlign vAlign = TRVVAlign::Baseline;
    int width = 0;  // pixels; 0 when unknown
    int height = 0;
    bool operator==(const RVPicture&) const = default;
};

enum class TRVLineStyle { Solid = 0, Dash = 1, Dot = 2 };

struct RVLine {
    int width = 1;
    TRVLineStyle style = TRVLineStyle::Solid;
    QColor color;  // invalid: the text colour
    bool operator==(const RVLine& o) const {
        return width == o.width && style == o.style && color.isValid() == o.color.isValid() &&
               (!color.isValid() || color.rgb() == o.color.rgb());
    }
};

// A named place in the document (an outline heading carries the tag "1").
struct RVCheckpoint {
    QString name;
    QString tag;
    bool operator==(const RVCheckpoint&) const = default;
};

struct RVItem {
    enum class Kind { Text = 0, Picture = 1, Line = 2 };
    Kind kind = Kind::Text;
    RVTextRun text;
    RVPicture picture;
    RVLine line;
    std::optional<RVCheckpoint> checkpoint;  // at most one per item
    bool operator==(const RVItem&) const = default;

    static RVItem makeText(const QString& text, int style = 0, const QString& tag = {});
};

struct RVParagraph {
    int paraStyle = 0;
    int listStyle = -1;  // -1: no list marker
    int listLevel = 0;
    std::vector<RVItem> items;
    bool operator==(const RVParagraph&) const = default;

    // The checkpoint of item i, or null.
    const RVCheckpoint* checkpointOf(size_t i) const;
};

enum class TRVBorderStyle { None = 0, Flat = 1, Raised = 2, Lowered = 3 };

struct RVTableBorders {
    TRVBorderStyle borderStyle = TRVBorderStyle::Flat;
    int borderWidth = 1;
    int cellBorderWidth = 0;
    int vRuleWidth = 1;
    int hRuleWidth = 1;
    QColor borderColor;  // invalid: window text colour
    bool operator==(const RVTableBorders& o) const {
        return borderStyle == o.borderStyle && borderWidth == o.borderWidth &&
               cellBorderWidth == o.cellBorderWidth && vRuleWidth == o.vRuleWidth &&
               hRuleWidth == o.hRuleWidth && borderColor.isValid() == o.borderColor.isValid() &&
               (!borderColor.isValid() || borderColor.rgb() == o.borderColor.rgb());
    }
};

struct RVTable;

// The most table cell positions one document may hold, nested tables included. Qt lays a
// table out in time that grows faster than its cell count (about a second for 100 x 100,
// half a minute for 256 x 256), and a stored table costs a few bytes whatever its size;
// so larger tables are refused wherever they come in.
inline constexpr int kMaxTableCells = 10000;
// The readers' error for a document beyond that.
inline constexpr char kTooManyTableCells[] = "Document too large: its tables hold more than 10000 cells";
static_assert(kMaxTableCells == 10000, "the message names the limit");

struct RVBlock {
    RVParagraph para;                // used when table is null
    std::shared_ptr<RVTable> table;  // a table item
    bool isTable() const { return table != nullptr; }
    bool operator==(const RVBlock& o) const;
};

struct RVDocModel {
    std::vector<RVBlock> blocks;
    bool operator==(const RVDocModel&) const = default;

    // Text of paragraphs and table cells, paragraphs separated by '\n';
    // pictures, lines and list markers count nothing.
    QString plainText() const;
    bool isEmpty() const { return blocks.empty(); }
    // One line per paragraph, item and table cell, indented by nesting; for diagnostics.
    QString describe() const;
    void addParagraph(const RVParagraph& p);
    void addParagraph(RVParagraph&& p);
    // One paragraph holding `text` (none when empty) in `style`.
    static RVDocModel paragraph(const QString& text, int style = 0, int paraStyle = 0);
    // Removes every checkpoint (a copy of part of a document carries none).
    void dropCheckpoints();
    // Cell positions (rows x columns) of every table, nested ones included.
    qint64 tableCells() const;
};

struct RVCell {
    int row = 0;
    int col = 0;
    int rowSpan = 1;
    int colSpan = 1;
    RVDocModel content;
    bool operator==(const RVCell&) const = default;
};

struct RVTable {
    int rows = 0;
    int cols = 0;
    std::vector<RVCell> cells;  // in row order; covered positions have no cell
    RVTableBorders borders;
    bool operator==(const RVTable&) const = default;

    // A table of rows x cols single cells, each holding one empty paragraph.
    static RVTable make(int rows, int cols);
};
