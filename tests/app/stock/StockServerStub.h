/*
 * Accepts loopback connections, reads one request head from each, records it and answers from a
 * table of handlers keyed by path. It all runs on the event loop of the thread that owns the
 * server, so a test has to keep that loop turning while it waits for a reply. The record and the
 * routes are independent: clearing the requests leaves the handlers in place. A connection carries
 * a single exchange, and request bodies are not kept.
 */
#pragma once
// A loopback HTTP server standing in for the stock services: every request
// is recorded and answered by the handler given for its path (the query
// left out), with a status, a content type, a body, an optional delay and,
// for a cut-off download, a promised length longer than the body.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

// A picture the stub serves: one colour over the whole size, as PNG bytes.
inline QByteArray stockStubPng(QColor colour, QSize size = QSize(48, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct StockStubRequest {
    // The target stays as sent: for "/a?b=1" path() gives "/a" and query("b") gives "1". An absent
    // key gives an empty string.
    QByteArray target;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QString path() const { return QUrl(QString::fromLatin1(target)).path(); }
    QString query(const QString& key) const
    {
        return QUrlQuery(QUrl(QString::fromLatin1(target))).queryItemValue(key, QUrl::FullyDecoded);
    }
};

// Replies are also built by position, as the 404 in serve is, so the order of the fields matters.
struct StockStubReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body = "{}";
    int delayMs = 0;
    // Promise this many bytes more than the body holds, then close.
    int missingBytes = 0;
    // After the head, one byte every this many milliseconds, never the end.
    int trickleMs = 0;
};

class StockServerStub : public QObject {
public:
    using Handler = std::function<StockStubReply(const StockStubRequest&)>;

    StockServerStub()
    {
        // No port is given, so the system picks a free one and url() reads it back; several stubs
        // can run side by side.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained.
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }
    QString url(const QString& path = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    // A second route for the same path replaces the first.
    void route(const QString& path, Handler handler) { routes_.insert(path, std::move(handler)); }
    void route(const QString& path, const StockStubReply& reply)
    {
        routes_.insert(path, [reply](const StockStubRequest&) { return reply; });
    }
    // The reference is to the live list, which grows as requests arrive; requestsTo returns a
    // copy.
    const QList<StockStubRequest>& requests() const { return requests_; }
    QList<StockStubRequest> requestsTo(const QString& path) const
    {
        QList<StockStubRequest> found;
        for (const StockStubRequest& request : requests_)
            if (request.path() == path)
                found.append(request);
        return found;
    }
    void clearRequests() { requests_.clear(); }

private:
    void serve(QTcpSocket* socket)
    {
        // The head may arrive in pieces, so the bytes are gathered across readyRead calls until
        // the blank line shows up.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Later bytes, such as a request body, must not trigger a second answer.
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            StockStubRequest request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            // From "GET /a?b=1 HTTP/1.1" this takes "/a?b=1"; a malformed line gives an empty
            // target. Trimming removes the carriage return left by the split.
            request.target = lines.value(0).trimmed().split(' ').value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            // Recorded before the lookup, so requests without a route count too, and a handler
            // already sees its own request in the list.
            requests_.append(request);
            StockStubReply reply{404, "text/html", "<html>missing</html>"};
            if (const auto found = routes_.find(request.path()); found != routes_.end())
                reply = (*found)(request);
            // The client may hang up during the delay, and the socket then deletes itself.
            QPointer<QTcpSocket> guarded(socket);
            auto send = [guarded, reply] {
                if (!guarded)
                    return;
                QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
                if (!reply.contentType.isEmpty())
                    out += "Content-Type: " + reply.contentType + "\r\n";
                // With a body of 10 bytes and missingBytes 5, the head promises 15 and the
                // connection closes after 10.
                out += "Content-Length: " + QByteArray::number(reply.body.size() + reply.missingBytes) +
                       "\r\nConnection: close\r\n\r\n";
                if (reply.trickleMs > 0) {
                    guarded->write(out);
                    // The timer belongs to the socket and ends with it. Once the body is used up
                    // it ticks on without writing, and the connection stays open.
                    auto* ticks = new QTimer(guarded);
                    auto next = std::make_shared<qsizetype>(0);
                    QObject::connect(ticks, &QTimer::timeout, guarded, [guarded, body = reply.body, next] {
                        if (guarded && *next < body.size())
                            guarded->write(body.mid((*next)++, 1));
                    });
                    ticks->start(reply.trickleMs);
                    return;
                }
                guarded->write(out + reply.body);
                guarded->flush();
                // Closing waits until the pending bytes are written.
                guarded->disconnectFromHost();
            };
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // The handler has already run, so the delay holds back the sending and not the
            // recording.
            if (reply.delayMs > 0)
                QTimer::singleShot(reply.delayMs, socket, send);
            else
                send();
        });
    }

    QTcpServer server_;
    QMap<QString, Handler> routes_;
    QList<StockStubRequest> requests_;
};
