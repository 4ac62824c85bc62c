// Bringing content into the note editor: the three paste variants, a picture from a
// file, and the separator line.
#pragma once

#include <QString>

#include "editing/EditingWidgets.h"

class TPictureCommands {
  public:
    static constexpr const char* kTempPicture = "001.jpg";
    static constexpr int kJpegQuality = 90;
    static constexpr const char* kCannotRead = "不能读取图片: ";
    static constexpr const char* kErrorCaption = "错误";
    static constexpr const char* kInsertTitle = "插入图片";
    // Qt reads no WMF or EMF, so the filter offers only what can be read.
    static constexpr const char* kPictureFilter =
        "Graphics(*.bmp;*.ico;*.jpg)|*.bmp;*.ico;*.jpg|All(*.*)|*.*";

    explicit TPictureCommands(const TEditingWidgets& w) : w_(w) {}

    // "粘贴": the clipboard in the richest format the editor understands.
    void Paste();
    // "无格式粘贴", "纯文本粘贴": the clipboard's text in the caret's text style.
    void PasteText();
    // "粘贴图片(带压缩功能)", "图片专用粘贴": the clipboard's picture re-encoded as JPEG
    // through the temporary file in the export folder, which is removed afterwards.
    void PastePicture();
    // "图片", "插入图片": a picture file chosen in the shared open dialog.
    void InsertPicture();
    // "分隔符", "插入分隔符": a solid line of the separator width.
    void InsertSeparator();

    // Key 48 as an integer; 1 when it is no number or below 1.
    int separatorWidth() const;

  private:
    bool editable() const;

    TEditingWidgets w_;
};
