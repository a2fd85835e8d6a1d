#include "shell/RequestServerNet.h"

#include "platform/net/SignalByName.h"

#include "platform/foundation/DispatchQueue.h"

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
#include <QTimer>

#include <openssl/crypto.h>

#include <chrono>
#include <functional>
#include <utility>

namespace {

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

// Starts the deadline of a whole answer, on the network thread: `expire` runs
// once it is reached. None for a deadline that is not positive.
QTimer* startDeadline(QObject* context, double seconds, std::function<void()> expire)
{
    if (seconds <= 0)
        return nullptr;
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, std::move(expire));
    timer->start(std::chrono::milliseconds(qint64(seconds * 1000)));
    return timer;
}

// The answer is complete, or failed: its deadline, and what its block holds, go.
void stopDeadline(QTimer*& timer)
{
    if (!timer)
        return;
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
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

// Everything one request is sent with, built on the caller's thread, and
// the state of its answer, kept on the network thread.
struct RequestServerNet::Pending {
    QUrl url;
    QString method;
    QVariantMap params;
    bool multipart = false;
    FormDataBuilder formData;
    RequestBuilder builder;
    Completion completion;

    // Where the next hop goes and how; the caller's header fields go only to the first origin.
    QUrl current;
    QString currentMethod;
    bool callerHeaders = true;
    int redirects = 0;
    QByteArray body;
    bool tooLarge = false;
    // The reply of the hop under way, and the deadline of the whole answer, from its first hop.
    QNetworkReply* reply = nullptr;
    QTimer* deadline = nullptr;
    bool deadlineReached = false;
};

// A download under way, on the network thread: its file, and the steps its
// reply's signals lead to.
struct RequestServerNet::Download {
    QUrl address;
    QString filePath;
    double timeoutSeconds = 0;
    double deadlineSeconds = 0;
    // Held until the completion, which lets it go on the main thread, where it lives.
    std::shared_ptr<DownloadProgress> progress;
    DownloadCompletion completion;
    std::unique_ptr<QSaveFile> file;
    bool opened = false;
    QNetworkReply* reply = nullptr;
    QTimer* deadline = nullptr;
    bool deadlineReached = false;

    void showProgress(qint64 received, qint64 total);
    void takeBytes();
    void finished();
    void finish(const RequestTask& task, const std::optional<RequestError>& error);
};

RequestServerNet& RequestServerNet::requestServer()
{
    static RequestServerNet* shared = [] {
        auto* made = new RequestServerNet;
        if (QCoreApplication::instance()) {
            made->moveToThread(QCoreApplication::instance()->thread());
            qAddPostRoutine(&RequestServerNet::stopNetworkThread);
        }
        return made;
    }();
    return *shared;
}

RequestServerNet::RequestServerNet() : thread_(new QThread), context_(new QObject)
{
    thread_->setObjectName(QStringLiteral("RequestServerNet"));
    context_->moveToThread(thread_);
    thread_->start();
    foundation::postToAndWait(context_, [this] {
        session_ = new QNetworkAccessManager(context_);
        // Downloads carry no keys: the session follows their redirects, but never from https to http.
        // Requests follow theirs by hand (issue()).
        session_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    });
}

void RequestServerNet::stopNetworkThread()
{
    RequestServerNet& net = requestServer();
    if (!net.thread_)
        return;
    // The session and its replies go on their own thread, before it ends.
    // Nothing runs on the network thread for the context after it is gone:
    // the pointer is let go only then, as the thread may read it until then.
    // The thread's own state in libcrypto (its error queue, from the TLS
    // set-up of its first request, and its random generators) goes with them:
    // the wait below ends before the thread's own end frees it, and the leak
    // check at the exit once reported it as held by nothing.
    QObject* context = net.context_;
    foundation::postToAndWait(context, [context] {
        delete context;
        OPENSSL_thread_stop();
    });
    net.context_ = nullptr;
    net.session_ = nullptr;
    net.thread_->quit();
    net.thread_->wait();
    delete std::exchange(net.thread_, nullptr);
}

void RequestServerNet::onNetworkThread(std::function<void()> block)
{
    if (context_)
        foundation::postTo(context_, std::move(block));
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
    onNetworkThread([this, pending] { send(pending); });
}

namespace {

// Runs the block on the main thread; what it captured is let go there.
void onMain(std::function<void()> block)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        foundation::postTo(app, std::move(block));
    else
        block();
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int portOf(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && portOf(a) == portOf(b);
}

constexpr int kMaxRedirects = 10;

} // namespace

void RequestServerNet::send(std::shared_ptr<Pending> pending)
{
    auto finishWithError = [pending](const RequestError& error) {
        auto completion = std::exchange(pending->completion, nullptr);
        if (!completion)
            return;
        const RequestTask task = taskOf(pending->url, pending->method, nullptr);
        onMain([completion, task, error] { completion(task, QVariant(), error); });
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
    pending->current = url;
    pending->currentMethod = pending->method;
    // Between bytes the time-out ends a silent answer; this ends one that trickles.
    pending->deadline = startDeadline(context_, pending->builder.deadlineInterval(), [pending] {
        pending->deadlineReached = true;
        if (pending->reply)
            pending->reply->abort();
    });
    issue(pending);
}

void RequestServerNet::issue(const std::shared_ptr<Pending>& pending)
{
    if (!session_)
        return;
    QNetworkRequest request(pending->current);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(pending->builder.timeoutInterval() * 1000));
    QByteArray accept;
    for (const QByteArray& type : acceptableContentTypes())
        accept += (accept.isEmpty() ? "" : ", ") + type;
    request.setRawHeader("Accept", accept);
    // Every field the caller set may be a key: none of them leaves the origin the caller named.
    auto setHeaders = [&](bool keepContentType) {
        if (!pending->callerHeaders)
            return;
        for (const auto& [field, value] : pending->builder.headers()) {
            if (keepContentType || field.compare("Content-Type", Qt::CaseInsensitive) != 0)
                request.setRawHeader(field, value);
        }
    };

    QNetworkReply* reply = nullptr;
    if (pending->currentMethod == QLatin1String("GET")) {
        setHeaders(true);
        reply = session_->get(request);
    } else if (pending->multipart) {
        setHeaders(false);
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
        setHeaders(true);
        const QByteArray body = pending->params.isEmpty()
                                    ? QByteArray()
                                    : QJsonDocument::fromVariant(pending->params).toJson(QJsonDocument::Compact);
        reply = session_->post(request, body);
    }
    pending->reply = reply;

    // The answer is gathered here as it comes, and refused as soon as it is promised, or grows, past the limit.
    pending->body.clear();
    pending->tooLarge = false;
    reply->setReadBufferSize(kAnswerLimit);
    auto refuseIfLarge = [reply, pending](qint64 size) {
        if (size <= kAnswerLimit || pending->tooLarge)
            return false;
        pending->tooLarge = true;
        pending->body.clear();
        reply->abort();
        return true;
    };
    shell::connectByName(reply, SIGNAL(metaDataChanged()), context_, [reply, refuseIfLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            refuseIfLarge(length.toLongLong());
    });
    shell::connectByName(reply, SIGNAL(readyRead()), context_, [reply, pending, refuseIfLarge] {
        if (pending->tooLarge)
            return;
        const QByteArray chunk = reply->readAll();
        if (!refuseIfLarge(pending->body.size() + chunk.size()))
            pending->body += chunk;
    });
    shell::connectByName(reply, SIGNAL(finished()), context_, [this, reply, pending] {
        reply->deleteLater();
        const RequestTask task = taskOf(pending->url, pending->method, reply);
        auto finish = [pending, task](const QVariant& response, const std::optional<RequestError>& error) {
            pending->reply = nullptr;
            stopDeadline(pending->deadline);
            auto completion = std::exchange(pending->completion, nullptr);
            if (completion)
                onMain([completion, task, response, error] { completion(task, response, error); });
        };
        if (pending->deadlineReached) {
            finish({}, RequestError{kDeadlineError, deadlineMessage(pending->url, pending->builder.deadlineInterval())});
            return;
        }
        if (pending->tooLarge) {
            finish({}, RequestError{kAnswerTooLargeError,
                                    QStringLiteral("The answer from %1 is larger than %2 MB and was not read.")
                                        .arg(pending->current.host())
                                        .arg(kAnswerLimit >> 20)});
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            finish({}, errorOf(reply));
            return;
        }
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (isRedirect(task.statusCode) && target.isValid()) {
            const QUrl next = pending->current.resolved(target);
            const QString scheme = next.scheme();
            QString refused;
            if (++pending->redirects > kMaxRedirects)
                refused = QStringLiteral("too many redirects");
            else if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
                refused = QStringLiteral("redirect to a %1 address refused").arg(scheme);
            else if (pending->current.scheme() == QLatin1String("https") && scheme == QLatin1String("http"))
                refused = QStringLiteral("redirect from https to http refused");
            if (!refused.isEmpty()) {
                finish({}, RequestError{kRedirectRefusedError, refused});
                return;
            }
            if (!sameOrigin(pending->current, next))
                pending->callerHeaders = false;
            // As browsers do: a 303, and a 301 or 302 of a POST, asks for the new address with a GET.
            if (task.statusCode == 303 ||
                ((task.statusCode == 301 || task.statusCode == 302) && pending->currentMethod == QLatin1String("POST")))
                pending->currentMethod = QStringLiteral("GET");
            pending->current = next;
            issue(pending);
            return;
        }
        const QByteArray body = std::exchange(pending->body, {}) + reply->readAll();
        if (task.statusCode < 200 || task.statusCode > 299) {
            finish({}, RequestError{task.statusCode, QStringLiteral("status %1").arg(task.statusCode)});
            return;
        }
        if (body.isEmpty()) {
            finish({}, std::nullopt);
            return;
        }
        const QByteArray mime = task.contentType.split(';').value(0).trimmed().toLower();
        if (!acceptableContentTypes().contains(mime)) {
            finish({}, RequestError{int(QNetworkReply::UnknownContentError),
                                    QStringLiteral("unacceptable content type %1").arg(QString::fromUtf8(mime))});
            return;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            finish({}, RequestError{int(QNetworkReply::UnknownContentError), parseError.errorString()});
            return;
        }
        finish(document.toVariant(), std::nullopt);
    });
}

QString RequestServerNet::deadlineMessage(const QUrl& url, double seconds)
{
    return QStringLiteral("%1 did not send its whole answer within %2 seconds.").arg(url.host()).arg(seconds);
}

void RequestServerNet::downLoadWithURL(const QString& url, const QString& filePath, ProgressBlock progressBlock,
                                       DownloadCompletion completion, double timeoutSeconds, double deadlineSeconds)
{
    auto download = std::make_shared<Download>();
    download->address = QUrl(url, QUrl::StrictMode);
    download->filePath = filePath;
    download->timeoutSeconds = timeoutSeconds;
    download->deadlineSeconds = deadlineSeconds;
    download->progress = std::make_shared<DownloadProgress>();
    download->completion = std::move(completion);
    if (progressBlock)
        progressBlock(download->progress);
    onNetworkThread([this, download] { startDownload(download); });
}

void RequestServerNet::startDownload(const std::shared_ptr<Download>& download)
{
    const QUrl& address = download->address;
    if (!address.isValid() || address.isRelative() || address.host().isEmpty()) {
        download->finish(taskOf(address, QStringLiteral("GET"), nullptr),
                         RequestError{int(QNetworkReply::ProtocolUnknownError), QStringLiteral("invalid download address")});
        return;
    }
    if (!session_)
        return;
    QDir().mkpath(QFileInfo(download->filePath).absolutePath());
    // The file appears at its path only when the whole body has arrived.
    download->file = std::make_unique<QSaveFile>(download->filePath);
    download->opened = download->file->open(QIODevice::WriteOnly);
    QNetworkRequest request(address);
    // The bytes as sent: the session then reads no more than the answer's length promised (an
    // answer it inflated could grow without bound: a few kilobytes can hold gigabytes of zeros).
    request.setRawHeader("Accept-Encoding", "identity");
    if (download->timeoutSeconds > 0)
        request.setTransferTimeout(int(download->timeoutSeconds * 1000));
    download->reply = session_->get(request);
    download->deadline = startDeadline(context_, download->deadlineSeconds, [download] {
        download->deadlineReached = true;
        download->reply->abort();
    });
    connectDownload(download->reply, download);
}

void RequestServerNet::connectDownload(QNetworkReply* reply, const std::shared_ptr<Download>& download)
{
    // Bound, not wrapped in blocks of this function: only the connections are
    // this function's, what they lead to is the download's own.
    shell::connectByName(reply, SIGNAL(downloadProgress(qint64,qint64)), context_,
                         std::bind_front(&Download::showProgress, download));
    shell::connectByName(reply, SIGNAL(readyRead()), context_, std::bind_front(&Download::takeBytes, download));
    shell::connectByName(reply, SIGNAL(finished()), context_, std::bind_front(&Download::finished, download));
}

void RequestServerNet::Download::showProgress(qint64 received, qint64 total)
{
    onMain([watched = std::weak_ptr<DownloadProgress>(progress), received, total] {
        if (const auto shown = watched.lock())
            shown->update(received, total);
    });
}

void RequestServerNet::Download::takeBytes()
{
    if (file->isOpen())
        file->write(reply->readAll());
}

void RequestServerNet::Download::finished()
{
    reply->deleteLater();
    const RequestTask task = taskOf(address, QStringLiteral("GET"), reply);
    std::optional<RequestError> error;
    if (deadlineReached)
        error = RequestError{kDeadlineError, deadlineMessage(address, deadlineSeconds)};
    else if (!opened)
        error = RequestError{int(QNetworkReply::UnknownContentError), file->errorString()};
    else if (reply->error() != QNetworkReply::NoError)
        error = errorOf(reply);
    else if (task.statusCode < 200 || task.statusCode > 299)
        // An answer that is no success (a 3xx without a place, a 1xx) is no file either.
        error = RequestError{task.statusCode, QStringLiteral("status %1").arg(task.statusCode)};
    if (error) {
        file->cancelWriting();
    } else {
        file->write(reply->readAll());
        if (!file->commit())
            error = RequestError{int(QNetworkReply::UnknownContentError), file->errorString()};
    }
    reply = nullptr;
    finish(task, error);
}

void RequestServerNet::Download::finish(const RequestTask& task, const std::optional<RequestError>& error)
{
    stopDeadline(deadline);
    onMain([progress = std::exchange(progress, nullptr), completion = std::exchange(completion, nullptr), task,
            fileURL = QUrl::fromLocalFile(filePath), error] {
        (void)progress;
        if (completion)
            completion(task, fileURL, error);
    });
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
        shell::connectByName(info, SIGNAL(reachabilityChanged(QNetworkInformation::Reachability)), this, [this] {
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
