#pragma once

// What a SETUP's binary property list tells the session: the sender's facts, the
// wrapped stream key and the first stream it announces. Read on its own so that a
// hostile list meets nothing but this reader.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace airplay {

struct AirSetupRequest {
    std::optional<QString> name;
    std::optional<QString> model;
    // Both present, or the key step does not run.
    std::optional<QByteArray> ekey;
    std::optional<QByteArray> eiv;
    // "streams" present at all, and its first element's values.
    bool hasStreams = false;
    bool streamsEmpty = true;
    qint64 streamType = 0;
    std::optional<qint64> streamConnectionID;
    // A sound stream's "controlPort" (0 when absent or not a port) and "audioFormat".
    int controlPort = 0;
    qint64 audioFormat = 0;
    // "timingPort" of a first SETUP, 0 when absent or not a port.
    int timingPort = 0;
    QVariantMap plist;

    // A body that is not a property list dictionary counts as an empty one.
    static AirSetupRequest fromBody(const QByteArray& body);
    static AirSetupRequest fromPlist(const QVariantMap& plist);
};

} // namespace airplay
