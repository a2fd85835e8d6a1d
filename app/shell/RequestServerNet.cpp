#include "shell/RequestServerNet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QThread>

namespace {

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void appendQuery(QByteArray& out, const QByteArray& key, const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            appendQuery(out, key + '[' + it.key().toUtf8() + ']', it.value());
        return;
    }
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        for (const QVariant& item : value.toList())
            appendQuery(out, key + "[]", item);
        return;
    }
    if (!out.isEmpty())
        out += '&';
    out += QUrl::toPercentEncoding(QString::fromUtf8(key)) + '=' + QUrl::toPercentEncoding(value.toString());
}

RequestError errorOf(QNetworkReply* reply)
{
    return {int(reply->error()), reply->errorString()};
}

RequestTask taskOf(const QUrl& url, const QString& method, QNetworkReply* reply)
{
    RequestTask task;
    task.url = url;
    task.method = method;
    if (reply) {
        task.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        task.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    }
    return task;
}

} // namespace

QByteArray RequestBuilder::valueForHeader(const QByteArray& headerField) const
{
    QByteArray found;
    for (const auto& [field, value] : headers_) {
        if (field.compare(headerField, Qt::CaseInsensitive) == 0)
            found = value;
    }
    return found;
}

void DownloadProgress::update(qint64 completed, qint64 total)
{
    completed_ = completed;
    total_ = total;
    emit changed();
}

// Everything one request is sent with, built on the caller's thread.
struct RequestServerNet::Pending {
    QUrl url;
    QString method;
    QVariantMap params;
    bool multipart = false;
    FormDataBuilder formData;
    RequestBuilder builder;
    Completion completion;
};

