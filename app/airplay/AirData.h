#pragma once

// One outgoing message of the mirroring receiver and the builders of its head.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

class AirRequest;

class AirData
{
public:
    AirData() = default;
    explicit AirData(QByteArray bytes) : data(std::move(bytes)) {}

    // The complete bytes to send, head followed by body; the connection sends them unchanged.
    QByteArray data;

    // The first line, CR LF, one "name: value" line per entry, CR LF, as UTF-8.
    // The caller appends the body.
    static QByteArray responseHeadForRequest(const QString& firstLine, const QVariantMap& params);
    // The current time as "EEE, dd MMM yyyy HH:mm:ss zzz" in the user's locale and time zone.
    static QString dateString();

    // The headers every answer starts from: the request's CSeq (0 without one), Date,
    // Server and the body's Content-Length.
    static QVariantMap commonHeaders(const AirRequest& request, qsizetype bodyLength);
    // The headers with more added (or replaced).
    static QVariantMap withHeaders(QVariantMap headers, std::initializer_list<std::pair<const char*, QVariant>> more);
    // "RTSP/1.0 200 OK" with the given headers and body.
    static AirData okResponse(const QVariantMap& headers, const QByteArray& body = {});
    // A refusal: the status line with the common headers and no body; "Connection: close"
    // when the connection ends after it.
    static AirData errorResponse(const QString& statusLine, const AirRequest& request, bool closing);

    // The refusals of the receiver.
    static const QString kBadRequest;
    static const QString kAuthorizationRequired;
    // The content type of a binary property list body.
    static const QString kBinaryPlist;
};
