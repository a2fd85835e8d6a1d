#include "AudioTestSignals.h"
#include "ToneFileDecoder.h"

#include "Core/Audio/VEAudioEQFilter.h"
#include "Core/Audio/VEAudioOutput.h"
#include "Core/Audio/VEAudioProjectRender.h"
#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using foundation::MediaTime;

namespace {

constexpr int kProjectRate = 48000;

int16_t sineAt(int64_t f, double freq, double amplitude)
{
    return int16_t(std::lrint(amplitude * 32767.0 * std::sin(2.0 * M_PI * freq * double(f) / kProjectRate)));
}

std::shared_ptr<VEAudioSource> place(const std::shared_ptr<VEProject>& project, const std::shared_ptr<VETrackItem>& track,
                                     const QString& path, double start, double duration)
{
    auto clip = std::make_shared<VEAudioSource>();
    clip->setProject(project);
    clip->setFilePath(path);
    clip->setStartTime(start);
    clip->setDuration(duration);
    clip->setTrackIndex(track->trackIndex());
    clip->keyFramesParameter()->setSpeedArray({});
    auto list = track->sources();
    list.push_back(clip);
    track->setSources(list);
    return clip;
}

std::shared_ptr<VEKeyFramesPoint> level(double time, double value)
{
    auto p = std::make_shared<VEKeyFramesPoint>();
    p->setTime(time);
    p->setValue(value);
    return p;
}

// Two audio tracks: P (440 Hz left, 660 Hz right) from 0.48 s to 2.48 s with
// a 0.4 s fade-in and a keyframed level, and Q (1 kHz) from 0 to 3 s through an
// equaliser preset.
struct TwoTracks {
    audiotest::ToneFiles files;
    std::shared_ptr<VEProject> project = VEProject::init();
    std::shared_ptr<VETrackItem> trackP = project->addTrackWithType(VETrackTypeAudio);
    std::shared_ptr<VETrackItem> trackQ = project->addTrackWithType(VETrackTypeAudio);
    std::shared_ptr<VEAudioSource> p, q;
    static constexpr int kPreset = 3;

    static int16_t pSample(int64_t f, int c) { return sineAt(f, c ? 660.0 : 440.0, 0.3); }
    static int16_t qSample(int64_t f, int) { return sineAt(f, 1000.0, 0.25); }

    TwoTracks()
    {
        files.add("/m/p.wav", {kProjectRate, 2, kProjectRate * 4, 1152, pSample, {}});
        files.add("/m/q.wav", {kProjectRate, 2, kProjectRate * 4, 1152, qSample, {}});
        p = place(project, trackP, "/m/p.wav", 0.48, 2.0);
        p->setAudioHeadTransitionEnabled(true);
        p->setAudioHeadTransitionDuration(0.4f);
        p->keyFramesParameter()->setAudioLevelArray({level(0.0, 0.9), level(1.5, 0.3)});
        q = place(project, trackQ, "/m/q.wav", 0.0, 3.0);
        q->audioRenderParameter()->setEnableEQFilter(true);
        q->audioRenderParameter()->setAudioPeakEffectType(kPreset);
    }

    // What the export mixer must deliver for `blocks` blocks of `block`
    // frames from `startFrame` (a fresh mixer: the equaliser starts there).
    std::vector<float> expected(int64_t startFrame, int64_t block, int blocks) const
    {
        VEAudioEQFilter eq;
        eq.setChannels(2);
        eq.setSampleRate(kProjectRate);
        std::vector<float> out(size_t(block * blocks * 2), 0.0f);
        const int64_t pStart = 23040; // 0.48 s
        for (int b = 0; b < blocks; ++b) {
            const int64_t first = startFrame + b * block;
            if (eq.shouldInitEqFilter())
                eq.initTenEqFilter();
            eq.setPeakEffectType(kPreset);
            // P's level is evaluated at each block's start in clip time.
            const double clipTime = double(first - pStart) / kProjectRate;
            const float gain = float(KeyValuesModel::fetchKeyValue(*p, KeyValuesModel::kAudioLevel, clipTime) *
                                     double(project->volume()));
            for (int64_t f = first; f < first + block; ++f) {
                for (int c = 0; c < 2; ++c) {
                    float pv = 0;
                    if (f >= pStart && f < pStart + 2 * kProjectRate)
                        pv = float(pSample(f - pStart, c)) * (1.0f / 32767.0f) * gain;
                    const float qv = eq.doTenBandProcess(float(qSample(f, c)) * (1.0f / 32767.0f), c);
                    out[size_t(((f - startFrame) * 2) + c)] = pv + qv;
                }
            }
        }
        return out;
    }
};

void expectClose(const std::vector<float>& got, const std::vector<float>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size());
    double worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (std::fabs(double(got[i]) - want[i]) > worst) {
            worst = std::fabs(double(got[i]) - want[i]);
            at = i;
        }
    EXPECT_LT(worst, 1e-5) << what << ": sample " << at << " frame " << at / 2;
}

} // namespace

