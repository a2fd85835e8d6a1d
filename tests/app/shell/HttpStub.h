#pragma once
// A loopback HTTP server for the shell's tests: records every request and
// answers each with the status, content type, body and header lines it is
// given, or with a large body made as the client reads it.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

struct StubRequest {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

class HttpStub : public QObject {
public:
    // Another loopback address (127.0.0.2) stands for another host.
    explicit HttpStub(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost))
    {
        server_.listen(address);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(server_.serverAddress().toString()).arg(server_.serverPort()).arg(path);
    }
    // `headers`: further header lines, each ending in "\r\n".
    void answer(int status, const QByteArray& contentType, const QByteArray& body, const QByteArray& headers = {})
    {
        status_ = status;
        contentType_ = contentType;
        body_ = body;
        headers_ = headers;
        largeSize_ = 0;
        trickleMs_ = 0;
    }
    // The answer for one path (the query left out), in place of the common one.
    void route(const QByteArray& path, int status, const QByteArray& contentType, const QByteArray& body,
               const QByteArray& headers = {})
    {
        routes_.insert(path, {status, contentType, body, headers});
    }
    // A JSON-typed body of `size` bytes, written a piece at a time as the
    // client takes them (the server never holds it whole); with its length
    // promised, or ended by closing the connection.
    void answerLarge(qint64 size, bool promiseLength)
    {
        answer(200, "application/json", {});
        largeSize_ = size;
        promiseLength_ = promiseLength;
    }
    // A JSON-typed answer that promises `size` bytes and sends one every
    // `everyMs`: never silent for long, never done.
    void answerTrickling(int everyMs, qint64 size = 100000)
    {
        answerLarge(size, true);
        trickleMs_ = everyMs;
    }
    const QList<StubRequest>& requests() const { return requests_; }

private:
    void serve(QTcpSocket* socket)
    {
        // Owned by the connection, so a request that never completes (a client
        // that gives up) takes its bytes with its socket.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            StubRequest request;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            const int length = request.headers.value("content-length").toInt();
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            requests_.append(request);
            Route shown{status_, contentType_, body_, headers_};
            if (const auto found = routes_.find(request.target.split('?').value(0)); found != routes_.end())
                shown = *found;
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(shown.status) + " X\r\n";
            if (!shown.contentType.isEmpty())
                reply += "Content-Type: " + shown.contentType + "\r\n";
            reply += shown.headers;
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            if (largeSize_ > 0) {
                if (promiseLength_)
                    reply += "Content-Length: " + QByteArray::number(largeSize_) + "\r\n";
                socket->write(reply + "Connection: close\r\n\r\n");
                if (trickleMs_ > 0)
                    trickle(socket, trickleMs_);
                else
                    streamLarge(socket, largeSize_);
                return;
            }
            reply += "Content-Length: " + QByteArray::number(shown.body.size()) + "\r\nConnection: close\r\n\r\n" +
                     shown.body;
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }

    // Keeps at most a few pieces queued in the socket; stops when the client goes.
    static void streamLarge(QTcpSocket* socket, qint64 size)
    {
        auto left = std::make_shared<qint64>(size);
        auto more = [socket, left] {
            static const QByteArray piece(64 * 1024, ' ');
            while (*left > 0 && socket->bytesToWrite() < 4 * piece.size()) {
                const qint64 n = std::min<qint64>(*left, piece.size());
                socket->write(piece.constData(), n);
                *left -= n;
            }
            if (*left == 0) {
                *left = -1;
                socket->disconnectFromHost();
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    // One byte at every tick, for as long as the client stays.
    static void trickle(QTcpSocket* socket, int everyMs)
    {
        auto* ticks = new QTimer(socket);
        QObject::connect(ticks, &QTimer::timeout, socket, [socket] { socket->write(" ", 1); });
        ticks->start(everyMs);
    }

    struct Route {
        int status;
        QByteArray contentType;
        QByteArray body;
        QByteArray headers;
    };

    QTcpServer server_;
    QList<StubRequest> requests_;
    QMap<QByteArray, Route> routes_;
    QByteArray headers_;
    qint64 largeSize_ = 0;
    bool promiseLength_ = true;
    int trickleMs_ = 0;
    int status_ = 200;
    QByteArray contentType_ = "application/json";
    QByteArray body_ = "{}";
};
