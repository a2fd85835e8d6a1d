/*
 * Runs each channel of an interleaved block through its own suppressor, in place. Samples gather
 * in a channel's pending frame while the previous frame's result is handed out, so block length
 * and frame length need not match. Suppressors are made on first use and then kept, with their
 * fill position, from call to call.
 */
#include "Core/Audio/VEAudioDenoiseFilter.h"

#include "Core/Audio/noise_suppression.h"

#include <algorithm>
#include <cmath>

VEAudioDenoiseFilter::VEAudioDenoiseFilter() = default;

VEAudioDenoiseFilter::~VEAudioDenoiseFilter()
{
    for (Channel& c : m_channelsState)
        denoise_free(c.handle);
}

bool VEAudioDenoiseFilter::prepare(int channel, int64_t frames)
{
    Channel& c = m_channelsState[size_t(channel)];
    if (c.handle)
        return true;
    // Channel 0 picks the length from the block; later channels copy it, so all frames are equally
    // long.
    const int length = channel == 0 || !m_channelsState[0].handle ? denoise_frame_length(frames)
                                                                 : denoise_frame_length_of(m_channelsState[0].handle);
    NsHandleT* handle = denoise_create();
    if (denoise_init(handle, m_sampleRate, length) != 0) {
        denoise_free(handle);
        return false;
    }
    // The handle is stored only after a successful init, so a refused rate is tried again on the
    // next call.
    c.handle = handle;
    c.pending.assign(size_t(length), 0.0f);
    // The first frame's worth of output is silence: the delay of one frame.
    c.processed.assign(size_t(length), 0.0f);
    c.filled = 0;
    return true;
}

bool VEAudioDenoiseFilter::webrtcDenoiseProcessWithAudioBuffer(int16_t* buffer, uint64_t bufferSize, int strength,
                                                               int channels)
{
    if (!buffer || channels <= 0)
        return false;
    if (strength < 0 || strength > 3)
        return false;
    // Division drops an incomplete last frame: 1025 samples in stereo give 512 frames, and the odd
    // sample stays as it was.
    const int64_t frames = int64_t(bufferSize / uint64_t(channels));
    if (frames <= 0)
        return true;
    const int used = std::min(channels, kMaxChannels);
    // Every suppressor is made before a sample is written, which is what keeps the block unchanged
    // on failure.
    for (int c = 0; c < used; ++c) {
        if (!prepare(c, frames))
            return false;
        denoise_set_policy(m_channelsState[size_t(c)].handle, strength);
    }
    for (int c = 0; c < used; ++c) {
        Channel& ch = m_channelsState[size_t(c)];
        const int L = denoise_frame_length_of(ch.handle);
        float* pending = ch.pending.data();
        float* processed = ch.processed.data();
        int16_t* p = buffer + c;
        for (int64_t f = 0; f < frames; ++f, p += channels) {
            // The input must be saved before its slot is overwritten. With L at 160, what goes in
            // at index 5 comes out 160 frames later.
            pending[ch.filled] = float(*p);
            *p = static_cast<int16_t>(std::lrint(processed[ch.filled]));
            if (++ch.filled == L) {
                denoise_analyze(ch.handle, pending);
                const float* in[1] = {pending};
                float* out[1] = {processed};
                denoise_process(ch.handle, in, 1, out);
                ch.filled = 0;
            }
        }
    }
    return true;
}

int VEAudioDenoiseFilter::latency() const
{
    const NsHandleT* h = m_channelsState[0].handle;
    return h ? denoise_analysis_length_of(h) : 0;
}

void VEAudioDenoiseFilter::clear()
{
    // The suppressors themselves are kept, and the next frame's worth of output is silent again.
    for (Channel& c : m_channelsState) {
        std::fill(c.pending.begin(), c.pending.end(), 0.0f);
        std::fill(c.processed.begin(), c.processed.end(), 0.0f);
        c.filled = 0;
    }
}
