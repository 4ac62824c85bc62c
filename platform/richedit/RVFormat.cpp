/*
 * Translates between the numbered styles of a sheet and Qt formats. The functions that build a
 * format set the look Qt draws and also store the numbers behind it as user properties, so the
 * reading functions get the numbers back without judging the look. Only styleFromFormat works from
 * the look itself, for text that came without a style of the sheet. Checkpoints travel separately
 * from styles: setCheckpoint starts a new one, and withCheckpointOf carries an existing one over
 * to another format.
 */
#include "platform/richedit/RVFormat.h"

#include <QBrush>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>
#include <QTextTableFormat>
#include <algorithm>

namespace RVFormat {

QTextCharFormat charFormat(const TRVStyle& sheet, int styleNo, const QString& tag) {
    const TRVTextStyle& s = sheet.text(styleNo);
    QTextCharFormat f;
    f.setFontFamilies({s.fontName});
    // A point size must be positive for Qt, so a style with size 0 or less is shown at 10.
    f.setFontPointSize(s.size > 0 ? s.size : 10);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strikeOut);
    f.setForeground(s.color.isValid() ? s.color : QColor(Qt::black));
    if (s.backColor.isValid())
        f.setBackground(s.backColor);
    // A number outside the sheet is stored as 0: with five text styles, both 7 and -1 become 0.
    f.setProperty(TextStyleNo, styleNo >= 0 && styleNo < int(sheet.textStyles.size()) ? styleNo : 0);
    if (!tag.isEmpty())
        f.setProperty(Tag, tag);
    return f;
}

QTextBlockFormat blockFormat(const TRVStyle& sheet, int paraNo) {
    const TRVParaStyle& s = sheet.para(paraNo);
    QTextBlockFormat f;
    switch (s.alignment) {
        case TRVAlignment::Left:
            // AlignAbsolute keeps left as left; without it Qt mirrors the side in right-to-left
            // paragraphs.
            f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
            break;
        case TRVAlignment::Right:
            f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            break;
        case TRVAlignment::Center:
            f.setAlignment(Qt::AlignHCenter);
            break;
        case TRVAlignment::Justify:
            f.setAlignment(Qt::AlignJustify);
            break;
    }
    // The first line's indent is not set here, since it depends on the list the block is in;
    // RVListMarkers::fitIndents sets it.
    f.setLeftMargin(s.leftIndent);
    if (s.backColor.isValid())
        f.setBackground(s.backColor);
    f.setProperty(ParaStyleNo, paraNo >= 0 && paraNo < int(sheet.paraStyles.size()) ? paraNo : 0);
    return f;
}

QTextListFormat listFormat(const TRVStyle& sheet, int listNo, int level) {
    QTextListFormat f;
    const TRVListStyle* list = sheet.list(listNo);
    TRVListLevel lv;
    // A level outside the list takes the first level's settings, and a missing or empty list those
    // of a default TRVListLevel.
    if (list && level >= 0 && level < int(list->levels.size()))
        lv = list->levels[level];
    else if (list && !list->levels.empty())
        lv = list->levels[0];
    // The markers are drawn from the list style (RVListMarkers): no Qt marker, and the
    // text at the level's left indent, in pixels (the documents' indent width is 1).
    f.setStyle(QTextListFormat::ListStyleUndefined);
    f.setIndent(std::max(0, lv.leftIndent));
    // Both numbers are stored as given, even when the sheet lacks them; RVListMarkers checks them
    // when it looks the level up.
    f.setProperty(ListStyleNo, listNo);
    f.setProperty(ListLevel, level);
    return f;
}

