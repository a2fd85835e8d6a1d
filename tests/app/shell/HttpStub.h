#pragma once
// A loopback HTTP server for the shell's tests: records every request and
// answers each with the status, content type and body it is given.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

struct StubRequest {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

class HttpStub : public QObject {
public:
    HttpStub()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    void answer(int status, const QByteArray& contentType, const QByteArray& body)
    {
        status_ = status;
        contentType_ = contentType;
        body_ = body;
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
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + " X\r\n";
            if (!contentType_.isEmpty())
                reply += "Content-Type: " + contentType_ + "\r\n";
            reply += "Content-Length: " + QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
            socket->write(reply);
            socket->disconnectFromHost();
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        });
    }

    QTcpServer server_;
    QList<StubRequest> requests_;
    int status_ = 200;
    QByteArray contentType_ = "application/json";
    QByteArray body_ = "{}";
};
