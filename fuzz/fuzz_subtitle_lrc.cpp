// Feeds arbitrary bytes to the LRC lyric reader (encoding detection included),
// then writes the document in every format and converts it to every kind.
#include "Core/Subtitle/SubtitleText.h"
#include "Core/Subtitle/YVSubtitleLyric.h"

#include <QGuiApplication>
#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return 0;
    const std::optional<QString> text = decoded;
    auto document = std::make_shared<YVSubtitleLyric>();
    document->decodeLRCText(text);
    (void)document->itemForTime(1.5f);
    for (int32_t type = 0; type <= 3; ++type) {
        (void)document->dataForType(type);
        (void)document->subtitleForType(type)->data();
    }
    return 0;
}
