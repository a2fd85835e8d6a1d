#pragma once
// The export catalogue: the output containers with their codecs and file
// extensions, the audio-only and image formats, the picture sizes, frame
// rates, bit rates, sample rates and channel layouts the export settings
// offer, the file extensions the engine imports, the device and share-site
// presets, and the four-step quality scale. Fixed tables only: every answer
// is a pure function of its arguments, and every list is a fresh copy.
//
// Names are compared exactly (case and blanks count). Offered numbers are
// decimal texts; sizes are the platform's size texts ("{1280, 720}").

#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// Keys of the encode-info dictionary; each text equals its name.
inline const QString EncodeInfoVideoSize = QStringLiteral("EncodeInfoVideoSize");
inline const QString EncodeInfoDuration = QStringLiteral("EncodeInfoDuration");
inline const QString EncodeInfoVideoCodec = QStringLiteral("EncodeInfoVideoCodec");
inline const QString EncodeInfoFrameRate = QStringLiteral("EncodeInfoFrameRate");
inline const QString EncodeInfoVideoBitRate = QStringLiteral("EncodeInfoVideoBitRate");
inline const QString EncodeInfoAudioCodec = QStringLiteral("EncodeInfoAudioCodec");
inline const QString EncodeInfoSample = QStringLiteral("EncodeInfoSample");
inline const QString EncodeInfoChannels = QStringLiteral("EncodeInfoChannels");
inline const QString EncodeInfoAudioBitRate = QStringLiteral("EncodeInfoAudioBitRate");
inline const QString EncodeInfoVideoType = QStringLiteral("EncodeInfoVideoType");
inline const QString EncodeInfoNumberChannels = QStringLiteral("EncodeInfoNumberChannels");
inline const QString EncodeInfoFileExtension = QStringLiteral("EncodeInfoFileExtension");
inline const QString EncodeInfoKeyFrameInterval = QStringLiteral("EncodeInfoKeyFrameInterval");
inline const QString EncodeInfoVideoAngle = QStringLiteral("EncodeInfoVideoAngle");

class VEConvertManager {
public:
    struct FormatRow {
        QStringList videoCodecs;
        QStringList audioCodecs;
        QString extension;
    };

    VEConvertManager();

    // Both accessors hand out a shared catalogue made on first use (two
    // instances holding the same tables).
    static std::shared_ptr<VEConvertManager> deafultManager();
    static std::shared_ptr<VEConvertManager> defaultManager();

    // ---- Containers --------------------------------------------------------------------
    // Container name to its video codecs, audio codecs and extension (17 rows).
    const QMap<QString, FormatRow>& formatDict() const { return m_formatDict; }
    // Every container name, in table order.
    QStringList videoFormat() const;
    // The container's extension; empty for an unknown name.
    QString videoExtension(const QString& format) const;
    QStringList videoCodecWithFormat(const QString& format) const;
    QStringList audioCodecWithFormat(const QString& format) const;
    // The 14 audio-only formats.
    QStringList audioFormat() const;
    // "wv" for "WavPack", otherwise the name in lower case.
    QString audioExtension(const QString& format) const;
    // png, jpg, jpeg, gif.
    QStringList imageFormat() const;

    // ---- Import extension lists -----------------------------------------------------------
    // The extension of every container in table order (repeats kept), then
    // "rm", "mkv" when not yet present, "rmvb", "webm", "asf", "dat".
    QStringList supportVideoExtensions() const;
    // mp3, wma, flac, aac, m4a, ogg, mp2, wav, amr, au, m4b, aiff, wv, caf.
    QStringList supportAudioExtensions() const;

    // ---- Export options ---------------------------------------------------------------------
    bool canSupportCustomSize(const QString& videoCodec) const;
    QStringList videoSizes(const QString& videoCodec, const QString& format) const;
    bool canSupportCustomFrameRate(const QString& videoCodec) const;
    QStringList videoFrameRates(const QString& videoCodec) const;
    QStringList videoBitRates(const QString& videoCodec, const QString& format) const;
    QStringList audioBitRates() const;
    QStringList sampleRates(const QString& audioCodec) const;
    QStringList sampleRateWithAudioCodec(const QString& audioCodec, const QString& format) const;
    QStringList channels(const QString& audioCodec) const;

    // Whether this system's FFmpeg can write the codec of the catalogue name
    // (AMR has no encoder in Debian's build, for one). An export asked for an
    // unavailable codec fails with an error instead of writing a broken file.
    static bool isCodecAvailable(const QString& codecName);

    // ---- Derived values ---------------------------------------------------------------------
    // The container name under which a probed file is shown.
    QString fetchVideoFormatWithPath(const QString& path, const QString& videoCodec) const;
    // Suggested video bit rate in kbps.
    qint64 videoBitRateWithExportSize(const QSizeF& size, float fps, int quailty) const;
    // Default export settings of a container or audio-only format, under the
    // encode-info keys; empty for an unknown name.
    QVariantMap defalutConfigurationInfoWithFormat(const QString& format) const;

    // ---- Device and share-site presets ------------------------------------------------------
    QStringList deviceClassArray() const;
    QStringList mobileDevices() const;
    QStringList desktopDevices() const;
    QStringList otherDevcies() const;
    QStringList getSupportDevices() const { return deviceClassArray(); }
    QStringList supportDevicesWithClassName(const QString& className) const;
    QString classNameForDevcieName(const QString& deviceName) const;

    QStringList videoCodeCWithDeviceName(const QString& name) const;
    QStringList audioCodeCWithDevcieName(const QString& name) const;
    QStringList audioChannelWithDevcieName(const QString& name) const;
    QStringList propertionFromName(const QString& name) const;
    QStringList videoSizeWithDevcieName(const QString& name) const;
    QStringList videoFPSWithDevcieName(const QString& name) const;
    QStringList videoKbpsWithDevcieName(const QString& name) const;
    QStringList audioSampleRateWithDevcieName(const QString& name) const;
    QStringList audioKbpsWithDevcieName(const QString& name) const;

    // ---- Quality rules -----------------------------------------------------------------------
    // The quality step 0..3 of a bit rate for a container, audio format or preset.
    int qualityWithFormatType(const QString& name, float kbps, const QString& codec) const;
    // The bit rate of a quality step.
    float KbpsFromQuality(int quality, const QString& name, const QString& codec) const;
    float KbpsFromQuality(int quality, const QString& name) const;
    // Estimated file size in megabytes (10^6 bytes).
    float caculateExportingFileSizeWithVideoBiteRate(float videoKbps, float audioKbps, float duration) const;
    // Video bit rate in kbps that fills the target size.
    float recommendBitRateWithTotalSize(float megabytes, float duration, float audioKbps) const;

private:
    QMap<QString, FormatRow> m_formatDict;
    QStringList m_order;
};
