#pragma once
// The engine's catalogue of the file extensions it imports as video or audio
// (the export catalogue's other tables live beside these).

#include <QStringList>

#include <memory>

class VEConvertManager {
public:
    // Both accessors hand out a shared catalogue made on first use.
    static std::shared_ptr<VEConvertManager> deafultManager();
    static std::shared_ptr<VEConvertManager> defaultManager();

    // The extension of every container in table order (repeats kept), then
    // "rm", "mkv" when not yet present, "rmvb", "webm", "asf", "dat".
    QStringList supportVideoExtensions() const;
    // mp3, wma, flac, aac, m4a, ogg, mp2, wav, amr, au, m4b, aiff, wv, caf.
    QStringList supportAudioExtensions() const;
    // png, jpg, jpeg, gif.
    QStringList imageFormat() const;
};
