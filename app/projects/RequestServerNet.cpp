/*
 * Sends a GET or a JSON POST through one shared network manager and passes the caller either the
 * decoded JSON or an error text. The call returns at once and the completion runs later from the
 * reply's finished signal, except that a refused address is answered before the call returns.
 */
#include "projects/RequestServerNet.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

constexpr int kTimeoutMs = 20000;
// 4194304 bytes; a longer JSON document is cut here and ends in the parse error branch.
constexpr qint64 kMaxAnswerBytes = 4 << 20;

} // namespace

RequestServerNet& RequestServerNet::requestServer()
{
    // Created on first use and never deleted, so no destructor runs during static destruction,
    // after the application object.
    static RequestServerNet* server = new RequestServerNet;
    return *server;
}

RequestServerNet::RequestServerNet() : m_network(new QNetworkAccessManager(this)) {}

void RequestServerNet::startAppendRequestWithURL(const QString& url, const QString& method,
                                                 const QVariantMap& params, Completion completion)
{
    const QUrl target(url);
    if (!target.isValid() || (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))) {
        if (completion)
            completion({}, QStringLiteral("unsupported address %1").arg(url));
        return;
    }
    QNetworkRequest request(target);
    request.setTransferTimeout(kTimeoutMs);
    request.setRawHeader("Accept", "application/json, text/html, text/json, text/javascript, text/plain, image/gif");
    QNetworkReply* reply = nullptr;
    // Every other method name is sent as GET, and the parameters are then dropped.
    if (method.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        reply = m_network->post(request, QJsonDocument::fromVariant(params).toJson(QJsonDocument::Compact));
    } else {
        reply = m_network->get(request);
    }
    connect(reply, &QNetworkReply::finished, this, [reply, completion] {
        // Scheduled first so that each return below frees the reply; deletion waits for the event
        // loop, so the reads that follow still work.
        reply->deleteLater();
        if (!completion)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            completion({}, reply->errorString());
            return;
        }
        const QByteArray body = reply->read(kMaxAnswerBytes);
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            completion({}, parseError.errorString());
            return;
        }
        completion(document.toVariant(), QString());
    });
}
