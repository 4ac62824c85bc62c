/*
 * Supplies the editor with changed styles without touching those already in use. The constructor
 * installs two callbacks that take a style number and a conversion id. Each handler copies that
 * style, lets the matching convert overload alter the copy from the data module's font and colours
 * or from pendingAlignment, and has the sheet find or append an equal style, whose number goes
 * back to the editor. The callbacks capture this, so the object has to stay alive as long as the
 * editor may call them.
 */
#include "editing/StyleConversion.h"

#include <algorithm>

#include "datamodule/Tdm.h"
#include "platform/richedit/RichViewEdit.h"

TStyleConversion::TStyleConversion(TRichViewEdit& editor, Tdm& dm) : editor_(editor), dm_(dm) {
    editor_.OnStyleConversion = [this](int styleNo, int conversion) {
        return RichViewEdit1StyleConversion(styleNo, conversion);
    };
    editor_.OnParaStyleConversion = [this](int paraNo, int conversion) {
        return RichViewEdit1ParaStyleConversion(paraNo, conversion);
    };
}

namespace {

// The font's size in whole points.
int pointSizeOf(const QFont& font) {
    return font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
}

}  // namespace

void TStyleConversion::convert(TRVTextStyle& s, int conversion) const {
    const QFont& font = dm_.fd.font;
    switch (conversion) {
        case cvFontName:
            s.fontName = font.family();
            break;
        case cvFont:
            s.fontName = font.family();
            s.size = pointSizeOf(font);
            s.bold = font.bold();
            s.italic = font.italic();
            s.underline = font.underline();
            s.strikeOut = font.strikeOut();
            s.color = dm_.fd.color;
            s.charset = dm_.fd.charset;
            break;
        case cvFontSize:
            s.size = pointSizeOf(font);
            break;
        case cvColor:
            s.color = dm_.cd;
            break;
        case cvBackColor:
            s.backColor = dm_.cd;
            break;
        case cvBold:
            // Toggled from this style's own state, not set to a shared value: a bold style turns
            // plain and a plain one bold.
            s.bold = !s.bold;
            break;
        case cvItalic:
            s.italic = !s.italic;
            break;
        case cvUnderline:
            s.underline = !s.underline;
            break;
        default:
            break;
    }
}

void TStyleConversion::convert(TRVParaStyle& s, int conversion) const {
    switch (conversion) {
        case pcAlignment:
            // Read when the conversion runs, so a value set afterwards has no effect on it.
            s.alignment = pendingAlignment;
            break;
        case pcIndentMore:
            // Clamped after the step: an indent of 190 becomes 200, not 210.
            s.leftIndent = std::min(s.leftIndent + kIndentStep, kMaxIndent);
            break;
        case pcIndentLess:
            // An indent of 10 ends at 0, not -10.
            s.leftIndent = std::max(s.leftIndent - kIndentStep, 0);
            break;
        default:
            break;
    }
}

int TStyleConversion::RichViewEdit1StyleConversion(int styleNo, int conversion) {
    TRVStyle& sheet = editor_.rvStyle();
    TRVTextStyle copy = sheet.text(styleNo);
    convert(copy, conversion);
    // The result carries these in any case; a copy that has them already finds the equal
    // style it would otherwise add again on every font conversion.
    copy.unicode = true;
    copy.charset = kCharset;
    const int result = sheet.findOrAddTextStyle(copy, styleNo);
    // Looked up by index only after the search, because appending a style may move the elements of
    // the list.
    TRVTextStyle& found = sheet.textStyles[result];
    found.unicode = true;
    found.charset = kCharset;
    return result;
}

int TStyleConversion::RichViewEdit1ParaStyleConversion(int paraNo, int conversion) {
    TRVStyle& sheet = editor_.rvStyle();
    TRVParaStyle copy = sheet.para(paraNo);
    convert(copy, conversion);
    return sheet.findOrAddParaStyle(copy, paraNo);
}
