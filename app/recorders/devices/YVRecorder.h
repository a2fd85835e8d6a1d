#pragma once
// Writes raw PCM, as it arrives in byte blocks from a decoder, into a WAVE
// file without making the caller wait for the disk: every block is queued
// and written in order on the writer's own serial queue. The layout is
// interleaved, packed, little-endian signed integers of the given depth.
// A file that cannot be created is reported by `isOpen()`; writes then do
// nothing. `stopRecord` closes the file on the same queue, after every
// block queued before it, and returns once the header is final; blocks
// appended after it are dropped. The byte count is read from any thread.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace foundation {
class DispatchQueue;
}
struct sf_private_tag;

class YVRecorder {
public:
    struct AudioStreamBasicDescription {
        double mSampleRate = 0;
        uint32_t mFormatID = 0x6C70636D; // 'lpcm'
        uint32_t mFormatFlags = 0x0C;    // signed integer, packed
        uint32_t mBytesPerPacket = 0;
        uint32_t mFramesPerPacket = 1;
        uint32_t mBytesPerFrame = 0;
        uint32_t mChannelsPerFrame = 0;
        uint32_t mBitsPerChannel = 0;
        uint32_t mReserved = 0;
    };

    static inline const QString kQueueLabel = QStringLiteral("com.plenwick.audiorecord");

    // Creates the file at once, replacing one already there. The path is a
    // "file:" URL or a plain path.
    YVRecorder(const QString& audioPath, double sampleRate, uint32_t channels, uint32_t bitsPerChannel);
    ~YVRecorder();
    YVRecorder(const YVRecorder&) = delete;
    YVRecorder& operator=(const YVRecorder&) = delete;

    bool isOpen() const { return m_open; }
    // The reason the file could not be created; empty when it was.
    const QString& openError() const { return m_openError; }

    void appendData(const QByteArray& data);
    // One task that writes the blocks one after another.
    void appendRemainDatas(const QList<QByteArray>& datas);
    void stopRecord();

    // Seconds written so far.
    float duration() const;
    int64_t recordPacketCount() const { return m_recordPacketCount.load(); }
    const AudioStreamBasicDescription& audioFormat() const { return m_audioFormat; }
    const QString& audioPath() const { return m_audioPath; }
    void setAudioPath(const QString& path) { m_audioPath = path; }

    // A plain file path for a "file:" URL or a path.
    static QString filePathFor(const QString& pathOrURL);

private:
    // On the queue.
    void write(const QByteArray& data);
    void close();

    QString m_audioPath;
    AudioStreamBasicDescription m_audioFormat;
    sf_private_tag* m_recordFile = nullptr; // used on the queue only once the constructor returns
    std::atomic<int64_t> m_recordPacketCount{0};
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_stopped{false};
    QString m_openError;
    std::mutex m_queueMutex;
    std::shared_ptr<foundation::DispatchQueue> m_processAudioQueue;
};
