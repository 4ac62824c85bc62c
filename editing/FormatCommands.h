// The font and paragraph commands of the note editor: bold, italic, underline, the font
// name and size boxes, the font and colour dialogs, get and apply format, alignment and
// indent, and the toolbar state that follows the caret's text style.
#pragma once

#include "editing/EditingWidgets.h"

class QColor;
#include "platform/richedit/RVStyle.h"

class TStyleConversion;

class TFormatCommands {
  public:
    // Size applied when the size box holds no number.
    static constexpr int kDefaultSize = 12;

    // Fills the font name box with the installed fonts and follows the caret's style.
    TFormatCommands(const TEditingWidgets& widgets, TStyleConversion& conversion);

    void tbBoldClick();
    void tbItalicClick();
    void tbUnderlineClick();
    // The user's choice in the font name box, and every change of the size box's text.
    void cmbFontChange();
    void cmbFontSizeChange();
    // "系统字体" / "字体设置": the font dialog from the caret's style.
    void tbnFontInfoClick();
    // "字体颜色" and "字体背景颜色".
    void N84Click();
    void N85Click();
    // "获取格式" and "应用格式".
    void menu_get_font_styleClick();
    void menu_apply_fontClick();
    void align(TRVAlignment alignment);
    // "左缩进" and "右缩进".
    void ToolButton7Click();
    void ToolButton1Click();

    // Shows the caret's font name and size in the boxes; converts nothing.
    void RichViewEdit1CurTextStyleChanged();
    // The size of the caret's text style, kept for links and the SQL colouring.
    int rememberedFontSize() const { return rememberedFontSize_; }

  private:
    const TRVTextStyle& caretStyle() const;
    void convertText(int conversion);
    // The colour dialog from `initial`; on OK the conversion with the chosen colour.
    void chooseColor(const QColor& initial, int conversion);

    TEditingWidgets w_;
    TStyleConversion& conversion_;
    int rememberedFontSize_ = 10;
    bool showingCaretStyle_ = false;  // the boxes are being set, not edited
};
