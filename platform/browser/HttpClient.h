// The HTTP client: one request at a time to an http or https address, with a request
// method, a content type and a time limit; the response body comes back as lines of
// text decoded from GBK. Requests run without blocking; the result arrives on the
// thread that asked.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QUrl;

namespace browser {

// Whether `url` is an http or https address: the only kind the browser and the client
// follow, since the addresses come from notebooks and from the network.
bool IsWebAddress(const QUrl& url);
// The error for an address of any other kind.
QString NotWebAddress(const QString& address);

struct THttpResult {
    bool ok = false;
    QStringList lines;  // the body's lines, without their line ends
    QString error;      // why it failed; empty when ok
};

class THttpClient : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDefaultTimeoutMs = 90000;
    static constexpr const char* kNoAddress = "No address to fetch from";
    static constexpr const char* kTimedOut = "The request timed out";

    explicit THttpClient(QObject* parent = nullptr);
    ~THttpClient() override;

    void setRequestMethod(const QByteArray& method) { method_ = method; }
    void setContentType(const QByteArray& contentType) { contentType_ = contentType; }
    void setTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    int timeout() const { return timeoutMs_; }

    using Done = std::function<void(const THttpResult&)>;
    // Starts a request to `address`; `done` runs once when it ends (never before this
    // returns). A request still running is given up first, without calling its `done`.
    void execute(const QString& address, Done done);
    bool busy() const { return reply_ != nullptr; }
    // Gives up the running request, without calling its `done`.
    void cancel();

    // The body split into lines: "\n" or "\r\n" ends a line; a last line end adds no line.
    static QStringList splitLines(const QByteArray& body);

  private:
    void finish(const THttpResult& result);

    QNetworkAccessManager* manager_;
    QTimer* timer_;
    QNetworkReply* reply_ = nullptr;  // the running request; the manager owns it
    Done done_;
    QByteArray method_ = "GET";
    QByteArray contentType_;
    int timeoutMs_ = kDefaultTimeoutMs;
};

}  // namespace browser
