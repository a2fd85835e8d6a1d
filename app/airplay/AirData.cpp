/*
 * Builds the bytes of the receiver's answers: commonHeaders makes a header map from the request,
 * withHeaders adds to it, and okResponse or errorResponse turns it into a message through
 * responseHeadForRequest.
 */
#include "airplay/AirData.h"

#include "airplay/AirRequest.h"

#include <QDateTime>
#include <QLocale>

QByteArray AirData::responseHeadForRequest(const QString& firstLine, const QVariantMap& params)
{
    QString text = firstLine;
    text += QStringLiteral("\r\n");
    // QVariantMap iterates in key order, so headers go out sorted by name, CSeq before
    // Content-Length, whatever order they were added in.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        text += it.key() + QStringLiteral(": ") + it.value().toString() + QStringLiteral("\r\n");
    text += QStringLiteral("\r\n");
    return text.toUtf8();
}

QString AirData::dateString()
{
    // Qt spells the pattern's "EEE" as "ddd" and the zone abbreviation "zzz" as "t".
    return QLocale::system().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t"));
}

QVariantMap AirData::commonHeaders(const AirRequest& request, qsizetype bodyLength)
{
    // A CSeq of " 7 " is answered as 7; one that is missing or not a number gives 0.
    return {
        {QStringLiteral("CSeq"), request.info().value(QStringLiteral("CSeq")).trimmed().toInt()},
        {QStringLiteral("Date"), dateString()},
        {QStringLiteral("Server"), QStringLiteral("AirTunes/150.33")},
        {QStringLiteral("Content-Length"), QString::number(bodyLength)},
    };
}

QVariantMap AirData::withHeaders(QVariantMap headers, std::initializer_list<std::pair<const char*, QVariant>> more)
{
    // The map was passed by value, so the caller's own stays as it was; insert replaces a header
    // of the same name.
    for (const auto& [name, value] : more)
        headers.insert(QString::fromLatin1(name), value);
    return headers;
}

AirData AirData::okResponse(const QVariantMap& headers, const QByteArray& body)
{
    return AirData(responseHeadForRequest(QStringLiteral("RTSP/1.0 200 OK"), headers) + body);
}

const QString AirData::kBadRequest = QStringLiteral("RTSP/1.0 400 Bad Request");
const QString AirData::kAuthorizationRequired = QStringLiteral("RTSP/1.0 470 Connection Authorization Required");
const QString AirData::kBinaryPlist = QStringLiteral("application/x-apple-binary-plist");

AirData AirData::errorResponse(const QString& statusLine, const AirRequest& request, bool closing)
{
    // Length 0 tells the sender that no body follows the head.
    QVariantMap headers = commonHeaders(request, 0);
    if (closing)
        headers.insert(QStringLiteral("Connection"), QStringLiteral("close"));
    return AirData(responseHeadForRequest(statusLine, headers));
}
