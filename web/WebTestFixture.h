// The web panes' tests: the main window on a sample notebook whose news address (key 19)
// points at a local test server serving a GBK news document and two room pages.
#pragma once

#include <QPlainTextEdit>

#include <memory>
#include <optional>

#include "app/MainWindowTestFixture.h"
#include "platform/browser/EmbeddedWB.h"
#include "platform/browser/HttpClient.h"
#include "platform/browser/TestHttpServer.h"
#include "web/WebPanes.h"

class WebTest : public MainWindowTest {
  protected:
    void SetUp() override {
        browser::PrepareBrowserEngine();
        MainWindowTest::SetUp();
        server_ = std::make_unique<browser::TestHttpServer>();
        server_->setPage("/room", "<html><body>text room page</body></html>");
        server_->setPage("/flash", "<html><body>flash room page</body></html>");
        serveNews(newsDocument(QStringLiteral("<p>今日消息：新版发布</p>")));
        openSample();
        window_->settings().WriteSetting(19, QString::fromLatin1(server_->address("/news")));
    }
    QString newsDocument(const QString& fragment, bool withEnd = true) const {
        return QStringLiteral("header line\r\n_NEWS1") + fragment + (withEnd ? "_NEWS2" : "") +
               "\r\n_ROOM1=" + server_->address("/room") + "_ROOM2\r\n_ROOM3=" + server_->address("/flash") +
               "_ROOM4\r\n";
    }
    void serveNews(const QString& doc) {
        server_->setPage("/news", QByteArray::fromStdString(ui::Text936::encode(doc)));
    }
    web::TWebPanes& panes() { return window_->webPanes(); }
    QString memNet() { return panes().memNet->toPlainText(); }
    // Requests of the news document (the rooms' pages are asked for by the browser).
    int fetches() {
        int n = 0;
        for (const auto& r : server_->requests())
            n += r.path == "/news";
        return n;
    }
    // Runs a menu item as the user does.
    void menu(const char* name) { window_->menus().action(QString::fromLatin1(name))->trigger(); }
    // Lets the fetch under way end.
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !panes().fetching(); }, 10000));
    }
    // The text a browser shows once it contains `expected` (or the last text it showed
    // within a generous time). The render process answers asynchronously; each question
    // owns its answer, so one that comes late writes into nothing that has gone.
    static QString shownText(browser::TEmbeddedWB& wb, const QString& expected) {
        QString text;
        (void)QTest::qWaitFor(
            [&] {
                auto answer = std::make_shared<std::optional<QString>>();
                wb.pageText([answer](const QString& t) { *answer = t; });
                if (!QTest::qWaitFor([&] { return answer->has_value(); }, 30000))
                    return false;
                text = **answer;
                return text.contains(expected);
            },
            60000);
        return text;
    }

    std::unique_ptr<browser::TestHttpServer> server_;
};
