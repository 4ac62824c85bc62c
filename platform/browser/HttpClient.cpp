/*
 * Fetches one address at a time and hands the outcome to a stored callback. execute first drops
 * the request before it, then checks the address, sends the request and starts the time limit. A
 * reply, a time-out and a refused address all end in finish, which takes the callback, clears the
 * running state through cancel and only then calls it.
 */
#include "platform/browser/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "platform/ui/Text936.h"

namespace browser {

bool IsWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString NotWebAddress(const QString& address) {
    return QStringLiteral("Not an http or https address: ") + address;
}

THttpClient::THttpClient(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { finish({false, {}, QString::fromLatin1(kTimedOut)}); });
}

THttpClient::~THttpClient() {
    cancel();
}

void THttpClient::cancel() {
    timer_->stop();
    done_ = nullptr;
    if (QNetworkReply* r = reply_) {
        reply_ = nullptr;
        // abort() emits finished at once, so the connection is cut first; otherwise the finished
        // handler would be entered from here. deleteLater is used because this may run inside a
        // signal of the same reply.
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

QStringList THttpClient::splitLines(const QByteArray& body) {
    QStringList lines;
    qsizetype start = 0;
    // For "a\r\n\r\nb" start goes 0, 3, 5 and gives "a", "" and "b". Splitting before decoding
    // works because no byte of a GBK double-byte character equals '\n' or '\r'.
    while (start < body.size()) {
        qsizetype end = body.indexOf('\n', start);
        if (end < 0)
            end = body.size();
        qsizetype stop = end;
        if (stop > start && body[stop - 1] == '\r')
            --stop;
        lines << ui::Text936::decode(body.mid(start, stop - start).toStdString());
        start = end + 1;
    }
    return lines;
}

void THttpClient::execute(const QString& address, Done done) {
    cancel();
    // Stored after cancel(), which clears done_.
    done_ = std::move(done);
    const QUrl url(address.trimmed());
    THttpResult refused;
    if (address.trimmed().isEmpty())
        refused.error = QString::fromLatin1(kNoAddress);
    else if (!url.isValid() ||
             (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        refused.error = QStringLiteral("Not an http or https address: ") + address;
    if (!refused.error.isEmpty()) {
        // Reported like any other failure: after this call returns.
        QTimer::singleShot(0, this, [this, refused] { finish(refused); });
        return;
    }
    QNetworkRequest request(url);
    if (!contentType_.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType_);
    // A POST goes out with an empty body; other methods are sent by name, without one.
    reply_ = method_ == "POST" ? manager_->post(request, QByteArray())
                               : manager_->sendCustomRequest(request, method_);
    connect(reply_, &QNetworkReply::finished, this, [this] {
        QNetworkReply* r = reply_;
        if (!r)
            return;
        THttpResult result;
        if (r->error() == QNetworkReply::NoError) {
            result.ok = true;
            result.lines = splitLines(r->readAll());
        } else {
            result.error = r->errorString();
        }
        finish(result);
    });
    timer_->start(timeoutMs_);
}

void THttpClient::finish(const THttpResult& result) {
    // Moved out before cancel() clears it, and called last, so the callback may start the next
    // request with execute.
    Done done = std::move(done_);
    cancel();
    if (done)
        done(result);
}

}  // namespace browser
