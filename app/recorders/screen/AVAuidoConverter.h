#pragma once
// Converts a sound file into another sound container, chosen by the
// destination's extension: "m4a" (AAC), "mp3", "wav" and "caf" (16-bit
// linear PCM) and "amr" (AMR narrow band, which is 8 kHz mono by its
// nature); any other extension gives M4A. The same extension is a copy. The
// new file takes the destination's name only once it is whole, and every
// failure reaches the completion with its reason.

#include "platform/media/AssetWriter.h"

#include <QString>

#include <functional>

class AVAuidoConverter {
public:
    // (destination path, error text or empty)
    using Complention = std::function<void(const QString& output, const QString& error)>;

    // Reads and writes on the calling thread; a copy reports at once, a
    // conversion on a later turn of the main thread.
    static void convertAudio(const QString& source, const QString& destination, Complention complention);

    // The container and sound format of a destination extension (compared upper-cased).
    static media::FileType fileTypeForAudioExtention(const QString& extension);
    static media::AudioSettings settingsForFileType(media::FileType type);
    // Decodes the first sound track of `source` and writes it to
    // `destination` as `type` with `settings`, through a partial file of its
    // own that takes the name only when complete; the error, or empty.
    static QString writeAudio(const QString& source, const QString& destination, media::FileType type,
                              const media::AudioSettings& settings);
    // A new empty file beside `destination` that no other write uses
    // (".<name>-XXXXXX.<ext>"), to take its name when complete; empty when
    // the folder takes none. Partial files of other writes are left alone.
    static QString partialFileFor(const QString& destination);
    // Ends a partial file: gone when `error` is set, else moved onto
    // `destination` in one step; the error, or empty.
    static QString finishPartialFile(const QString& partial, const QString& destination, const QString& error);
    // Copies `source` whole to `destination` the same way; the error, or empty.
    static QString copyFile(const QString& source, const QString& destination);
};
