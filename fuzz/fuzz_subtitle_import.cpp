// Feeds arbitrary bytes to the three item-dictionary importers (encoding
// detection included) and reads every item through the typed accessors.
#include "Core/Subtitle/SubtitleText.h"
#include "Core/Subtitle/VESubtitles.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Each input is decoded once and the same text goes to all the importers; no result is compared,
// so only a crash or a sanitizer report marks a failure.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The final 0 keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Static, so the application outlives this call and serves every later input.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> text = subtitletext::decodeDetectingEncoding(bytes);
    if (!text)
        return 0;
    for (const QVariantList& items : {VESubtitles::lyricInfoForLyricText(*text), VESubtitles::lyricInfoForSRTText(*text),
                                      VESubtitles::lyricInfoForASSText(*text)}) {
        for (const QVariant& value : items) {
            // A value that is not a map becomes an empty one, so the accessors then meet missing
            // keys.
            const QVariantMap item = value.toMap();
            (void)VESubtitleDictionary::beginTime(item);
            (void)VESubtitleDictionary::endTime(item);
            (void)VESubtitleDictionary::speaker(item);
        }
    }
    return 0;
}
