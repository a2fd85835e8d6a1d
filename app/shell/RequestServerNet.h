#pragma once
// The one way the application talks to its web services: JSON requests and
// file downloads over one network session, with the serialisation, accepted
// answer types, time-out, deadline and callback shapes fixed here. Each request
// carries its own headers, time-out (between two bytes) and deadline (for the
// whole answer: a server that trickles is ended there, with a message that
// says so). The session lives on a thread of its own, so
// answers are read, and JSON parsed, off the main thread; callbacks run on the
// main thread.
//
// A request's redirects are followed here, not by the session: a redirect
// that leaves the request's origin (scheme, host and port) is followed
// without any of the header fields the caller set (its keys), and one from
// https to http, or to another scheme, is refused. A JSON answer larger than
// `kAnswerLimit` is refused unread; a download that brings more than its
// Content-Length promised is cut off and leaves no file.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "platform/net/SignalByName.h"

// The requests' connections by signature, as the shell has long called them.
namespace shell {
using net::connectByName;
} // namespace shell

class QNetworkAccessManager;
class QNetworkReply;
class QThread;

// What a completion learns about its request.
struct RequestTask {
    QUrl url;
    QString method;
    int statusCode = 0;
    QByteArray contentType;
};

struct RequestError {
    int code = 0;
    QString message;
};

// The request being built: a serializer callback sets header fields and may
// change the time-out (the longest wait between two bytes) and the deadline
// (the longest time for the whole answer, redirects included).
class RequestBuilder {
public:
    void setValue(const QByteArray& value, const QByteArray& headerField) { headers_.append({headerField, value}); }
    QByteArray valueForHeader(const QByteArray& headerField) const;
    const QList<std::pair<QByteArray, QByteArray>>& headers() const { return headers_; }
    double timeoutInterval() const { return timeout_; }
    void setTimeoutInterval(double seconds) { timeout_ = seconds; }
    double deadlineInterval() const { return deadline_; }
    void setDeadlineInterval(double seconds) { deadline_ = seconds; }

private:
    QList<std::pair<QByteArray, QByteArray>> headers_;
    double timeout_ = 20;
    // A page of results or a catalogue is a few kilobytes.
    double deadline_ = 60;
};

// The parts of a multipart form body.
class FormDataBuilder {
public:
    struct Part {
        QString name;
        QByteArray data;
        QString fileName;
        QString mimeType;
    };
    void appendPart(const QByteArray& data, const QString& name, const QString& fileName = {},
                    const QString& mimeType = {})
    {
        parts_.append({name, data, fileName, mimeType});
    }
    const QList<Part>& parts() const { return parts_; }

private:
    QList<Part> parts_;
};

// The progress of one download; observe `changed`.
class DownloadProgress : public QObject {
    Q_OBJECT
public:
    qint64 completedUnitCount() const { return completed_; }
    qint64 totalUnitCount() const { return total_; }
    void update(qint64 completed, qint64 total);
signals:
    void changed();

private:
    qint64 completed_ = 0;
    qint64 total_ = -1;
};

class RequestServerNet : public QObject {
    Q_OBJECT
public:
    using Completion =
        std::function<void(const RequestTask& task, const QVariant& response, const std::optional<RequestError>& error)>;
    using DownloadCompletion =
        std::function<void(const RequestTask& response, const QUrl& fileURL, const std::optional<RequestError>& error)>;
    using BodyBlock = std::function<void(FormDataBuilder& formData)>;
    using SerializerBlock = std::function<void(RequestBuilder& request)>;
    using ProgressBlock = std::function<void(const std::shared_ptr<DownloadProgress>& progress)>;
    using ReachabilityBlock = std::function<void(int status)>;

    static RequestServerNet& requestServer();

    void startAppendRequestWithURL(const QString& url, const QString& method, const QVariantMap& params,
                                   Completion completion);
    void startAppendRequestWithURL(const QString& url, const QString& method, const QVariantMap& params,
                                   SerializerBlock requestSerializer, Completion completion);
    void startAppendRequestWithURL(const QString& url, const QString& method, const QVariantMap& params,
                                   BodyBlock formData, SerializerBlock requestSerializer, Completion completion);
    // Downloads into a scratch file beside the destination and renames it into place once complete,
    // when the answer's status is a success (2xx). A positive `timeoutSeconds` ends a download that
    // receives nothing for that long; `deadlineSeconds` one that has not received all by then.
    void downLoadWithURL(const QString& url, const QString& filePath, ProgressBlock progress,
                         DownloadCompletion completion, double timeoutSeconds = 0,
                         double deadlineSeconds = kDownloadDeadline);
    void reachabilityStatusChangeBlock(ReachabilityBlock block);
    // Calls `block` with the status now (on a later turn) and at every change
    // for as long as `owner` lives; any number of owners may observe.
    void observeReachability(QObject* owner, ReachabilityBlock block);
    // 0 when the network is not reachable, else 1.
    static int reachabilityStatus();

signals:
    void reachabilityChanged(int status);

public:

    // The most a JSON answer may hold; a catalogue or a page of search results is a few kilobytes.
    static constexpr qint64 kAnswerLimit = qint64(4) << 20;
    // Error codes of this service's own (beyond the network layer's).
    static constexpr int kAnswerTooLargeError = 1001;
    static constexpr int kRedirectRefusedError = 1002;
    // The whole answer did not come within the request's deadline; its message says so.
    static constexpr int kDeadlineError = 1003;
    // A download's deadline unless its caller gives one: a stock video of some hundred
    // megabytes on a slow line.
    static constexpr double kDownloadDeadline = 30 * 60;
    // What a request that reached its deadline of `seconds` says to the user.
    static QString deadlineMessage(const QUrl& url, double seconds);

    // The answer types a request accepts.
    static const QList<QByteArray>& acceptableContentTypes();
    // The parameters as a percent-encoded query ("a=1&b%5B%5D=x").
    static QByteArray queryString(const QVariantMap& params);

private:
    RequestServerNet();
    struct Pending;
    struct Download;
    // These run on the network thread.
    void send(std::shared_ptr<Pending> pending);
    void issue(const std::shared_ptr<Pending>& pending);
    void startDownload(const std::shared_ptr<Download>& download);
    // The hand-off of a download's reply to Qt: its signals connected to the download's steps.
    void connectDownload(QNetworkReply* reply, const std::shared_ptr<Download>& download);
    // Runs `block` on the network thread.
    void onNetworkThread(std::function<void()> block);
    static void stopNetworkThread();
    void watchReachability();

    QThread* thread_ = nullptr;
    QObject* context_ = nullptr; // lives on thread_, parent of the session
    QNetworkAccessManager* session_ = nullptr;
    ReachabilityBlock reachability_;
};
