// "打印": the print component of the main window (20 mm margins) paginates the note
// document, and the preview window shows it.
#pragma once

#include <functional>

#include "editing/EditingWidgets.h"
#include "platform/richedit/RVPrint.h"

class TfrmPreview;

class TPrinting {
  public:
    explicit TPrinting(const TEditingWidgets& w);

    // Opens the preview on a fresh pagination of the note document; nothing when it has
    // no pages.
    void menuPrintClick();

    // Shows the preview modally (replaceable in tests).
    std::function<void(TfrmPreview&)> OnShowPreview;

    TRVPrint RVPrint1;

  private:
    // Takes the note document and paginates it; returns the page count.
    int takeDocument();

    TEditingWidgets w_;
};
