#include "web/WebPanes.h"

#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "platform/ui/RecordingShell.h"
#include "web/NewsPage.h"
#include "web/TextBetween.h"
#include "web/TfrmVersion.h"
#include "web/WebTestFixture.h"

TEST(TextBetweenTest, PositionRule) {
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"x_ROOM1=http://a/b_ROOM2y", "http://a/b"}, Case{"_ROOM1=_ROOM2", ""},
                          Case{"_ROOM1=abc", ""}, Case{"abcdefghij_ROOM2", ""},
                          Case{"_ROOM2 then _ROOM1=abc", ""}, Case{"_ROOM1=a_ROOM2b_ROOM2", "a"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(web::TextBetween(QString::fromLatin1(c.text), "_ROOM1=", "_ROOM2"),
                  QString::fromLatin1(c.expected));
    }
}

TEST(NewsPageTest, VersionLinesThenTheFragmentInGbk) {
    const QByteArray page = web::NewsPage("1.2", "db<3>", QStringLiteral("<b>消息</b>"));
    EXPECT_EQ(
        ui::Text936::decode(page.toStdString()),
        QStringLiteral("<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=GBK\">"
                       "</head><body>当前程序版本=1.2 当前数据库版本=db&lt;3&gt;<b>消息</b></body></html>"));
}

TEST_F(WebTest, NewsTabShowsTheFetchedPageOnceAndTheDocumentTabNeverFetches) {
    menu("menuTab0");
    window_->pgc1->setCurrentIndex(0);
    EXPECT_EQ(fetches(), 0);
    menu("menuTab1");  // F2
    EXPECT_TRUE(panes().fetching());
    settle();
    ASSERT_EQ(fetches(), 1);
    EXPECT_EQ(server_->requests()[0].method, "POST");
    EXPECT_EQ(server_->requests()[0].contentType, "text/html; charset=GBK");
    EXPECT_EQ(panes().newsMark(), web::TWebPanes::kBuilt);
    EXPECT_TRUE(memNet().contains(QStringLiteral("今日消息")));
    const QString shown = shownText(*panes().EmbeddedWB1, QStringLiteral("今日消息"));
    EXPECT_TRUE(
        shown.contains(QStringLiteral("当前程序版本=Scrivora 0.1 当前数据库版本=Scrivora 笔记本 1.0")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("今日消息：新版发布"))) << shown.toStdString();

    // Back and forth: no new request, no new page.
    window_->pgc1->setCurrentIndex(0);
    window_->pgc1->setCurrentIndex(1);
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(panes().EmbeddedWB1->stringLoads(), 1);

    // "更新最新消息" refreshes the news document; the built page stays.
    serveNews(newsDocument(QStringLiteral("<p>第二版</p>")));
    const QByteArray firstPage = panes().EmbeddedWB1->html();
    window_->pgc1->setCurrentIndex(0);
    menu("menu_news");
    settle();
    EXPECT_EQ(fetches(), 2);
    EXPECT_TRUE(memNet().contains(QStringLiteral("第二版")));
    EXPECT_EQ(window_->pgc1->currentIndex(), web::TWebPanes::kNewsTab);
    EXPECT_EQ(panes().EmbeddedWB1->html(), firstPage);
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(WebTest, ChatTabOpensTheTextRoomOnceAndTheCommandsOpenTheirRooms) {
    // The Flash room before the chat tab was ever picked.
    menu("menu_flash_chat");
    settle();
    EXPECT_EQ(window_->pgc1->currentIndex(), web::TWebPanes::kRoomTab);
    EXPECT_EQ(panes().EmbeddedWB2->url().toString(), QString::fromLatin1(server_->address("/flash")));
    EXPECT_EQ(panes().roomMark(), 0);
    EXPECT_TRUE(shownText(*panes().EmbeddedWB2, "flash room page").contains("flash room page"));

    // Picking the chat tab later (F3) opens the text room, once.
    menu("menuTab2");
    EXPECT_EQ(panes().EmbeddedWB2->url().toString(), QString::fromLatin1(server_->address("/room")));
    EXPECT_EQ(panes().roomMark(), web::TWebPanes::kBuilt);
    const int navigations = panes().EmbeddedWB2->navigations();
    menu("menuTab2");
    window_->pgc1->setCurrentIndex(0);
    window_->pgc1->setCurrentIndex(2);
    EXPECT_EQ(panes().EmbeddedWB2->navigations(), navigations);
    EXPECT_EQ(fetches(), 1);
    EXPECT_TRUE(shownText(*panes().EmbeddedWB2, "text room page").contains("text room page"));

    // The text room command navigates at every use, without a new fetch.
    menu("menu_text_chat");
    EXPECT_EQ(panes().EmbeddedWB2->navigations(), navigations + 1);
    EXPECT_EQ(fetches(), 1);
}

TEST_F(WebTest, FirstF3FetchesOnceThenOpensTheTextRoom) {
    menu("menuTab2");
    menu("menuTab2");  // while the fetch is under way: joined, not repeated
    settle();
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(panes().EmbeddedWB2->navigations(), 1);
    EXPECT_EQ(panes().EmbeddedWB2->url().toString(), QString::fromLatin1(server_->address("/room")));
}

TEST_F(WebTest, ADocumentWithoutItsEndMarkerShowsTheVersionLinesOnly) {
    serveNews(newsDocument(QStringLiteral("<p>不该显示</p>"), false));
    // The version window was opened first: the page shows the program's own version.
    {
        web::TfrmVersion form(window_->settings(), window_.get());
        form.fill();
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("0.1.0.1"));
        EXPECT_EQ(form.Edit2->text(), QStringLiteral("Scrivora 笔记本 1.0"));
    }
    EXPECT_EQ(window_->settings().ReadSetting(7), QStringLiteral("0.1.0.1"));
    menu("menuTab1");
    settle();
    EXPECT_EQ(ui::Text936::decode(panes().EmbeddedWB1->html().toStdString()),
              ui::Text936::decode(
                  web::NewsPage("0.1.0.1", QStringLiteral("Scrivora 笔记本 1.0"), {}).toStdString()));
}

