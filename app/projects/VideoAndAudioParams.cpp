/*
 * Turns an export parameter set into a flat dictionary and back. One set of key constants serves
 * both directions: the constructor reads through textForKey, info() writes through put, and the
 * size travels as text through stringFromSize and sizeFromString. Apart from the creation type, a
 * text field that is null stands for an absent key and one that is empty for a stored "", and both
 * survive a round trip.
 */
#include "projects/VideoAndAudioParams.h"

#include <QRegularExpression>

namespace {

const QString kParamsID = QStringLiteral("kVideoParamsIDKey");
const QString kFormat = QStringLiteral("kVideoParamsVideoFormartKey");
const QString kParamsSize = QStringLiteral("kVideoParamsVideoSizeKey");
const QString kVideoCodec = QStringLiteral("kVideoParamsVideoCodesKey");
const QString kResolution = QStringLiteral("kVideoParamsResolutionsKey");
const QString kFrameRate = QStringLiteral("kVideoParamsFrameRatesKey");
const QString kVideoBitRate = QStringLiteral("kVideoParamsVideoBitRatesKey");
const QString kAudioCodec = QStringLiteral("kVideoParamsAudioCodesKey");
const QString kParamsSampleRate = QStringLiteral("kVideoParamsSampleRatesKey");
const QString kChannels = QStringLiteral("kVideoParamsAudioChannelKey");
const QString kAudioBitRate = QStringLiteral("kVideoParamsAudioBitRatesKey");
const QString kCreateType = QStringLiteral("kSDKVideoParamsCreateTypeKey");

void put(QVariantMap& info, const QString& key, const QString& value)
{
    // Tests for null, not for empty: a field holding "" is still written, so reading the
    // dictionary back gives "" again rather than an unset field.
    if (!value.isNull())
        info.insert(key, value);
}

} // namespace

QString VideoAndAudioParams::textForKey(const QVariantMap& info, const QString& key)
{
    auto it = info.constFind(key);
    if (it == info.constEnd())
        return QString();
    QString value = it->toString();
    // toString() may hand back a null string for a present key; it becomes an empty, non-null one,
    // because callers take null to mean that the key is absent.
    return value.isNull() ? QString::fromLatin1("") : value;
}

std::shared_ptr<VideoAndAudioParams> VideoAndAudioParams::defaultParams()
{
    return std::make_shared<VideoAndAudioParams>();
}

VideoAndAudioParams::VideoAndAudioParams(const QVariantMap& info)
    : paramsID(textForKey(info, kParamsID)), paramsCreateType(textForKey(info, kCreateType)), videoFormart(textForKey(info, kFormat)),
      video_codes(textForKey(info, kVideoCodec)), resolutions(textForKey(info, kResolution)),
      frame_rates(textForKey(info, kFrameRate)), video_bitrates(textForKey(info, kVideoBitRate)),
      audio_codes(textForKey(info, kAudioCodec)), sample_rates(textForKey(info, kParamsSampleRate)),
      channels(textForKey(info, kChannels)), audio_bitrates(textForKey(info, kAudioBitRate)),
      videoSize(sizeFromString(info.value(kParamsSize).toString()))
{
    // Null here means that the key was absent. A stored "" is kept and does not turn into
    // "Default".
    if (paramsCreateType.isNull())
        paramsCreateType = QStringLiteral("Default");
}

QVariantMap VideoAndAudioParams::info() const
{
    // QVariantMap keeps keys sorted; the order the stored file shows is the
    // writer's, so only the set of keys matters here.
    QVariantMap info;
    put(info, kParamsID, paramsID);
    put(info, kFormat, videoFormart);
    info.insert(kParamsSize, stringFromSize(videoSize));
    put(info, kVideoCodec, video_codes);
    put(info, kResolution, resolutions);
    put(info, kFrameRate, frame_rates);
    put(info, kVideoBitRate, video_bitrates);
    put(info, kAudioCodec, audio_codes);
    put(info, kParamsSampleRate, sample_rates);
    put(info, kChannels, channels);
    put(info, kAudioBitRate, audio_bitrates);
    info.insert(kCreateType, paramsCreateType.isNull() ? QString::fromLatin1("") : paramsCreateType);
    return info;
}

std::shared_ptr<VideoAndAudioParams> VideoAndAudioParams::copy() const
{
    // The copy is built as the base class, so a caller holding a derived record gets an
    // independent set whose info() is the base one.
    auto plain = std::make_shared<VideoAndAudioParams>();
    *plain = *this; // slices: the target fields of a derived record stay behind
    return plain;
}

QString VideoAndAudioParams::stringFromSize(const QSizeF& size)
{
    // 17 significant digits bring a double back unchanged. Whole sides stay short: 1920 by 1080
    // gives "{1920, 1080}".
    return QStringLiteral("{%1, %2}")
        .arg(QString::number(size.width(), 'g', 17), QString::number(size.height(), 'g', 17));
}

QSizeF VideoAndAudioParams::sizeFromString(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    auto it = number.globalMatch(text);
    double sides[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // Both sides must be found, or neither counts: "{1280}" gives 0 x 0, not 1280 x 0.
        if (!it.hasNext())
            return QSizeF(0, 0);
        sides[i] = it.next().captured(0).toDouble();
    }
    return QSizeF(sides[0], sides[1]);
}
