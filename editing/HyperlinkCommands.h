// Hyperlinks in the note editor: inserting one through the link dialog, at the size of
// the text around it, and following one on Ctrl+click.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "editing/EditingWidgets.h"

class TfrmUrl;

class THyperlinkCommands {
  public:
    static constexpr int kLinkStyle = 4;  // "Jump 1"
    static constexpr const char* kOpenQuestion = "打开文件?";

    // `rememberedFontSize` is the size of the caret's text style as the toolbar last
    // showed it; `sizeBoxChange` runs the size box's change handler.
    THyperlinkCommands(const TEditingWidgets& w, std::function<int()> rememberedFontSize,
                       std::function<void()> sizeBoxChange);

    // "超级链接", "插入超级链接" and the insert button: the link dialog, then the link at
    // the caret followed by a space in the caret's former styles.
    void menuURLClick();
    // A hyperlink activated in the editor: asks, then hands the target to the desktop.
    void RichViewEdit1Jump(const QString& target);

    // Shows the link dialog modally (replaceable in tests); true on OK.
    std::function<bool(TfrmUrl&)> OnShowDialog;

  private:
    TEditingWidgets w_;
    std::function<int()> rememberedFontSize_;
    std::function<void()> sizeBoxChange_;
};