RequestServerNet& RequestServerNet::requestServer()
{
    static RequestServerNet* shared = [] {
        auto* made = new RequestServerNet;
        if (QCoreApplication::instance())
            made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *shared;
}

RequestServerNet::RequestServerNet() : session_(new QNetworkAccessManager(this))
{
    // Certificates are checked by the system's trust store; redirects stay on https.
    session_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

const QList<QByteArray>& RequestServerNet::acceptableContentTypes()
{
    static const QList<QByteArray> types = {"application/json", "text/html", "text/json",
                                            "text/javascript", "text/plain", "image/gif"};
    return types;
}

QByteArray RequestServerNet::queryString(const QVariantMap& params)
{
    QByteArray out;
    for (auto it = params.begin(); it != params.end(); ++it)
        appendQuery(out, it.key().toUtf8(), it.value());
    return out;
}

void RequestServerNet::startAppendRequestWithURL(const QString& url, const QString& method, const QVariantMap& params,
                                                 Completion completion)
{
    startAppendRequestWithURL(url, method, params, BodyBlock(), SerializerBlock(), std::move(completion));
}

void RequestServerNet::startAppendRequestWithURL(const QString& url, const QString& method, const QVariantMap& params,
                                                 SerializerBlock requestSerializer, Completion completion)
{
    startAppendRequestWithURL(url, method, params, BodyBlock(), std::move(requestSerializer), std::move(completion));
}

void RequestServerNet::startAppendRequestWithURL(const QString& url, const QString& method, const QVariantMap& params,
                                                 BodyBlock formData, SerializerBlock requestSerializer,
                                                 Completion completion)
{
    // Every request starts from fresh serialiser state: nothing set for one carries over.
    auto pending = std::make_shared<Pending>();
    pending->url = QUrl(url, QUrl::StrictMode);
    pending->method = method;
    pending->params = params;
    pending->completion = std::move(completion);
    if (requestSerializer)
        requestSerializer(pending->builder);
    if (method == QLatin1String("POST") && formData) {
        pending->multipart = true;
        formData(pending->formData);
    }
    QPointer<RequestServerNet> self(this);
    auto run = [self, pending] {
        if (self)
            self->send(pending);
    };
    if (onMainThread())
        run();
    else
        QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
}

void RequestServerNet::send(std::shared_ptr<Pending> pending)
{
    auto finishWithError = [pending](const RequestError& error) {
        if (pending->completion) {
            const RequestTask task = taskOf(pending->url, pending->method, nullptr);
            auto completion = pending->completion;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [completion, task, error] { completion(task, QVariant(), error); },
                Qt::QueuedConnection);
        }
    };
    if (pending->method != QLatin1String("GET") && pending->method != QLatin1String("POST")) {
        // An unsupported method is answered, so that the caller is not left waiting.
        finishWithError({int(QNetworkReply::ProtocolInvalidOperationError),
                         QStringLiteral("unsupported request method %1").arg(pending->method)});
        return;
    }
    if (!pending->url.isValid() || pending->url.isRelative() || pending->url.host().isEmpty()) {
        finishWithError({int(QNetworkReply::ProtocolUnknownError), QStringLiteral("invalid request address")});
        return;
    }

    QUrl url = pending->url;
    if (pending->method == QLatin1String("GET") && !pending->params.isEmpty()) {
        QByteArray query = url.query(QUrl::FullyEncoded).toUtf8();
        if (!query.isEmpty())
            query += '&';
        query += queryString(pending->params);
        url.setQuery(QString::fromUtf8(query), QUrl::StrictMode);
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(pending->builder.timeoutInterval() * 1000));
    QByteArray accept;
    for (const QByteArray& type : acceptableContentTypes())
        accept += (accept.isEmpty() ? "" : ", ") + type;
    request.setRawHeader("Accept", accept);

    QNetworkReply* reply = nullptr;
    if (pending->method == QLatin1String("GET")) {
        for (const auto& [field, value] : pending->builder.headers())
            request.setRawHeader(field, value);
        reply = session_->get(request);
    } else if (pending->multipart) {
        for (const auto& [field, value] : pending->builder.headers()) {
            if (field.compare("Content-Type", Qt::CaseInsensitive) != 0)
                request.setRawHeader(field, value);
        }
        auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (auto it = pending->params.begin(); it != pending->params.end(); ++it) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"%1\"").arg(it.key()));
            part.setBody(it.value().toString().toUtf8());
            body->append(part);
        }
        for (const FormDataBuilder::Part& added : pending->formData.parts()) {
            QHttpPart part;
            QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(added.name);
            if (!added.fileName.isEmpty())
                disposition += QStringLiteral("; filename=\"%1\"").arg(added.fileName);
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            if (!added.mimeType.isEmpty())
                part.setHeader(QNetworkRequest::ContentTypeHeader, added.mimeType);
            part.setBody(added.data);
            body->append(part);
        }
        reply = session_->post(request, body);
        body->setParent(reply);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        for (const auto& [field, value] : pending->builder.headers())
            request.setRawHeader(field, value);
        const QByteArray body = pending->params.isEmpty()
                                    ? QByteArray()
                                    : QJsonDocument::fromVariant(pending->params).toJson(QJsonDocument::Compact);
        reply = session_->post(request, body);
    }

    connect(reply, &QNetworkReply::finished, this, [reply, pending] {
        reply->deleteLater();
        if (!pending->completion)
            return;
        const RequestTask task = taskOf(pending->url, pending->method, reply);
        const QByteArray body = reply->readAll();
        if (reply->error() != QNetworkReply::NoError) {
            pending->completion(task, QVariant(), errorOf(reply));
            return;
        }
        if (task.statusCode < 200 || task.statusCode > 299) {
            pending->completion(task, QVariant(),
                                RequestError{task.statusCode, QStringLiteral("status %1").arg(task.statusCode)});
            return;
        }
        if (body.isEmpty()) {
            pending->completion(task, QVariant(), std::nullopt);
            return;
        }
        const QByteArray mime = task.contentType.split(';').value(0).trimmed().toLower();
        if (!acceptableContentTypes().contains(mime)) {
            pending->completion(task, QVariant(),
                                RequestError{int(QNetworkReply::UnknownContentError),
                                             QStringLiteral("unacceptable content type %1").arg(QString::fromUtf8(mime))});
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            pending->completion(task, QVariant(),
                                RequestError{int(QNetworkReply::UnknownContentError), parseError.errorString()});
            return;
        }
        pending->completion(task, document.toVariant(), std::nullopt);
    });
}