QTextTableFormat tableFormat(const RVTableBorders& b) {
    QTextTableFormat f;
    // As wide as the page (or the cell holding it): Qt would shrink empty columns to a
    // few pixels, and the RTF export writes tables across the page too.
    f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    f.setCellSpacing(0);
    f.setCellPadding(2);
    f.setBorderCollapse(true);
    bool grid = b.vRuleWidth > 0 || b.hRuleWidth > 0 || b.cellBorderWidth > 0;
    int width = b.borderStyle == TRVBorderStyle::None ? 0 : b.borderWidth;
    // The format gets a single border width, so the widest one wins: a border of 1 with vertical
    // rules of 3 gives 3. With border style None the outer width counts as 0, yet a rule of 1
    // still gives 1.
    if (grid)
        width = std::max({width, b.vRuleWidth, b.hRuleWidth, b.cellBorderWidth});
    f.setBorder(width);
    f.setBorderStyle(width > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
    f.setBorderBrush(b.borderColor.isValid() ? b.borderColor : QColor(Qt::black));
    // The separate widths cannot be recovered from the merged one, so each is kept as a property
    // for tableBorders to read.
    f.setProperty(TableBorderStyle, int(b.borderStyle));
    f.setProperty(TableBorderWidth, b.borderWidth);
    f.setProperty(TableCellBorderWidth, b.cellBorderWidth);
    f.setProperty(TableVRuleWidth, b.vRuleWidth);
    f.setProperty(TableHRuleWidth, b.hRuleWidth);
    if (b.borderColor.isValid())
        f.setProperty(TableBorderColor, b.borderColor);
    return f;
}

RVTableBorders tableBorders(const QTextTableFormat& f) {
    RVTableBorders b;
    // tableFormat sets this property on each table it describes, so a format without it comes from
    // elsewhere and gets the default borders.
    if (!f.hasProperty(TableBorderStyle))
        return b;
    int style = f.intProperty(TableBorderStyle);
    // The range is checked before the cast, so a stray number becomes Flat instead of an enum
    // value that does not exist.
    b.borderStyle = style >= 0 && style <= 3 ? TRVBorderStyle(style) : TRVBorderStyle::Flat;
    b.borderWidth = f.intProperty(TableBorderWidth);
    b.cellBorderWidth = f.intProperty(TableCellBorderWidth);
    b.vRuleWidth = f.intProperty(TableVRuleWidth);
    b.hRuleWidth = f.intProperty(TableHRuleWidth);
    if (f.hasProperty(TableBorderColor))
        b.borderColor = f.colorProperty(TableBorderColor);
    return b;
}

int textStyleOf(const QTextFormat& f) {
    return f.hasProperty(TextStyleNo) ? f.intProperty(TextStyleNo) : 0;
}
int paraStyleOf(const QTextFormat& f) {
    return f.hasProperty(ParaStyleNo) ? f.intProperty(ParaStyleNo) : 0;
}
bool isLine(const QTextFormat& f) {
    return f.objectType() == kLineObjectType;
}
qint64 checkpointIdOf(const QTextFormat& f) {
    return f.property(CheckpointId).toLongLong();  // an absent property reads as 0
}

RVCheckpoint checkpointOf(const QTextFormat& f) {
    return {f.stringProperty(CheckpointName), f.stringProperty(CheckpointTag)};
}

void setCheckpoint(QTextCharFormat& f, const RVCheckpoint& cp) {
    static qint64 lastId = 0;  // ids stay unique across every document of the run
    // Counting up before storing makes the first id 1, which leaves 0 to mean no checkpoint.
    f.setProperty(CheckpointId, ++lastId);
    f.setProperty(CheckpointName, cp.name);
    f.setProperty(CheckpointTag, cp.tag);
}

// The id is copied, not renewed, so both formats still belong to one checkpoint. Properties
// missing in the source are cleared, or f would keep an old checkpoint of its own.
QTextCharFormat withCheckpointOf(QTextCharFormat f, const QTextFormat& from) {
    for (int p : {CheckpointId, CheckpointName, CheckpointTag}) {
        if (from.hasProperty(p))
            f.setProperty(p, from.property(p));
        else
            f.clearProperty(p);
    }
    return f;
}

TRVTextStyle styleFromFormat(const QTextCharFormat& f, const TRVTextStyle& base) {
    TRVTextStyle s = base;
    s.name.clear();
    s.standard = false;
    s.hyperlink = false;
    s.hoverColor = QColor();
    s.hoverBackColor = QColor();
    s.cursor = TRVCursorKind::Default;
    QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        s.fontName = families.first();
    // A format sized in pixels has no point size and keeps the size of base. Fractions are
    // rounded, so 10.5 becomes 11.
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        s.size = qRound(f.fontPointSize());
    // These four are read without asking whether the format sets them: where it says nothing, the
    // result is plain, even if base is bold or italic. Semi-bold already counts as bold.
    s.bold = f.fontWeight() >= QFont::DemiBold;
    s.italic = f.fontItalic();
    s.underline = f.fontUnderline();
    s.strikeOut = f.fontStrikeOut();
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        s.color = f.foreground().color();
    // Text without a background brush gets no back colour, rather than the one of base.
    s.backColor = f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush
                      ? f.background().color()
                      : QColor();
    s.unicode = true;
    s.charset = 134;
    return s;
}

}  // namespace RVFormat
