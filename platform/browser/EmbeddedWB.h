// The embedded web browser: shows a page given as a string (with its declared charset)
// or navigates to an http or https address. Ctrl+N never reaches the page. Built on Qt
// WebEngine, or on a plain text browser when the build leaves WebEngine out.
#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace browser {

class TEmbeddedWB : public QWidget {
    Q_OBJECT
  public:
    explicit TEmbeddedWB(QWidget* parent = nullptr);
    ~TEmbeddedWB() override;

    // Shows `html`, encoded in `charset`. JavaScript runs; the page has no origin of its
    // own and never reads local files.
    void loadHtml(const QByteArray& html, const QByteArray& charset);
    // Opens `address`; an empty one gives an empty page, and one that is not http or https
    // is refused with an empty page (it came from outside).
    void navigate(const QString& address);

    // What was asked last: the page string (empty after a navigation) and the address.
    const QByteArray& html() const { return html_; }
    QUrl url() const { return url_; }
    int navigations() const { return navigations_; }
    int stringLoads() const { return stringLoads_; }
    // The shown page's text, handed to `done` once the page has it.
    void pageText(std::function<void(const QString&)> done) const;

    // Whether this build shows pages with Qt WebEngine.
    static bool usesWebEngine();

  signals:
    void loadFinished(bool ok);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The backend's part: build the view, show a page string, show an address (empty: a
    // blank page).
    void build();
    void showHtml(const QByteArray& html, const QByteArray& charset);
    void showUrl(const QUrl& url);
    // Keeps Ctrl+N from `w` and the widgets the view puts inside it later.
    void keepCtrlNFrom(QWidget* w);

    class Impl;
    Impl* impl_ = nullptr;
    QByteArray html_;
    QUrl url_;
    int navigations_ = 0;
    int stringLoads_ = 0;
};

// Before the application object (later calls change nothing): WebEngine's own settings. Chromium's sandbox
// stays on except for a program run as root, where Chromium refuses to start with it.
void PrepareBrowserEngine();

}  // namespace browser