TEST_F(WebTest, FailedFetchesAreShownOnceAndTriedAgainWithoutBlocking) {
    server_->setSilent(true);
    dm_->IEHTTP1->setTimeout(400);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(20);
    prompts.acknowledge();
    menu("menuTab1");
    window_->pgc1->setCurrentIndex(2);  // joins the fetch under way
    settle();
    EXPECT_GT(ticks, 3);  // the window went on working while it waited
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.last().kind, ui::PromptKind::Error);
    EXPECT_EQ(prompts.last().text, QString::fromLatin1(browser::THttpClient::kTimedOut));
    EXPECT_EQ(memNet(), QString());
    EXPECT_EQ(panes().newsMark(), 0);
    EXPECT_EQ(panes().roomMark(), 0);

    // An unreachable address: the next web tab change tries again and fails once more.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    window_->settings().WriteSetting(19, QStringLiteral("http://127.0.0.1:%1/news").arg(port));
    window_->pgc1->setCurrentIndex(0);  // the document tab: no fetch, no box
    prompts.acknowledge();
    window_->pgc1->setCurrentIndex(1);
    settle();
    EXPECT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(memNet(), QString());

    // An empty address.
    window_->settings().WriteSetting(19, QString());
    prompts.acknowledge();
    menu("menu_text_chat");
    settle();
    EXPECT_EQ(prompts.last().text, QString::fromLatin1(browser::THttpClient::kNoAddress));
    EXPECT_EQ(panes().EmbeddedWB2->navigations(), 0);
}

TEST_F(WebTest, ForumOpensKey18OrTheBuiltInAddress) {
    ui::RecordingShell shell;
    ui::ScopedShell installed(shell);
    window_->settings().WriteSetting(18, QStringLiteral("https://forum.example/scrivora"));
    menu("menu_forum");
    dm_->ttTree.Close();  // no notebook open
    menu("menu_forum");
    EXPECT_EQ(shell.opened(),
              (QStringList{"https://forum.example/scrivora", QStringLiteral(SCRIVORA_FORUM_ADDRESS)}));
}

// The news fragment comes from the network: its scripts run, local files stay out of reach.
TEST_F(WebTest, TheNewsPageRunsScriptsButReadsNoLocalFile) {
    if (!browser::TEmbeddedWB::usesWebEngine())
        GTEST_SKIP() << "the plain text browser runs no scripts";
    QTemporaryDir files;
    QImage(4, 4, QImage::Format_RGB32).save(files.filePath("local.png"));
    const QString fileUrl = QUrl::fromLocalFile(files.filePath("local.png")).toString();
    serveNews(newsDocument(
        QStringLiteral("<p id=r>脚本</p><script>var r=document.getElementById('r');r.textContent='脚本运行';"
                       "var i=new Image();i.onload=function(){r.textContent+=' file=yes'};"
                       "i.onerror=function(){r.textContent+=' file=no'};i.src='%1';</script>")
            .arg(fileUrl)));
    menu("menuTab1");
    settle();
    const QString shown = shownText(*panes().EmbeddedWB1, QStringLiteral("file="));
    EXPECT_TRUE(shown.contains(QStringLiteral("脚本运行"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("file=no"))) << shown.toStdString();
}

// Ctrl+N never reaches a page (it would open a browser window); other keys do.
TEST_F(WebTest, ABrowserPageNeverGetsCtrlN) {
    if (!browser::TEmbeddedWB::usesWebEngine())
        GTEST_SKIP() << "the plain text browser runs no scripts";
    browser::TEmbeddedWB wb;
    wb.resize(400, 300);
    wb.show();
    wb.loadHtml(
        "<html><body><p id=k>keys:</p><script>document.addEventListener('keydown',function(e){"
        "if(e.key!='Control')document.getElementById('k').textContent+='['+(e.ctrlKey?'ctrl+':'')+e.key+']';"
        "});</script></body></html>",
        "UTF-8");
    shownText(wb, QStringLiteral("keys:"));
    QWidget* page = nullptr;  // the widget inside the browser that takes the keys
    for (QWidget* c : wb.findChildren<QWidget*>())
        if (c->focusPolicy() != Qt::NoFocus)
            page = c;
    ASSERT_NE(page, nullptr);
    page->setFocus();
    QTest::keyClick(page, Qt::Key_B);
    QTest::keyClick(page, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_C);
    // The render process gets the keys in order, so once the last one is on the page all
    // the others that reached it are there too.
    const QString shown = shownText(wb, QStringLiteral("[c]"));
    EXPECT_TRUE(shown.contains(QStringLiteral("keys:[b][ctrl+k][c]"))) << shown.toStdString();
}
