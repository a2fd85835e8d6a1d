/*
 * Wraps one output stream that pulls sound by calling render on the device's thread. The stream is
 * opened at the first start, survives a stop, and is dropped for good by finished, which the
 * destructor also runs. The owner's block and the device thread meet only at the atomic m_block.
 */
#include "recorders/devices/AudioUnitPlayer.h"

#include <cstring>

AudioUnitPlayer::AudioUnitPlayer(double sampleRate, uint32_t channels, uint32_t bitsPerChannel,
                                 uint32_t packetsPerBuffer)
    : m_packetsPerBuffer(packetsPerBuffer)
{
    m_audioFormat.mSampleRate = sampleRate;
    m_audioFormat.mFormatID = kFormatLinearPCM;
    m_audioFormat.mFormatFlags = kSignedIntegerPacked;
    // With one frame per packet, packet and frame sizes are equal: 2 channels of 16 bits give 4
    // bytes.
    m_audioFormat.mBytesPerPacket = channels * bitsPerChannel / 8;
    m_audioFormat.mFramesPerPacket = 1;
    m_audioFormat.mBytesPerFrame = m_audioFormat.mBytesPerPacket;
    m_audioFormat.mChannelsPerFrame = channels;
    m_audioFormat.mBitsPerChannel = bitsPerChannel;
}

std::unique_ptr<AudioUnitPlayer> AudioUnitPlayer::withSecondsPerBuffer(double sampleRate, uint32_t channels,
                                                                        uint32_t bitsPerChannel, double secondsPerBuffer)
{
    return std::make_unique<AudioUnitPlayer>(sampleRate, channels, bitsPerChannel,
                                             uint32_t(secondsPerBuffer * sampleRate));
}

AudioUnitPlayer::~AudioUnitPlayer()
{
    finished();
}

void AudioUnitPlayer::setBlock(Block block)
{
    // An empty function is stored as null, which render treats as silence.
    m_block.store(block ? std::make_shared<const Block>(std::move(block)) : nullptr);
}

int32_t AudioUnitPlayer::render(void* data, uint32_t frames)
{
    AudioBufferList list;
    list.mNumberBuffers = 1;
    list.mBuffers[0].mNumberChannels = m_audioFormat.mChannelsPerFrame;
    list.mBuffers[0].mDataByteSize = frames * m_audioFormat.mBytesPerFrame;
    list.mBuffers[0].mData = data;
    for (uint32_t i = 0; i < list.mNumberBuffers; ++i)
        std::memset(list.mBuffers[i].mData, 0, list.mBuffers[i].mDataByteSize);
    // This local reference keeps the block alive through the call, even if setBlock replaces it
    // meanwhile.
    const std::shared_ptr<const Block> block = m_block.load();
    const double timeStamp = m_framesRendered;
    m_framesRendered += frames;
    if (!block || !*block)
        return 0;
    uint32_t flags = 0;
    return (*block)(this, &flags, &timeStamp, 0, frames, &list);
}

bool AudioUnitPlayer::start()
{
    if (m_finished)
        return false;
    if (!m_audioUnit) {
        audio::StreamFormat format;
        format.sampleRate = int(m_audioFormat.mSampleRate);
        format.channels = int(m_audioFormat.mChannelsPerFrame);
        switch (m_audioFormat.mBitsPerChannel) {
        case 16: format.format = audio::SampleFormat::Int16; break;
        case 24: format.format = audio::SampleFormat::Int24; break;
        case 32: format.format = audio::SampleFormat::Int32; break;
        default: return false;
        }
        // The callback holds a raw this, so the stream must not outlive the player; the status
        // render returns is dropped here.
        m_audioUnit = audio::AudioOutputStream::open(format, [this](void* buffer, uint32_t frames) {
            render(buffer, frames);
        });
        if (!m_audioUnit)
            return false;
    }
    return m_audioUnit->start();
}

bool AudioUnitPlayer::stop()
{
    if (!m_audioUnit)
        return false;
    // The stream stays open, so a later start reuses it.
    m_audioUnit->stop();
    return true;
}

void AudioUnitPlayer::finished()
{
    // Repeated calls are harmless: the stream is then null and m_finished makes start refuse.
    if (m_audioUnit)
        m_audioUnit->stop();
    m_audioUnit.reset();
    m_finished = true;
}
