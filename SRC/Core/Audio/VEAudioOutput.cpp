/*
 * Feeds an audio device with samples pulled from a delegate and posts the level of what it plays.
 * play and stop open, start and drop the stream under m_mutex, while the stream's callback enters
 * a render method that fills the device buffer part by part, mutes channels and measures the
 * result without taking that mutex. The sample type also decides the stream's life: a 16-bit
 * stream is opened by the constructor and kept across stops, a float stream is opened by play and
 * dropped by stop.
 */
#include "Core/Audio/VEAudioOutput.h"

#include "platform/audio/AudioOutputStream.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

AudioStreamBasicDescription AudioStreamBaseDescriptionTool::intFormatWithNumberOfChannels(uint32_t channels,
                                                                                        float sampleRate,
                                                                                        bool isInterleaved,
                                                                                        uint32_t formatID)
{
    AudioStreamBasicDescription d;
    d.mSampleRate = double(sampleRate);
    d.mFormatID = formatID;
    d.mFormatFlags = isInterleaved ? 12 : 36;
    // Interleaved, a stereo frame takes 2 * 2 = 4 bytes. Otherwise each channel has a buffer of
    // its own, and a frame counts 2 bytes whatever the channel count.
    d.mBytesPerFrame = d.mBytesPerPacket = isInterleaved ? channels * 2 : 2;
    d.mFramesPerPacket = 1;
    d.mChannelsPerFrame = channels;
    d.mBitsPerChannel = 16;
    return d;
}

AudioStreamBasicDescription AudioStreamBaseDescriptionTool::floatFormatWithNumberOfChannels(uint32_t channels,
                                                                                          float sampleRate,
                                                                                          bool isInterleaved)
{
    AudioStreamBasicDescription d;
    d.mSampleRate = double(sampleRate);
    d.mFormatID = kAudioFormatLinearPCM;
    d.mFormatFlags = isInterleaved ? 9 : 33;
    // As in the integer format but with four bytes a sample: 8 for interleaved stereo, 4 for
    // separate buffers.
    d.mBytesPerFrame = d.mBytesPerPacket = isInterleaved ? channels * 4 : 4;
    d.mFramesPerPacket = 1;
    d.mChannelsPerFrame = channels;
    d.mBitsPerChannel = 32;
    return d;
}

// Any dataType other than 2 is taken as 4, meaning float. 48000 Hz in stereo gives 4800 * 2 = 9600
// staging samples, and a rate below 10 still gets one frame.
VEAudioOutput::VEAudioOutput(int channels, int sampleRate, int bytesPerSample, int dataType,
                             std::weak_ptr<FillDataOutputDelegate> delegate)
    : m_channels(channels), m_sampleRate(sampleRate), m_audioDataType(dataType == 2 ? 2 : 4),
      m_delegate(std::move(delegate))
{
    (void)bytesPerSample;
    // One tenth of a second of staging; larger device requests are served in parts.
    const size_t samples = size_t(std::max(channels, 1)) * size_t(std::max(sampleRate / 10, 1));
    // The staging is sized before the stream opens because the callback reads it. If opening fails
    // here, m_stream stays null and play tries again.
    if (m_audioDataType == 2) {
        m_shortStaging.assign(samples, 0);
        openStream();
    } else {
        m_floatStaging.assign(samples, 0.0f);
    }
}

VEAudioOutput::~VEAudioOutput()
{
    // The callback holds a bare this, so the stream must be gone before the members it reads are
    // destroyed.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stream)
        m_stream->stop();
    m_stream.reset();
}

// play calls this with m_mutex held; the constructor needs no lock, as no other thread knows the
// object yet. The stream is opened but not started.
bool VEAudioOutput::openStream()
{
    audio::StreamFormat format;
    format.sampleRate = m_sampleRate;
    format.channels = m_channels;
    format.format = m_audioDataType == 2 ? audio::SampleFormat::Int16 : audio::SampleFormat::Float32;
    QString error;
    // The cast must agree with format.format above, or samples would be written at the wrong
    // width.
    auto callback = [this](void* buffer, uint32_t frames) {
        if (m_audioDataType == 2)
            renderData(static_cast<int16_t*>(buffer), frames);
        else
            renderFloatData(static_cast<float*>(buffer), frames);
    };
    m_stream = audio::AudioOutputStream::open(format, callback, &error);
    if (!m_stream) {
        m_error = error;
        foundation::log("audio", QStringLiteral("audio output cannot open the device: %1").arg(error),
                        foundation::LogLevel::Error);
        return false;
    }
    ++m_streamsOpened;
    return true;
}

bool VEAudioOutput::play()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stream && m_stream->isRunning())
        return true;
    if (!m_stream && !openStream())
        return false;
    QString error;
    if (!m_stream->start(&error)) {
        m_error = error;
        foundation::log("audio", QStringLiteral("AudioOutputUnitStart error : %1").arg(error),
                        foundation::LogLevel::Error);
        // Without its stream, the next play opens a new float one; a 16-bit stream is kept and
        // started again.
        if (m_audioDataType != 2)
            m_stream.reset();
        return false;
    }
    m_error.clear();
    return true;
}

void VEAudioOutput::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stream)
        return;
    m_stream->stop();
    if (m_audioDataType != 2)
        m_stream.reset();
}

bool VEAudioOutput::isPlaying() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stream && m_stream->isRunning();
}

QString VEAudioOutput::error() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

bool VEAudioOutput::isSilentDevice() const
{
    // No stream counts as silent, so a float output reports true before play and after stop.
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_stream || m_stream->isSilent();
}

