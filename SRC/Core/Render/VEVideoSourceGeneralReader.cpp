/*
 * Hands out the decoded video or audio sample that covers a requested time, reading forward
 * through one file. Both public copy calls go through copyForTime, which decodes onwards for
 * nearby later times and opens the file again for the rest. The current sample, the time it ends
 * and the kind held are shared state, guarded there by a semaphore of count one.
 */
#include "Core/Render/VEVideoSourceGeneralReader.h"

#include "platform/foundation/DispatchSemaphore.h"
#include "platform/media/AssetReader.h"

#include <algorithm>

VEVideoSourceGeneralReader::VEVideoSourceGeneralReader()
    : m_dataAccess(std::make_shared<foundation::DispatchSemaphore>(1))
{
}

VEVideoSourceGeneralReader::~VEVideoSourceGeneralReader() = default;

std::shared_ptr<VEVideoSourceGeneralReader> VEVideoSourceGeneralReader::generalReaderWithFilePath(const QString& path)
{
    std::shared_ptr<VEVideoSourceGeneralReader> reader(new VEVideoSourceGeneralReader());
    reader->setFilePath(path);
    return reader->m_didFinishedInit ? reader : nullptr;
}

void VEVideoSourceGeneralReader::setFilePath(const QString& path)
{
    m_filePath = path;
    resetReaderFromTime(0);
}

bool VEVideoSourceGeneralReader::resetReaderFromTime(double)
{
    media::AssetReaderSettings settings;
    settings.audioSampleRate = 44100;
    settings.audioChannels = 2;
    m_reader = media::AssetReader::open(m_filePath, settings);
    m_sampleBuffer.reset();
    m_nextSampleBuffer.reset();
    // An audio track is required: without one the factory returns null, even if the file holds
    // pictures.
    m_didFinishedInit = m_reader && m_reader->hasAudioTrack();
    if (m_didFinishedInit)
        decodeNextAudioFrame();
    else
        updateTimes();
    return m_didFinishedInit;
}

void VEVideoSourceGeneralReader::updateTimes()
{
    m_currentTime = m_sampleBuffer ? m_sampleBuffer->presentationTime : 0;
    // With no following sample the end is put at 36000 s, so the last picture stays current
    // instead of being decoded past.
    m_presentEndDuration = m_nextSampleBuffer ? m_nextSampleBuffer->presentationTime : 36000;
}

// Keeps one picture of lookahead, since a picture lasts until the next one's presentation time.
void VEVideoSourceGeneralReader::decodeNextFrame()
{
    auto sample = m_reader ? m_reader->copyNextVideoSample() : nullptr;
    m_sampleBuffer = m_nextSampleBuffer;
    m_nextSampleBuffer = sample;
    if (!m_sampleBuffer && m_nextSampleBuffer) {
        // The first picture: it is both the current one and, until the next arrives, the following.
        m_sampleBuffer = m_nextSampleBuffer;
        m_nextSampleBuffer = m_reader->copyNextVideoSample();
    }
    updateTimes();
}

void VEVideoSourceGeneralReader::decodeNextAudioFrame()
{
    auto sample = m_reader ? m_reader->copyNextAudioSample() : nullptr;
    m_sampleBuffer = sample;
    m_nextSampleBuffer = sample;
    updateTimes();
    // Audio has no lookahead; the end comes from the sample itself, so one at 2.0 s lasting 0.5 s
    // ends at 2.5 s.
    if (sample)
        m_presentEndDuration = sample->presentationTime + sample->duration;
}

media::SampleBufferPtr VEVideoSourceGeneralReader::copyNextPixelBufferForTime(double seconds)
{
    return copyForTime(seconds, true);
}

media::SampleBufferPtr VEVideoSourceGeneralReader::copyNextAudioBufferForTime(double seconds)
{
    return copyForTime(seconds, false);
}

media::SampleBufferPtr VEVideoSourceGeneralReader::copyForTime(double seconds, bool video)
{
    m_dataAccess->wait();
    const auto m = static_cast<int64_t>(seconds * 1000);
    const auto c = static_cast<int64_t>(m_currentTime * 1000);
    // Times compare in whole milliseconds. With the current sample at 2.0 s, requests from 2.000
    // to 7.000 s read forward, while 1.999 or 7.001 s, or a change between video and audio,
    // reopens the file.
    if (video != m_holdsVideo || m < c || m > static_cast<int64_t>((m_currentTime + 5) * 1000)) {
        resetReaderFromTime(std::max(0.01, seconds) - 0.01);
        if (video && m_reader) {
            // Opening has just loaded an audio sample, which must go before pictures are decoded.
            m_sampleBuffer.reset();
            m_nextSampleBuffer.reset();
            decodeNextFrame();
        }
        m_holdsVideo = video;
    }
    // Ends at the sample covering the time, or with null once the samples run out.
    while (m_sampleBuffer && m > static_cast<int64_t>(m_presentEndDuration * 1000)) {
        if (video)
            decodeNextFrame();
        else
            decodeNextAudioFrame();
    }
    // Taken before the signal, after which another caller may replace the current sample.
    auto sample = m_sampleBuffer;
    m_dataAccess->signal();
    return sample;
}
