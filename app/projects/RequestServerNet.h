#pragma once
// The application's HTTP requests with JSON answers, as far as the start
// window's banner uses them: one request at a time per call, a 20-second
// time-out, the answer on the main queue.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QNetworkAccessManager;

class RequestServerNet : public QObject {
    Q_OBJECT
public:
    // The decoded answer (a map or a list) and an error text (empty on success).
    using Completion = std::function<void(const QVariant& response, const QString& error)>;

    static RequestServerNet& requestServer();

    // GET, or POST with the parameters as a JSON body.
    void startAppendRequestWithURL(const QString& url, const QString& method, const QVariantMap& params,
                                   Completion completion);

private:
    RequestServerNet();
    QNetworkAccessManager* m_network;
};
