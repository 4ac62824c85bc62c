#include "platform/browser/EmbeddedWB.h"

#include <QKeySequence>
#include <QShortcut>

namespace browser {

TEmbeddedWB::TEmbeddedWB(QWidget* parent) : QWidget(parent) {
    build();
    // Ctrl+N is taken here, so the page never sees it.
    auto* keep = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    keep->setContext(Qt::WidgetWithChildrenShortcut);
}

void TEmbeddedWB::loadHtml(const QByteArray& html, const QByteArray& charset) {
    html_ = html;
    url_ = QUrl();
    ++stringLoads_;
    showHtml(html, charset);
}

void TEmbeddedWB::navigate(const QString& address) {
    html_.clear();
    ++navigations_;
    const QUrl url(address.trimmed());
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    url_ = web ? url : QUrl();
    showUrl(url_);
}

}  // namespace browser
