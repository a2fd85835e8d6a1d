#pragma once
// The facts of a clip's media file as the media probe reported them, and the
// clip's display name. Saved in the clip dictionary as "info" so a project
// opens without probing its files again.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VESourceInfo {
public:
    // The defaults of a new object: sound present, 25 fps, "H264"/"AAC",
    // 48000 Hz stereo, volume 1.
    VESourceInfo() = default;

    // Starts from the defaults; with a dictionary every field comes from its
    // key, so an absent key reads as 0, NO or none.
    static std::shared_ptr<VESourceInfo> initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VESourceInfo> copy() const;

    QString assetName() const { return m_assetName; }
    void setAssetName(const QString& value) { m_assetName = value; }
    // Takes the place of `assetName` where a name is shown or derived.
    QString tempTagName() const { return m_tempTagName; }
    void setTempTagName(const QString& value) { m_tempTagName = value; }
    bool isContainAudio() const { return m_isContainAudio; }
    void setIsContainAudio(bool value) { m_isContainAudio = value; }
    float originalDuration() const { return m_originalDuration; }
    void setOriginalDuration(float value) { m_originalDuration = value; }
    // Already exchanged for files rotated by 90 or 270 degrees.
    QSizeF originalSize() const { return m_originalSize; }
    void setOriginalSize(const QSizeF& value) { m_originalSize = value; }
    float volume() const { return m_volume; }
    void setVolume(float value) { m_volume = value; }
    float fps() const { return m_fps; }
    void setFps(float value) { m_fps = value; }
    QString videoCodec() const { return m_videoCodec; }
    void setVideoCodec(const QString& value) { m_videoCodec = value; }
    QString audioCodec() const { return m_audioCodec; }
    void setAudioCodec(const QString& value) { m_audioCodec = value; }
    int32_t audioSampleRate() const { return m_audioSampleRate; }
    void setAudioSampleRate(int32_t value) { m_audioSampleRate = value; }
    int32_t audioChannel() const { return m_audioChannel; }
    void setAudioChannel(int32_t value) { m_audioChannel = value; }
    // Bit rates are stored as the probe reports them.
    int32_t videoBitRate() const { return m_videoBitRate; }
    void setVideoBitRate(int32_t value) { m_videoBitRate = value; }
    int32_t audioBitRate() const { return m_audioBitRate; }
    void setAudioBitRate(int32_t value) { m_audioBitRate = value; }

private:
    QString m_assetName;
    QString m_tempTagName;
    bool m_isContainAudio = true;
    float m_originalDuration = 0;
    QSizeF m_originalSize{0, 0};
    float m_volume = 1.0f;
    float m_fps = 25.0f;
    QString m_videoCodec = QStringLiteral("H264");
    QString m_audioCodec = QStringLiteral("AAC");
    int32_t m_audioSampleRate = 48000;
    int32_t m_audioChannel = 2;
    int32_t m_videoBitRate = 12500;
    int32_t m_audioBitRate = 12800;
};
