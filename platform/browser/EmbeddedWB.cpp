/*
 * Holds the part of the browser widget that does not depend on the backend. It records what was
 * asked last, turns addresses that are not web addresses into an empty page, and passes the
 * display on to showHtml or showUrl. An event filter over the whole widget tree swallows Ctrl+N.
 */
#include "platform/browser/EmbeddedWB.h"

#include "platform/browser/HttpClient.h"

#include <QChildEvent>
#include <QKeyEvent>

namespace browser {

TEmbeddedWB::TEmbeddedWB(QWidget* parent) : QWidget(parent) {
    // The view has to exist first, so that the filter reaches the widgets inside it.
    build();
    keepCtrlNFrom(this);
}

void TEmbeddedWB::keepCtrlNFrom(QWidget* w) {
    // Installing the same filter twice on a widget does not make it run twice, so a repeated visit
    // does no harm.
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TEmbeddedWB::eventFilter(QObject* watched, QEvent* event) {
    // ChildPolished comes once the child is fully constructed; at ChildAdded the cast to QWidget
    // could still fail.
    if (event->type() == QEvent::ChildPolished) {
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            keepCtrlNFrom(w);
    } else if (event->type() == QEvent::KeyPress) {
        // A menu item with Ctrl+N still gets it as a shortcut; the page never does.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Other modifiers are not looked at, so Ctrl+Shift+N is held back as well.
        if (key->key() == Qt::Key_N && (key->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QWidget::eventFilter(watched, event);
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
    // A refused address is not kept: url() is then empty, though the navigation is still counted.
    url_ = IsWebAddress(url) ? url : QUrl();
    showUrl(url_);
}

}  // namespace browser
