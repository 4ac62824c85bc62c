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
    QWebEngineView* view = nullptr;
};

void TEmbeddedWB::build() {
    impl_ = new Impl;
    impl_->view = new QWebEngineView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(impl_->view);
    connect(impl_->view, &QWebEngineView::loadFinished, this, &TEmbeddedWB::loadFinished);
}

TEmbeddedWB::~TEmbeddedWB() {
    delete impl_;
}

void TEmbeddedWB::showHtml(const QByteArray& html, const QByteArray& charset) {
    QWebEngineSettings* s = impl_->view->page()->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    impl_->view->setContent(html, QByteArrayLiteral("text/html;charset=") + charset);
}

void TEmbeddedWB::showUrl(const QUrl& url) {
    impl_->view->setUrl(url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url);
}

void TEmbeddedWB::pageText(std::function<void(const QString&)> done) const {
    impl_->view->page()->toPlainText([done](const QString& text) { done(text); });
}

bool TEmbeddedWB::usesWebEngine() {
    return true;
}

void PrepareBrowserEngine() {
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace browser
