// A small HTTP server for tests, on 127.0.0.1 at a free port: answers each path with its
// body (404 for others), or never answers at all when told to stay silent. It records
// every request it got.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace browser {

// Works through signals on the thread that created it, so that thread's event loop must run for a
// request to be answered.
class TestHttpServer : public QTcpServer {
  public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray contentType;
    };

    TestHttpServer() {
        // Port 0 lets the system choose a free port; address() reads the chosen one back.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting sockets, so they are taken
            // until none is left. The sockets are children of the server and go with it at the
            // latest.
            while (QTcpSocket* s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
        });
    }
    QByteArray address(const QByteArray& path) const {
        return "http://127.0.0.1:" + QByteArray::number(serverPort()) + path;
    }
    void setPage(const QByteArray& path, const QByteArray& body,
                 const QByteArray& type = "text/html; charset=GBK") {
        pages_[path] = {body, type};
    }
    void setSilent(bool silent) { silent_ = silent; }
    const QList<Request>& requests() const { return requests_; }

  private:
    struct Page {
        QByteArray body;
        QByteArray type;
    };
    void serve(QTcpSocket* s) {
        // A request may arrive in pieces, so the bytes are gathered per socket until the blank
        // line that ends the headers.
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. "POST /news
        // HTTP/1.1" gives the method "POST" and the path "/news"; value() yields an empty array
        // when a part is absent.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request r{first.value(0), first.value(1), {}};
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("content-type:"))
                r.contentType = line.mid(13).trimmed();
        requests_ << r;
        // This ends the life of the buffer reference, so it comes after its last use.
        buffers_.remove(s);
        // The request is already recorded here, so a silent server still shows what it received.
        if (silent_)
            return;
        const auto page = pages_.constFind(r.path);
        const QByteArray status = page == pages_.constEnd() ? "404 Not Found" : "200 OK";
        const QByteArray body = page == pages_.constEnd() ? QByteArray("not found") : page->body;
        const QByteArray type = page == pages_.constEnd() ? QByteArray("text/plain") : page->type;
        // The length counts bytes, not characters: two GBK Chinese characters count as 4.
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the pending bytes are written.
        s->disconnectFromHost();
    }

    QHash<QByteArray, Page> pages_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QList<Request> requests_;
    bool silent_ = false;
};

}  // namespace browser
