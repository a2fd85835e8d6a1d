#pragma once
// A stand-in for the engine's file decoder: "files" registered by path whose
// sound is computed sample by sample and cut into packets like a real
// stream; a seek resumes at the packet that holds the time. Installed for a
// test's scope; the decoder cache is emptied around it.

#include "Core/Audio/VEAudioFileDecoder.h"
#include "Core/Audio/VEAudioSourceDecoderCache.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace audiotest {

struct ToneFile {
    int rate = 48000;
    int channels = 2;
    int64_t frames = 48000;
    int packetFrames = 1024;
    // The file's sample at (frame, channel), in its own format.
    std::function<int16_t(int64_t frame, int channel)> sample;
    // Time spent decoding each packet (to stand for a slow decoder).
    std::chrono::microseconds decodeDelay{0};
    // Media time of the first packet (a sound that starts late in its file).
    double start = 0;
};

class ToneFiles {
public:
    ToneFiles()
    {
        VEAudioSourceDecoderCache::defaultCache().clearAllDecoder();
        m_previous = VEAudioFileDecoder::setMaker([state = m_state] { return std::make_unique<Decoder>(state); });
    }
    ~ToneFiles()
    {
        VEAudioSourceDecoderCache::defaultCache().clearAllDecoder();
        VEAudioFileDecoder::setMaker(m_previous);
    }
    void add(const QString& path, ToneFile file)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->files[path] = std::move(file);
    }
    int opened() const { return m_state->opens.load(); }
    // Holds every open back until the promise is kept (or dropped): a
    // decoder that is late to load.
    std::promise<void> holdOpens()
    {
        std::promise<void> hold;
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->openGate = hold.get_future().share();
        return hold;
    }
    int seeks() const { return m_state->seeks.load(); }

private:
    struct State {
        std::mutex mutex;
        std::map<QString, ToneFile> files;
        std::atomic<int> opens{0};
        std::atomic<int> seeks{0};
        std::shared_future<void> openGate;
    };

    class Decoder final : public VEAudioFileDecoder {
    public:
        explicit Decoder(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        bool probe(const QString& path, Facts& facts) override
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            const auto it = m_state->files.find(path);
            if (it == m_state->files.end())
                return false;
            facts.audioCodec = it->second.channels > 0 ? 86018 : 0;
            facts.sampleRate = it->second.rate;
            facts.channels = it->second.channels;
            return true;
        }
        bool open(const QString& path, int32_t channels, int32_t sampleRate) override
        {
            std::shared_future<void> gate;
            {
                std::lock_guard<std::mutex> lock(m_state->mutex);
                gate = m_state->openGate;
            }
            if (gate.valid())
                gate.wait();
            std::lock_guard<std::mutex> lock(m_state->mutex);
            const auto it = m_state->files.find(path);
            if (it == m_state->files.end())
                return false;
            m_file = it->second;
            m_channels = channels;
            m_rate = sampleRate;
            m_next = 0;
            ++m_state->opens;
            return true;
        }
        bool audioAbsent() const override { return m_file.channels <= 0; }
        bool readAudio(std::vector<VEAudioFilePacket>& packets) override
        {
            // Packets are cut at the output rate: packetFrames of the file's rate, scaled.
            const int64_t step = std::max<int64_t>(1, int64_t(m_file.packetFrames) * m_rate / m_file.rate);
            const int64_t total = m_file.frames * m_rate / m_file.rate;
            if (m_file.channels <= 0 || m_next * step >= total)
                return false;
            if (m_file.decodeDelay.count() > 0)
                std::this_thread::sleep_for(m_file.decodeDelay);
            VEAudioFilePacket packet;
            const int64_t first = m_next * step;
            packet.frames = std::min(step, total - first);
            packet.samples.resize(size_t(packet.frames * m_channels));
            for (int64_t f = 0; f < packet.frames; ++f) {
                const int64_t source = (first + f) * m_file.rate / m_rate;
                for (int c = 0; c < m_channels; ++c)
                    packet.samples[size_t(f * m_channels + c)] = m_file.sample(source, c % m_file.channels);
            }
            packet.timestamp = m_file.start + double(first) / m_rate;
            packet.duration = double(packet.frames) / m_rate;
            packets.push_back(std::move(packet));
            ++m_next;
            return true;
        }
        void seekAudio(double seconds) override
        {
            ++m_state->seeks;
            const int64_t step = std::max<int64_t>(1, int64_t(m_file.packetFrames) * m_rate / m_file.rate);
            m_next = int64_t(std::floor(std::max(seconds - m_file.start, 0.0) * m_rate / double(step) + 1e-9));
        }
        void close() override {}

    private:
        std::shared_ptr<State> m_state;
        ToneFile m_file;
        int m_channels = 0;
        int m_rate = 0;
        int64_t m_next = 0;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
    VEAudioFileDecoder::Maker m_previous;
};

} // namespace audiotest
