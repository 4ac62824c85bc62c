/*
 * Checks the HTTP client against a small server that lives in the same thread. fetch starts a
 * request and then runs the event loop, which drives both the server's answer and the client's
 * callback, so a test reads as one blocking call. The line splitter is tested directly, without a
 * server.
 */
#include "platform/browser/HttpClient.h"

#include <gtest/gtest.h>

#include <QTest>

#include "platform/browser/TestHttpServer.h"
#include "platform/ui/TestApplication.h"
#include "platform/ui/Text936.h"

namespace {

using browser::THttpClient;
using browser::THttpResult;

class HttpClientTest : public ::testing::Test {
  protected:
    // Runs one request and waits for its end (the event loop keeps running).
    THttpResult fetch(const QString& address) {
        std::optional<THttpResult> got;
        client_.execute(address, [&got](const THttpResult& r) { got = r; });
        // Even a refused address has to report through the event loop, so nothing may have arrived
        // yet.
        EXPECT_FALSE(got) << "the result came before execute returned";
        // The 10 second wait is far above the 300 ms limit of the time-out test, so there the
        // client's own timer ends the request and not this wait.
        EXPECT_TRUE(QTest::qWaitFor([&got] { return got.has_value(); }, 10000));
        // If nothing arrived, a default result with ok false lets the test go on to its own
        // checks.
        return got.value_or(THttpResult{});
    }
    // The application comes before the server and the client.
    const bool app_ = (ui::ensureTestApplication(), true);
    browser::TestHttpServer server_;
    THttpClient client_;
};

}  // namespace

TEST_F(HttpClientTest, PostsWithTheContentTypeAndDecodesGbkLines) {
    // One line ends in "\r\n" and the other in "\n"; both must be cut off, and the last one must
    // not add an empty third line.
    const QString text = QStringLiteral("当前消息\r\n第二行\n");
    server_.setPage("/news", QByteArray::fromStdString(ui::Text936::encode(text)));
    client_.setRequestMethod("POST");
    client_.setContentType("text/html; charset=GBK");
    const THttpResult r = fetch(server_.address("/news"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("当前消息"), QStringLiteral("第二行")}));
    ASSERT_EQ(server_.requests().size(), 1);
    EXPECT_EQ(server_.requests()[0].method, "POST");
    EXPECT_EQ(server_.requests()[0].contentType, "text/html; charset=GBK");
}

TEST_F(HttpClientTest, FailuresComeBackAsErrors) {
    struct Case {
        QString address;
        QString error;  // empty: any error text
    };
    // Listening on port 0 yields a free port. Its number is read before close(), after which
    // nothing listens there and a connection is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1/news").arg(closed.serverPort());
    closed.close();
    for (const Case& c :
         {Case{QString(), QString::fromLatin1(THttpClient::kNoAddress)},
          Case{"file:///etc/passwd", "Not an http or https address: file:///etc/passwd"},
          Case{QString::fromLatin1(server_.address("/missing")), QString()}, Case{unreachable, QString()}}) {
        SCOPED_TRACE(c.address.toStdString());
        const THttpResult r = fetch(c.address);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.lines.isEmpty());
        if (c.error.isEmpty())
            EXPECT_FALSE(r.error.isEmpty());
        else
            EXPECT_EQ(r.error, c.error);
    }
}

TEST_F(HttpClientTest, AServerThatNeverAnswersRunsIntoTheLimit) {
    server_.setSilent(true);
    client_.setTimeout(300);
    const THttpResult r = fetch(server_.address("/news"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QString::fromLatin1(THttpClient::kTimedOut));
    // finish() goes through cancel(), which drops the reply that timed out.
    EXPECT_FALSE(client_.busy());
}

TEST(HttpClientLines, SplitLines) {
    EXPECT_EQ(THttpClient::splitLines(""), QStringList());
    EXPECT_EQ(THttpClient::splitLines("a"), QStringList{"a"});
    // The middle "\r\n" stands alone and gives an empty line, while the line end in the next check
    // adds none.
    EXPECT_EQ(THttpClient::splitLines("a\r\n\r\nb"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(THttpClient::splitLines("a\n"), QStringList{"a"});
}
