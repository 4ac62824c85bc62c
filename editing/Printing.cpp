/*
 * Paginates the note document and shows it in a modal preview, which gets a callback to
 * takeDocument() for repeating the pagination from the editor's present text.
 */
#include "editing/Printing.h"

#include "editing/TfrmPreview.h"
#include "platform/richedit/RVPrintPreview.h"
#include "platform/richedit/RichViewEdit.h"

TPrinting::TPrinting(const TEditingWidgets& w) : w_(w) {
    RVPrint1.leftMarginMM = RVPrint1.rightMarginMM = RVPrint1.topMarginMM = RVPrint1.bottomMarginMM = 20;
    OnShowPreview = [](TfrmPreview& form) { form.exec(); };
}

int TPrinting::takeDocument() {
    RVPrint1.assignSource(*w_.editor);
    return RVPrint1.formatPages();
}

void TPrinting::menuPrintClick() {
    if (takeDocument() == 0)
        return;
    TfrmPreview form(
        RVPrint1, [this] { takeDocument(); }, w_.window);
    form.rvpp->setPrint(&RVPrint1);
    // Comes after setPrint(), which gives the view its pages.
    form.Button1Click();
    OnShowPreview(form);
}
