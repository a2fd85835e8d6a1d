#pragma once
// Writes the quick conversion's output through the media layer's asset
// writer: BGRA pictures and mono 16-bit blocks at given times. At 44100 Hz
// the sound goes into the movie itself; at any other rate the movie is
// written without sound, the sound is encoded by an AudioWriter into a
// temporary file at its own rate, and the two are joined at the end by a
// stream copy. Temporary files sit in a private folder of the user's and go
// away on every outcome; the output replaces an older file only once it is
// complete, and every failure reaches the finishing block.

#include "Core/Export/AudioWriter.h"

#include "platform/media/AssetWriter.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class VEAssetWrite {
public:
    VEAssetWrite();
    ~VEAssetWrite();

    static bool isSupportWithFormat(const QString& extension, const QString& videoCodec, const QString& audioCodec);
    // False only for a video codec with a size that is not a valid picture size
    // (or a writer that cannot start).
    bool exportWithPath(const QString& path, const QSizeF& outputSize, float fps, const QString& videoCodec,
                        int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate,
                        const QString& channel);
    // Pictures of 10 pixels or less on a side are not written.
    void addVideoFrame(const media::PixelBufferPtr& buffer, float seconds);
    void addAuioData(const int16_t* samples, int length, float seconds);
    // (error text, empty when the output is complete)
    void finishedWithCompletionHandler(const std::function<void(const QString& error)>& handler);
    void cancel();

    int audioFrameSize() const { return m_audioFrameSize; }
    bool isHadAudioTrack() const { return m_isHadAudioTrack; }
    float keyFrameInterval() const { return m_keyFrameInterval; }
    void setKeyFrameInterval(float value) { m_keyFrameInterval = value; }
    QString exportPath() const { return m_exportPath; }
    QString tempVideoPath() const { return m_tempVideoPath; }
    QString tempAudioPath() const { return m_tempAudioPath; }
    media::FileType fileType() const { return m_fileType; }

private:
    void removeTemporaryFiles();

    std::shared_ptr<media::AssetWriter> m_writter;
    std::unique_ptr<AudioWriter> m_audioWriter;
    QString m_exportPath;
    QString m_partialPath;
    QString m_tempVideoPath;
    QString m_tempAudioPath;
    media::FileType m_fileType = media::FileType::MPEG4;
    int m_audioFrameSize = 0;
    int m_sampleRate = 0;
    bool m_isHadAudioTrack = false;
    float m_keyFrameInterval = 0;
    QString m_error;
};