TEST(AudioProjectRender, PlayerMixersRunAt44100AndExportMixersAtTheirRate)
{
    auto project = VEProject::init();
    EXPECT_EQ(VEAudioProjectRender::renderForProject(project, 48000, 2)->sampleRate(), 44100);
    EXPECT_EQ(VEAudioProjectRender::renderForProject(project, 48000, 2, false)->sampleRate(), 48000);
    EXPECT_EQ(VEAudioProjectRender::renderForProject(project, 0, 0, false)->channels(), 2);
}

TEST(AudioProjectRender, WithoutClipsReadsAreSilenceOfTheLengthAsked)
{
    auto project = VEProject::init();
    auto mixer = VEAudioProjectRender::renderForProject(project, 32000, 2, false);
    EXPECT_EQ(mixer->trackRenderCount(), 0);
    std::vector<float> floats(2000, 0.5f);
    EXPECT_EQ(mixer->readFloatSamples(floats.data(), 1000), 1000);
    EXPECT_TRUE(std::all_of(floats.begin(), floats.end(), [](float v) { return v == 0; }));
    EXPECT_EQ(mixer->currentTime().value, audio_frames_ticks(1000, 32000));
    std::vector<uint8_t> bytes(600, 0);
    EXPECT_EQ(mixer->readByteSamples(bytes.data(), 300), 300);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t v) { return v == 127; }));
    const QByteArray data = mixer->nextDataForSampleFrames(10, VEAudioDataTypeShort);
    EXPECT_EQ(data, QByteArray(40, '\0'));

    // A time-range read ends at the range's end whatever the frame count.
    const VEAudioTimeRange range{audio_time_with_seconds(2.5), audio_time_with_seconds(0.75)};
    mixer->readFloatSamples(floats.data(), 10, range);
    EXPECT_EQ(MediaTime::compare(mixer->currentTime(), range.end()), 0);
}

TEST(AudioProjectRender, AnUnconfiguredMixerRefusesReads)
{
    auto mixer = VEAudioProjectRender::render();
    std::vector<float> floats(20, 0.5f);
    EXPECT_EQ(mixer->readFloatSamples(floats.data(), 10), 0);
    EXPECT_EQ(floats[0], 0.5f);
    EXPECT_FALSE(mixer->currentTime().isValid());
    EXPECT_TRUE(mixer->nextDataForSampleFrames(10, VEAudioDataTypeFloat).isEmpty());
}

