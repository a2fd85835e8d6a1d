#pragma once
// What a private sound server's null sink plays (its monitor, "tavlo_test.monitor"
// of support/PulseTestServer.h), mixed to one channel, and how much of it is a tone.

#include "platform/audio/AudioCaptureStream.h"
#include "support/ToneShare.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

class SinkListener {
public:
    // Listens from now on; false when the sink cannot be listened to.
    bool start()
    {
        m_stream = audio::AudioCaptureStream::open(QStringLiteral("tavlo_test.monitor"), 44100, 2,
                                                   [this](const float* samples, uint32_t frames) {
                                                       std::lock_guard guard(m_lock);
                                                       for (uint32_t i = 0; i < frames; ++i)
                                                           m_heard.push_back((samples[2 * i] + samples[2 * i + 1]) / 2);
                                                   });
        return m_stream != nullptr;
    }
    ~SinkListener() { stop(); }
    void stop()
    {
        if (m_stream)
            m_stream->close();
    }

    // The share of the blocks of 2048 samples (46 ms) heard in the last `seconds`
    // (all heard, for 0) that are the tone: a block of silence, or one that the
    // tone's stops and skips cut, is not.
    double toneShare(double frequency, double seconds = 0)
    {
        std::lock_guard guard(m_lock);
        const size_t block = 2048;
        const size_t wanted = seconds > 0 ? size_t(seconds * 44100) / block : m_heard.size() / block;
        if (wanted == 0 || m_heard.size() < wanted * block)
            return 0;
        size_t tone = 0;
        for (size_t b = 0; b < wanted; ++b) {
            const auto from = m_heard.end() - std::ptrdiff_t((wanted - b) * block);
            const std::vector<float> samples(from, from + std::ptrdiff_t(block));
            tone += testsupport::toneShare(samples, frequency, 44100) > 0.8;
        }
        return double(tone) / double(wanted);
    }

private:
    std::unique_ptr<audio::AudioCaptureStream> m_stream;
    std::mutex m_lock;
    std::vector<float> m_heard;
};

} // namespace testsupport
