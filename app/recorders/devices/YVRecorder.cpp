/*
 * Streams PCM blocks into a WAVE file through libsndfile. The constructor checks the layout and
 * opens the file on the calling thread; from then on the file handle is touched only by tasks on a
 * serial queue, so it needs no lock. The mutex guards just the queue pointer, which appending uses
 * and stopping takes away. The count of written bytes is atomic and gives the duration.
 */
#include "recorders/devices/YVRecorder.h"

#include "platform/foundation/DispatchQueue.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sndfile.h>

namespace {

// Gives 0 for a depth that cannot be written, which the constructor turns into an open error.
int subtypeFor(uint32_t bits)
{
    switch (bits) {
    case 8:
        return SF_FORMAT_PCM_U8; // WAVE keeps 8-bit samples unsigned
    case 16:
        return SF_FORMAT_PCM_16;
    case 24:
        return SF_FORMAT_PCM_24;
    case 32:
        return SF_FORMAT_PCM_32;
    default:
        return 0;
    }
}

} // namespace

QString YVRecorder::filePathFor(const QString& pathOrURL)
{
    const QUrl url(pathOrURL, QUrl::StrictMode);
    if (url.isValid() && url.isLocalFile())
        return url.toLocalFile();
    return pathOrURL;
}

YVRecorder::YVRecorder(const QString& audioPath, double sampleRate, uint32_t channels, uint32_t bitsPerChannel)
    : m_audioPath(audioPath)
{
    m_audioFormat.mSampleRate = sampleRate;
    // 16 bits in 2 channels make 16 * 2 / 8 = 4 bytes. A packet is one frame, so both sizes are
    // equal.
    m_audioFormat.mBytesPerPacket = bitsPerChannel * channels / 8;
    m_audioFormat.mBytesPerFrame = m_audioFormat.mBytesPerPacket;
    m_audioFormat.mChannelsPerFrame = channels;
    m_audioFormat.mBitsPerChannel = bitsPerChannel;
    m_processAudioQueue = foundation::DispatchQueue::serial(kQueueLabel);

    const QString path = filePathFor(audioPath);
    const int subtype = subtypeFor(bitsPerChannel);
    // Written as a negated comparison so that a NaN rate is refused too; `sampleRate < 1` would
    // let it through.
    if (subtype == 0 || channels == 0 || !(sampleRate >= 1)) {
        m_openError = QStringLiteral("Unsupported PCM layout: %1 Hz, %2 channels, %3 bits")
                          .arg(sampleRate)
                          .arg(channels)
                          .arg(bitsPerChannel);
        return;
    }
    SF_INFO info{};
    info.samplerate = int(sampleRate);
    info.channels = int(channels);
    info.format = SF_FORMAT_WAV | subtype;
    if (QFile::exists(path))
        QFile::remove(path);
    m_recordFile = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!m_recordFile) {
        // With no handle to ask, libsndfile gives the reason of the failed open for a null one.
        m_openError = QString::fromUtf8(sf_strerror(nullptr));
        return;
    }
    m_open = true;
}

YVRecorder::~YVRecorder()
{
    // Queued tasks hold a bare `this`, so they must be finished before the members go.
    stopRecord();
}

void YVRecorder::appendData(const QByteArray& data)
{
    appendRemainDatas({data});
}

void YVRecorder::appendRemainDatas(const QList<QByteArray>& datas)
{
    if (m_stopped || !m_open)
        return;
    // Held across the check and the `async`, so a block is either queued ahead of the close or
    // finds no queue and is dropped.
    std::lock_guard lock(m_queueMutex);
    if (!m_processAudioQueue)
        return;
    m_processAudioQueue->async([this, datas] {
        for (const QByteArray& data : datas)
            write(data);
    });
}

void YVRecorder::write(const QByteArray& data)
{
    if (!m_recordFile || data.isEmpty())
        return;
    // Whole frames only: a trailing part frame would shift every later sample.
    const qsizetype frame = qsizetype(m_audioFormat.mBytesPerFrame);
    // With 4 bytes a frame, a block of 10 bytes writes 8; the last 2 are dropped, not kept for the
    // next block.
    const qsizetype n = frame > 0 ? data.size() / frame * frame : 0;
    if (n == 0)
        return;
    sf_count_t written = 0;
    if (m_audioFormat.mBitsPerChannel == 8) {
        QByteArray unsignedSamples(data.constData(), n);
        // Flipping the top bit moves signed samples to the unsigned range: -128 becomes 0, 0
        // becomes 128 and 127 becomes 255. This works on a deep copy, so the caller's block stays
        // unchanged.
        for (char& c : unsignedSamples)
            c = char(uint8_t(c) ^ 0x80);
        written = sf_write_raw(m_recordFile, unsignedSamples.constData(), n);
    } else {
        written = sf_write_raw(m_recordFile, data.constData(), n);
    }
    // Counts bytes, not packets; the duration divides by bytes per second.
    if (written > 0)
        m_recordPacketCount += written;
}

void YVRecorder::close()
{
    if (m_recordFile) {
        sf_close(m_recordFile);
        m_recordFile = nullptr;
    }
}

void YVRecorder::stopRecord()
{
    m_stopped = true;
    std::shared_ptr<foundation::DispatchQueue> queue;
    {
        std::lock_guard lock(m_queueMutex);
        // Leaves the member null, so a second stop, such as the destructor's after an explicit
        // one, returns at once.
        queue = std::move(m_processAudioQueue);
    }
    if (!queue)
        return;
    // The close runs after the writes queued before it; letting the queue go
    // waits for them, so the header is final when this returns.
    queue->sync([this] { close(); });
}

float YVRecorder::duration() const
{
    const double perSecond = double(m_audioFormat.mBytesPerFrame) * m_audioFormat.mSampleRate;
    // At 44100 Hz with 4 bytes a frame, 176400 bytes are 1 second.
    return perSecond > 0 ? float(double(m_recordPacketCount.load()) / perSecond) : 0.0f;
}