void RequestServerNet::downLoadWithURL(const QString& url, const QString& filePath, ProgressBlock progressBlock,
                                       DownloadCompletion completion, double timeoutSeconds)
{
    auto progress = std::make_shared<DownloadProgress>();
    if (progressBlock)
        progressBlock(progress);
    const QUrl address(url, QUrl::StrictMode);
    QPointer<RequestServerNet> self(this);
    auto run = [self, address, filePath, progress, completion, timeoutSeconds] {
        if (!self)
            return;
        const QUrl fileURL = QUrl::fromLocalFile(filePath);
        if (!address.isValid() || address.isRelative() || address.host().isEmpty()) {
            if (completion)
                completion(taskOf(address, QStringLiteral("GET"), nullptr), fileURL,
                           RequestError{int(QNetworkReply::ProtocolUnknownError), QStringLiteral("invalid download address")});
            return;
        }
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        // The file appears at its path only when the whole body has arrived.
        auto file = std::make_shared<QSaveFile>(filePath);
        const bool opened = file->open(QIODevice::WriteOnly);
        QNetworkRequest request(address);
        if (timeoutSeconds > 0)
            request.setTransferTimeout(int(timeoutSeconds * 1000));
        QNetworkReply* reply = self->session_->get(request);
        QObject::connect(reply, &QNetworkReply::downloadProgress, progress.get(),
                         [progress](qint64 received, qint64 total) { progress->update(received, total); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file] {
            if (file->isOpen())
                file->write(reply->readAll());
        });
        QObject::connect(reply, &QNetworkReply::finished, self, [reply, file, opened, address, fileURL, progress, completion] {
            reply->deleteLater();
            const RequestTask task = taskOf(address, QStringLiteral("GET"), reply);
            std::optional<RequestError> error;
            if (!opened)
                error = RequestError{int(QNetworkReply::UnknownContentError), file->errorString()};
            else if (reply->error() != QNetworkReply::NoError)
                error = errorOf(reply);
            if (error) {
                file->cancelWriting();
            } else {
                file->write(reply->readAll());
                if (!file->commit())
                    error = RequestError{int(QNetworkReply::UnknownContentError), file->errorString()};
            }
            if (completion)
                completion(task, fileURL, error);
        });
    };
    if (onMainThread())
        run();
    else
        QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
}

int RequestServerNet::reachabilityStatus()
{
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return 1;
    return info->reachability() == QNetworkInformation::Reachability::Disconnected ? 0 : 1;
}

void RequestServerNet::watchReachability()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    static bool watching = false;
    if (QNetworkInformation* info = QNetworkInformation::instance(); info && !watching) {
        watching = true;
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this] {
            const int status = reachabilityStatus();
            if (reachability_)
                reachability_(status);
            emit reachabilityChanged(status);
        });
    }
}

void RequestServerNet::reachabilityStatusChangeBlock(ReachabilityBlock block)
{
    reachability_ = std::move(block);
    watchReachability();
    QPointer<RequestServerNet> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (self && self->reachability_)
            self->reachability_(reachabilityStatus());
    }, Qt::QueuedConnection);
}

void RequestServerNet::observeReachability(QObject* owner, ReachabilityBlock block)
{
    if (!owner || !block)
        return;
    watchReachability();
    // The connection ends with the owner.
    connect(this, &RequestServerNet::reachabilityChanged, owner, block);
    QMetaObject::invokeMethod(owner, [block] { block(reachabilityStatus()); }, Qt::QueuedConnection);
}