namespace {

// value is a QVariant because the float path posts a double and the 16-bit path an int.
void postLevel(const QVariant& value, const char* channel)
{
    QVariantMap info;
    info.insert(QStringLiteral("dbvalue"), value);
    info.insert(QStringLiteral("channel"), QString::fromLatin1(channel));
    foundation::NotificationCenter::defaultCenter().post(QString(kDBDataNotification), {}, info);
}

} // namespace

void VEAudioOutput::renderFloatData(float* buffer, uint32_t frames)
{
    const int ch = std::max(m_channels, 1);
    const size_t total = size_t(frames) * size_t(ch);
    // Starting from silence covers a delegate that is gone or delivers too little.
    std::memset(buffer, 0, total * sizeof(float));
    // Holding the shared_ptr keeps the delegate alive until the whole block is done.
    const auto delegate = m_delegate.lock();
    const uint32_t part = uint32_t(m_floatStaging.size() / size_t(ch));
    // With 4800 frames of staging, a request for 12000 is served as 4800, 4800 and 2400.
    for (uint32_t done = 0; delegate && done < frames && part > 0;) {
        const uint32_t want = std::min(part, frames - done);
        std::fill(m_floatStaging.begin(), m_floatStaging.begin() + ptrdiff_t(want) * ch, 0.0f);
        // The limit keeps the copy within this part even if the delegate returns a larger count.
        const uint32_t got = std::min(delegate->fillFloatAudioData(m_floatStaging.data(), want, m_channels), want);
        std::memcpy(buffer + size_t(done) * ch, m_floatStaging.data(), size_t(got) * ch * sizeof(float));
        // Advances by want even when got is smaller: the gap stays silent, later parts keep their
        // place, and the loop ends even if nothing is delivered.
        done += want;
    }
    // Read once, so one mask holds for the whole block. Bit 1 passes even channel indexes and bit
    // 2 odd ones: 1 keeps just the first channel of stereo, 0 mutes everything.
    const int mask = m_audioChannel.load();
    if (mask != 3) {
        for (size_t f = 0; f < frames; ++f)
            for (int j = 0; j < ch; ++j)
                if (!(mask & (j % 2 ? 2 : 1)))
                    buffer[f * size_t(ch) + size_t(j)] = 0.0f;
    }
    // Measured after muting and over all channels together, hence one value for both sides. An rms
    // of 0.5 gives about -6 dB.
    double sum = 0;
    for (size_t i = 0; i < total; ++i)
        sum += double(buffer[i]) * double(buffer[i]);
    const double rms = total > 0 ? std::sqrt(float(sum) / float(total)) : 0.0;
    // The logarithm of 0 is minus infinity, so a silent block posts nothing.
    if (rms != 0) {
        const double db = 20.0 * std::log10(rms);
        postLevel(db, "left");
        postLevel(db, "right");
    }
}

// Follows the same steps as renderFloatData on 16-bit samples, but its level comes from getPCMData
// and is relative to one sample step instead of full scale.
void VEAudioOutput::renderData(int16_t* buffer, uint32_t frames)
{
    const int ch = std::max(m_channels, 1);
    const size_t total = size_t(frames) * size_t(ch);
    std::memset(buffer, 0, total * sizeof(int16_t));
    const auto delegate = m_delegate.lock();
    const uint32_t part = uint32_t(m_shortStaging.size() / size_t(ch));
    for (uint32_t done = 0; delegate && done < frames && part > 0;) {
        const uint32_t want = std::min(part, frames - done);
        std::fill(m_shortStaging.begin(), m_shortStaging.begin() + ptrdiff_t(want) * ch, int16_t(0));
        const uint32_t got = std::min(delegate->fillAudioData(m_shortStaging.data(), want, m_channels), want);
        std::memcpy(buffer + size_t(done) * ch, m_shortStaging.data(), size_t(got) * ch * sizeof(int16_t));
        done += want;
    }
    const int mask = m_audioChannel.load();
    if (mask != 3) {
        for (size_t f = 0; f < frames; ++f)
            for (int j = 0; j < ch; ++j)
                if (!(mask & (j % 2 ? 2 : 1)))
                    buffer[f * size_t(ch) + size_t(j)] = 0;
    }
    const int level = getPCMData(buffer, int64_t(total));
    if (level != 0)
        postLevel(level, "left");
}

int VEAudioOutput::getPCMData(const int16_t* samples, int64_t size)
{
    const int64_t half = size / 2;
    if (!samples || half <= 0)
        return 0;
    double sum = 0;
    // Steps by two, which in stereo picks the first channel. A mean magnitude of 1000 gives 20 * 3
    // = 60; silence returns 0 without taking a logarithm.
    for (int64_t i = 0; i < size; i += 2)
        sum += std::abs(double(samples[i]));
    const double mean = sum / double(half);
    return mean > 0 ? int(20.0 * std::log10(mean)) : 0;
}

void VEAudioOutput::printAudioStreamBasicDescription(const AudioStreamBasicDescription& d)
{
    // The code's first letter sits in the top byte, so kAudioFormatLinearPCM prints as lpcm; the
    // final 0 ends the string.
    char id[5] = {char(d.mFormatID >> 24), char(d.mFormatID >> 16), char(d.mFormatID >> 8), char(d.mFormatID), 0};
    std::printf("Sample Rate:         %10.0f\n", d.mSampleRate);
    std::printf("Format ID:           %10s\n", id);
    std::printf("Format Flags:        %10X\n", d.mFormatFlags);
    std::printf("Bytes per Packet:    %10d\n", int(d.mBytesPerPacket));
    std::printf("Frames per Packet:   %10d\n", int(d.mFramesPerPacket));
    std::printf("Bytes per Frame:     %10d\n", int(d.mBytesPerFrame));
    std::printf("Channels per Frame:  %10d\n", int(d.mChannelsPerFrame));
    std::printf("Bits per Channel:    %10d\n", int(d.mBitsPerChannel));
    std::printf("\n");
}
