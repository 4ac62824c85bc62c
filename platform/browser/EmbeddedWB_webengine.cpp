// TEmbeddedWB on Qt WebEngine.
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

#include "platform/browser/EmbeddedWB.h"

namespace browser {

class TEmbeddedWB::Impl {
  public:
    // The view is made with the first page: building WebEngine's view costs start-up time
    // that a user who never opens a web tab should not pay.
    QWebEngineView* view(TEmbeddedWB* owner) {
        // The layout made by build() must already exist here. Because the view is made once,
        // loadFinished is also connected once; a second connection would report each load twice.
        if (!view_) {
            view_ = new QWebEngineView(owner);
            owner->layout()->addWidget(view_);
            QObject::connect(view_, &QWebEngineView::loadFinished, owner, &TEmbeddedWB::loadFinished);
        }
        return view_;
    }

  private:
    QWebEngineView* view_ = nullptr;
};

void TEmbeddedWB::build() {
    impl_ = new Impl;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TEmbeddedWB::~TEmbeddedWB() {
    delete impl_;
}

void TEmbeddedWB::showHtml(const QByteArray& html, const QByteArray& charset) {
    QWebEngineView* view = impl_->view(this);
    QWebEngineSettings* s = view->page()->settings();
    // The settings belong to the page and are applied before the content goes in, so the new page
    // already loads under them.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The bytes are handed over undecoded, and the engine decodes them by the MIME type: charset
    // "gbk" gives "text/html;charset=gbk".
    view->setContent(html, QByteArrayLiteral("text/html;charset=") + charset);
}

void TEmbeddedWB::showUrl(const QUrl& url) {
    impl_->view(this)->setUrl(url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url);
}

void TEmbeddedWB::pageText(std::function<void(const QString&)> done) const {
    // The text comes back asynchronously, so done is copied into the callback and may run after
    // this function has returned. The const_cast is needed because asking before the first page
    // creates the view.
    impl_->view(const_cast<TEmbeddedWB*>(this))->page()->toPlainText([done](const QString& text) {
        done(text);
    });
}

bool TEmbeddedWB::usesWebEngine() {
    return true;
}

void PrepareBrowserEngine() {
    // WebEngine refuses to start as root while its sandbox is on. A non-empty value already in the
    // environment is kept.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt needs this attribute before the application object exists, so call this function ahead of
    // building it; afterwards this step is skipped.
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace browser