TEST(AudioProjectRender, PreviewRepeatsWithinTenMillisecondsCallTheHandler)
{
    auto mixer = VEAudioProjectRender::renderForProject(VEProject::init(), 0, 0, false);
    int calls = 0;
    mixer->previewForTime(3.000, [&](bool done) { calls += done; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(mixer->isPreviewing(), 1.0f);
    mixer->previewForTime(3.005, [&](bool done) { calls += done; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(mixer->isPreviewing(), 0.0f);
    EXPECT_FLOAT_EQ(mixer->lastPreviewTime(), 3.005f);
}

TEST(AudioProjectRender, TwoTracksWithFadesLevelAndEqualiserMixThroughTheFloatReads)
{
    TwoTracks fx;
    // 40 ms blocks: P starts on a block's edge, and the level is evaluated at
    // block starts that never sit on a keyframe's rounding edge.
    const int64_t block = 1920;
    const int blocks = 50; // 0 .. 2 s: P's fade, its level ramp and Q throughout

    // Next blocks from the start.
    auto mixer = VEAudioProjectRender::renderForProject(fx.project, kProjectRate, 2, false);
    ASSERT_EQ(mixer->trackRenderCount(), 2);
    std::vector<float> got(size_t(block * blocks * 2));
    for (int b = 0; b < blocks; ++b)
        ASSERT_EQ(mixer->readFloatSamples(got.data() + b * block * 2, block), block);
    expectClose(got, fx.expected(0, block, blocks), "next blocks");
    EXPECT_EQ(mixer->trackGains(), std::vector<float>({1.0f, 1.0f}));

    // From a time, in a fresh mixer (its equaliser starts there).
    auto from = VEAudioProjectRender::renderForProject(fx.project, kProjectRate, 2, false);
    std::vector<float> part(size_t(block * 10 * 2));
    ASSERT_EQ(from->readFloatSamples(part.data(), block, audio_time_with_seconds(1.2)), block);
    for (int b = 1; b < 10; ++b)
        from->readFloatSamples(part.data() + b * block * 2, block);
    expectClose(part, fx.expected(57600, block, 10), "from a time");

    // Time ranges at speed 1 give the same blocks.
    auto ranged = VEAudioProjectRender::renderForProject(fx.project, kProjectRate, 2, false);
    for (int b = 0; b < blocks; ++b) {
        const VEAudioTimeRange range{time_make(audio_frames_ticks(b * block, kProjectRate)),
                                     time_make(audio_frames_ticks(block, kProjectRate))};
        ASSERT_EQ(ranged->readFloatSamples(got.data() + b * block * 2, block, range), block);
    }
    expectClose(got, fx.expected(0, block, blocks), "time ranges");
}

TEST(AudioProjectRender, ARequestLargerThanTheScratchIsServedInParts)
{
    TwoTracks fx;
    const int64_t frames = int64_t(2.5 * kProjectRate); // more than the one second of scratch
    auto whole = VEAudioProjectRender::renderForProject(fx.project, kProjectRate, 2, false);
    std::vector<float> one(size_t(frames * 2));
    ASSERT_EQ(whole->readFloatSamples(one.data(), frames), frames);

    auto pieces = VEAudioProjectRender::renderForProject(fx.project, kProjectRate, 2, false);
    std::vector<float> many(size_t(frames * 2));
    for (int64_t done = 0; done < frames; done += kProjectRate)
        pieces->readFloatSamples(many.data() + done * 2, std::min<int64_t>(kProjectRate, frames - done));
    EXPECT_EQ(one, many);
    EXPECT_EQ(MediaTime::compare(whole->currentTime(), pieces->currentTime()), 0);
}

TEST(AudioProjectRender, UpdateRebuildsTheTracksWhereTheMixerStands)
{
    TwoTracks fx;
    auto mixer = VEAudioProjectRender::renderForProject(fx.project, kProjectRate, 2, false);
    std::vector<float> block(2 * 4800);
    mixer->readFloatSamples(block.data(), 4800, audio_time_with_seconds(0.75));
    mixer->update();
    ASSERT_EQ(mixer->trackRenderCount(), 2);
    for (const MediaTime& t : mixer->trackTimes())
        EXPECT_EQ(MediaTime::compare(t, mixer->currentTime()), 0);
    EXPECT_EQ(mixer->trackGains(), std::vector<float>({1.0f, 1.0f}));
}

namespace {

// Holds the project's edit lock on a thread of its own, as an edit does,
// until released; `edit` runs under it first.
class EditHold {
public:
    EditHold(const std::shared_ptr<VEProject>& project, std::function<void()> edit = {})
        : m_thread([this, project, edit] {
              const VEProject::EditLock hold(*project);
              if (edit)
                  edit();
              std::unique_lock<std::mutex> lock(m_mutex);
              m_held = true;
              m_changed.notify_all();
              m_changed.wait(lock, [this] { return m_released; });
          })
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    ~EditHold() { release(); }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
    std::thread m_thread;
};

} // namespace

TEST(AudioProjectRender, AScheduledUpdateIsTakenUpWhereTheMixerStandsOnceBuilt)
{
    TwoTracks fx;
    auto mixer = VEAudioProjectRender::renderForProject(fx.project, kProjectRate, 2, false);
    std::vector<float> block(2 * 4800);
    mixer->readFloatSamples(block.data(), 4800, audio_time_with_seconds(0.75));
    {
        // While the edit holds the project the worker cannot read it: the mixer keeps its list.
        EditHold edit(fx.project, [&] { fx.trackQ->setSources({}); });
        mixer->scheduleUpdate();
        EXPECT_EQ(mixer->trackRenderCount(), 2);
    }
    // The sound goes on meanwhile.
    mixer->readFloatSamples(block.data(), 4800);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return mixer->trackRenderCount() == 1; }));
    EXPECT_NEAR(time_seconds(mixer->currentTime()), 0.95, 1e-9);
    for (const MediaTime& t : mixer->trackTimes())
        EXPECT_EQ(MediaTime::compare(t, mixer->currentTime()), 0);
    // Only P is left, read on from 0.95 s (inside its fade-in): as a fresh mixer reads it there.
    auto fresh = VEAudioProjectRender::renderForProject(fx.project, kProjectRate, 2, false);
    std::vector<float> expected(block.size());
    fresh->readFloatSamples(expected.data(), 4800, audio_time_with_seconds(0.95));
    mixer->readFloatSamples(block.data(), 4800);
    EXPECT_EQ(block, expected);

    // A new project supersedes a list still being built for the old one.
    {
        EditHold edit(fx.project);
        mixer->scheduleUpdate();
        mixer->setProject(VEProject::init());
        EXPECT_EQ(mixer->trackRenderCount(), 0);
    }
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(mixer->trackRenderCount(), 0);
}

namespace {

// The player's side of the pull (rate 1): the mixer fills the device's frames.
class MixerDelegate : public FillDataOutputDelegate {
public:
    explicit MixerDelegate(VEAudioProjectRender& mixer) : m_mixer(mixer) {}
    uint32_t fillFloatAudioData(float* buffer, uint32_t numFrames, int numChannels) override
    {
        m_mixer.readFloatSamples(buffer, numFrames, numChannels, m_mixer.sampleRate());
        frames += numFrames;
        return numFrames;
    }
    std::atomic<uint64_t> frames{0};

private:
    VEAudioProjectRender& m_mixer;
};

} // namespace

namespace {

// Plays the two-track project through the default device for 0.6 s and
// checks the pull kept pace and the mix was heard (`record` reads the sink's
// monitor meanwhile, which also paces the test with the server's clock).
void playTwoTracks(bool expectSilent, const std::function<void()>& record = {})
{
    TwoTracks fx;
    auto mixer = VEAudioProjectRender::renderForProject(fx.project, 48000, 2);
    ASSERT_EQ(mixer->sampleRate(), 44100);
    auto delegate = std::make_shared<MixerDelegate>(*mixer);
    std::atomic<int> loud{0};
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        QString(kDBDataNotification), [&](const foundation::Notification& n) {
            if (n.userInfo.value("dbvalue").toDouble() > -30)
                ++loud;
        });
    {
        VEAudioOutput output(mixer->channels(), mixer->sampleRate(), 2, 4, delegate);
        // The clock starts before the stream does, so its first pulls are inside the time measured.
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_TRUE(output.play()) << output.error().toStdString();
        EXPECT_EQ(output.isSilentDevice(), expectSilent);
        if (record)
            record();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        output.stop();
        const double pulled = double(delegate->frames.load());
        // A server may fill its buffer ahead; the silent device never runs ahead.
        EXPECT_LE(pulled, elapsed * 44100 + (expectSilent ? 4096 : 44100));
        EXPECT_GE(pulled, 0.5 * 0.6 * 44100);
        EXPECT_NEAR(time_seconds(mixer->currentTime()), pulled / 44100, 1e-3);
    }
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    // Once the decoders have caught up the mix is heard (Q plays from the start).
    EXPECT_GT(loud.load(), 0);
}

} // namespace

TEST(AudioProjectRender, PlaysThroughTheSilentDeviceInRealTime)
{
    unsetenv("PULSE_SERVER");
    playTwoTracks(true);
}

TEST(AudioProjectRender, PlaysThroughARunningSoundServer)
{
    testsupport::PulseTestServer server;
    if (!server.ready())
        GTEST_SKIP() << "no sound server could be started: " << server.reason();
    pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 44100, 2};
    int err = 0;
    pa_simple* recorder = pa_simple_new(nullptr, "test", PA_STREAM_RECORD, "tavlo_test.monitor", "monitor", &spec,
                                        nullptr, nullptr, &err);
    ASSERT_TRUE(recorder) << pa_strerror(err);
    std::vector<float> captured(size_t(0.6 * 44100) * 2);
    playTwoTracks(false, [&] {
        EXPECT_EQ(pa_simple_read(recorder, captured.data(), captured.size() * sizeof(float), &err), 0)
            << pa_strerror(err);
    });
    pa_simple_free(recorder);
    // The mix reached the sink.
    EXPECT_GT(audiotest::rms(captured, 2, 0, int64_t(captured.size() / 4), int64_t(captured.size() / 2)), 0.05);
}
