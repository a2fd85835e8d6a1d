/*
 * Making a stub creates a key and a self-signed certificate, adds the certificate to the process's
 * default TLS configuration and starts listening on a free loopback port. Each connection is read
 * up to the end of its request headers, gets one reply looked up by path, and is closed. All of
 * this runs from the event loop of the stub's thread, so a test has to keep events running while
 * it waits for a reply. Code that copied the default configuration before the stub existed does
 * not trust its certificate.
 */
#pragma once
// A loopback HTTPS server for the shell's tests, under a certificate for
// 127.0.0.1 made when it starts (trusted by the process while it lives):
// every request is counted and answered with the status, header lines and
// JSON body routed for its path.

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

class TlsStub : public QObject {
public:
    TlsStub()
    {
        // This comes first because the certificate and key it fills in are used by the lines
        // below.
        makeIdentity();
        // The previous default is kept so that the destructor can put it back.
        trusted_ = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = trusted_;
        trusting.addCaCertificate(certificate_);
        QSslConfiguration::setDefaultConfiguration(trusting);
        QSslConfiguration served = QSslConfiguration::defaultConfiguration();
        served.setLocalCertificate(certificate_);
        served.setPrivateKey(key_);
        served.setPeerVerifyMode(QSslSocket::VerifyNone);
        server_.setSslConfiguration(served);
        // With no port given the system picks a free one, so stubs running side by side do not
        // collide.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }
    // Restores the configuration saved at construction. Stubs that overlap must therefore end in
    // reverse order, or an older default returns too early.
    ~TlsStub() override { QSslConfiguration::setDefaultConfiguration(trusted_); }

    QString url(const QString& path) const
    {
        // The host is the numeric address because the certificate names that IP; "localhost" would
        // fail the host check.
        return QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    // `headers`: further header lines, each ending in "\r\n".
    void route(const QByteArray& path, int status, const QByteArray& body, const QByteArray& headers = {})
    {
        // A second route for the same path replaces the first. The path is given without a query,
        // since the lookup cuts that off.
        routes_.insert(path, {status, body, headers});
    }
    int requests() const { return requests_; }

private:
    // The defaults are also the answer for a path with no route: 404 with an empty body.
    struct Route {
        int status = 404;
        QByteArray body;
        QByteArray headers;
    };

    void serve(QTcpSocket* socket)
    {
        // A request can arrive in pieces, so they are collected here. The handler shares
        // ownership, which keeps the buffer alive between calls.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Later bytes, such as a request body, must not be counted or answered as another
            // request.
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            ++requests_;
            // For "GET /cats?page=2 HTTP/1.1" the target is "/cats?page=2" and the route looked up
            // is "/cats". A malformed line gives an empty path, not an out-of-range access.
            const QByteArray target = buffer->left(end).split('\n').value(0).trimmed().split(' ').value(1);
            const Route shown = routes_.value(target.split('?').value(0));
            socket->write("HTTP/1.1 " + QByteArray::number(shown.status) + " X\r\nContent-Type: application/json\r\n" +
                          shown.headers + "Content-Length: " + QByteArray::number(shown.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + shown.body);
            // The socket closes only after the pending reply is written; its disconnected signal
            // then deletes it.
            socket->disconnectFromHost();
        });
    }

    void makeIdentity()
    {
        EVP_PKEY* pkey = EVP_EC_gen("P-256");
        X509* x = X509_new();
        // Versions count from zero, so 2 means X.509 v3, which the extensions below need.
        X509_set_version(x, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x), 7);
        // Starting an hour in the past keeps the certificate valid despite small clock
        // differences.
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
        X509_set_pubkey(x, pkey);
        X509_NAME* name = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(x, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, x, x, nullptr, nullptr, 0);
        // The alternative name satisfies the host check for the IP address, and CA:TRUE lets the
        // self-signed certificate serve as its own authority.
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            X509_add_ext(x, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // Signing comes last because the signature covers every field and extension set above.
        X509_sign(x, pkey, EVP_sha256());
        auto pem = [](auto write) {
            BIO* bio = BIO_new(BIO_s_mem());
            write(bio);
            char* data = nullptr;
            const long size = BIO_get_mem_data(bio, &data);
            // The data still belongs to the BIO, so it is copied before the BIO is freed.
            QByteArray bytes(data, int(size));
            BIO_free(bio);
            return bytes;
        };
        certificate_ = QSslCertificate(pem([x](BIO* bio) { PEM_write_bio_X509(bio, x); }));
        key_ = QSslKey(pem([pkey](BIO* bio) { PEM_write_bio_PrivateKey(bio, pkey, nullptr, nullptr, 0, nullptr, nullptr); }),
                       QSsl::Ec);
        X509_free(x);
        EVP_PKEY_free(pkey);
    }

    QSslServer server_;
    QSslCertificate certificate_;
    QSslKey key_;
    QSslConfiguration trusted_;
    QMap<QByteArray, Route> routes_;
    int requests_ = 0;
};
