/*
 * Copies the known entries of a SETUP property list into typed fields, so that the session never
 * looks into the raw list for them. fromBody decodes and hands over to fromPlist, which falls back
 * to a default for a missing or mistyped value.
 */
#include "airplay/AirSetupRequest.h"

#include "platform/foundation/PropertyList.h"

#include <QVariantList>

namespace airplay {

namespace {

// The range is checked in 64 bits before narrowing: 4294967297 gives 0, where a cast alone would
// give port 1.
int portValue(const QVariant& value)
{
    const qint64 port = value.toLongLong();
    return port > 0 && port <= 65535 ? int(port) : 0;
}

} // namespace

AirSetupRequest AirSetupRequest::fromBody(const QByteArray& body)
{
    return fromPlist(foundation::PropertyList::fromData(body).value_or(QVariant()).toMap());
}

AirSetupRequest AirSetupRequest::fromPlist(const QVariantMap& plist)
{
    AirSetupRequest setup;
    setup.plist = plist;
    if (plist.contains(QStringLiteral("name")))
        setup.name = plist.value(QStringLiteral("name")).toString();
    if (plist.contains(QStringLiteral("model")))
        setup.model = plist.value(QStringLiteral("model")).toString();
    // Taken as a pair: a key without its initial vector leaves both unset.
    if (plist.contains(QStringLiteral("ekey")) && plist.contains(QStringLiteral("eiv"))) {
        setup.ekey = plist.value(QStringLiteral("ekey")).toByteArray();
        setup.eiv = plist.value(QStringLiteral("eiv")).toByteArray();
    }
    setup.timingPort = portValue(plist.value(QStringLiteral("timingPort")));
    setup.hasStreams = plist.contains(QStringLiteral("streams"));
    const QVariantList streams = plist.value(QStringLiteral("streams")).toList();
    // A "streams" that is present but no list counts as present and empty.
    setup.streamsEmpty = streams.isEmpty();
    if (!streams.isEmpty()) {
        const QVariantMap stream = streams.first().toMap();
        setup.streamType = stream.value(QStringLiteral("type")).toLongLong();
        setup.controlPort = portValue(stream.value(QStringLiteral("controlPort")));
        setup.audioFormat = stream.value(QStringLiteral("audioFormat")).toLongLong();
        if (stream.contains(QStringLiteral("streamConnectionID")))
            setup.streamConnectionID = stream.value(QStringLiteral("streamConnectionID")).toLongLong();
    }
    return setup;
}

} // namespace airplay
