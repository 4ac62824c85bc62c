/*
 * Runs the product information windows: two are dialogs on the stack, gone once exec() returns,
 * and the about box goes through the replaceable showAbout callback. The settings are held by
 * reference and must outlive this object.
 */
#include "web/ProductInfo.h"

#include <QMessageBox>

#include "datamodule/Settings.h"
#include "web/TfrmAbout.h"
#include "web/TfrmVersion.h"

namespace web {

TProductInfo::TProductInfo(TSettings& settings, std::function<bool()> notebookOpen, QWidget* window)
    : showAbout([](QWidget* parent, const QString& name, const QString& text) {
          QMessageBox::about(parent, name, text);
      }),
      settings_(settings),
      notebookOpen_(std::move(notebookOpen)),
      window_(window) {}

void TProductInfo::menuVersionClick() {
    TfrmVersion form(settings_, window_);
    form.exec();
}

void TProductInfo::menuAboutClick() {
    // An empty notebookOpen_ is tested before the call, which would otherwise throw; it counts as
    // no notebook.
    const QString text =
        notebookOpen_ && notebookOpen_() ? settings_.ReadSetting(4) : QString::fromUtf8(kStatement);
    showAbout(window_, QString::fromUtf8(kAboutName), text);
}

void TProductInfo::menuRegClick() {
    TfrmAbout form(window_);
    form.exec();
}

}  // namespace web
