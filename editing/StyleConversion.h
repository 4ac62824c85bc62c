// The two conversion handlers of the note editor: each turns a style number and a
// conversion id into the number of the converted style, found in the style sheet or
// appended to it. Styles text already uses are never edited.
#pragma once

#include "platform/richedit/RVStyle.h"

class TRichViewEdit;
class Tdm;

// Text conversions: what changes in the copy of a text style.
enum TTextConversion {
    cvFontName = 4,   // font name := the font dialog's
    cvFont = 5,       // whole font := the font dialog's
    cvFontSize = 6,   // size := the font dialog's
    cvColor = 7,      // text colour := the colour dialog's
    cvBackColor = 8,  // background colour := the colour dialog's
    cvBold = 10,      // bold toggled
    cvItalic = 20,    // italic toggled
    cvUnderline = 30  // underline toggled
};

// Paragraph conversions.
enum TParaConversion {
    pcAlignment = 1,   // alignment := the pending alignment
    pcIndentMore = 2,  // left indent + 20, at most 200
    pcIndentLess = 3   // left indent - 20, at least 0
};

class TStyleConversion {
  public:
    static constexpr int kIndentStep = 20;
    static constexpr int kMaxIndent = 200;
    static constexpr int kCharset = 134;  // GB2312

    // The editor whose sheet is converted, the data module whose dialogs hold the font and
    // colour. Installs itself as the editor's two conversion handlers.
    TStyleConversion(TRichViewEdit& editor, Tdm& dm);

    int RichViewEdit1StyleConversion(int styleNo, int conversion);
    int RichViewEdit1ParaStyleConversion(int paraNo, int conversion);

    // Written by an alignment command right before it runs paragraph conversion 1.
    TRVAlignment pendingAlignment = TRVAlignment::Left;

  private:
    void convert(TRVTextStyle& style, int conversion) const;
    void convert(TRVParaStyle& style, int conversion) const;

    TRichViewEdit& editor_;
    Tdm& dm_;
};
