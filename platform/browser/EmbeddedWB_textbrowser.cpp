// TEmbeddedWB on a plain text browser, for builds without Qt WebEngine: page strings show
// as rich text; addresses are only shown as text.
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/browser/EmbeddedWB.h"
#include "platform/ui/Text936.h"

namespace browser {

class TEmbeddedWB::Impl {
  public:
    // Not owned here: the view is a child of the widget, so QWidget's destructor deletes it after
    // Impl is gone.
    QTextBrowser* view = nullptr;
};

void TEmbeddedWB::build() {
    impl_ = new Impl;
    impl_->view = new QTextBrowser(this);
    // A click on a link must not make the view load the target by itself.
    impl_->view->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(impl_->view);
}

TEmbeddedWB::~TEmbeddedWB() {
    delete impl_;
}

void TEmbeddedWB::showHtml(const QByteArray& html, const QByteArray& charset) {
    // Case is ignored, so "UTF-8" matches too. Any other charset, an empty one included, is
    // decoded by Text936.
    impl_->view->setHtml(charset.compare("utf-8", Qt::CaseInsensitive) == 0
                             ? QString::fromUtf8(html)
                             : ui::Text936::decode(html.toStdString()));
    // The zero timer puts the signal off until the event loop runs, after this call has returned.
    // With this as context, nothing is emitted once the widget is destroyed.
    QTimer::singleShot(0, this, [this] { emit loadFinished(true); });
}

void TEmbeddedWB::showUrl(const QUrl& url) {
    impl_->view->setPlainText(url.toString());
    QTimer::singleShot(0, this, [this] { emit loadFinished(true); });
}

void TEmbeddedWB::pageText(std::function<void(const QString&)> done) const {
    done(impl_->view->toPlainText());
}

bool TEmbeddedWB::usesWebEngine() {
    return false;
}

void PrepareBrowserEngine() {}

}  // namespace browser
