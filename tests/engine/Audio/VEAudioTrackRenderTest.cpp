/*
 * Checks how a track render joins the clips of one audio track into a continuous stream, and how a
 * source render reads a single clip. TrackFixture supplies a project, one audio track and three
 * generated files; the tests lay clips with add() and then take a render from sequencer(). Reads
 * advance the render's own time, so what a read delivers depends on the seeks and reads before it.
 * The constant files show which clip is heard, the ramp file shows which frame.
 */
#include "ToneFileDecoder.h"

#include "Core/Audio/VEAudioSampleMix.h"
#include "Core/Audio/VEAudioSourceRender.h"
#include "Core/Audio/VEAudioTrackRender.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include <gtest/gtest.h>

using foundation::MediaTime;

namespace {

constexpr int kRate = 48000;

// Puts frame and channel into the sample value, so a read from a wrong position or channel shows.
// Values run from -14000 to 14000 and repeat after 28001 frames; frame 12000 of channel 0 gives
// 60000 % 28001 - 14000 = -10002.
int16_t trackRamp(int64_t f, int c)
{
    return int16_t((f * 5 + c * 3001) % 28001 - 14000);
}

// A project with one audio track; clips are laid on it by hand (overlaps allowed).
struct TrackFixture {
    audiotest::ToneFiles files;
    std::shared_ptr<VEProject> project = VEProject::init();
    std::shared_ptr<VETrackItem> track = project->addTrackWithType(VETrackTypeAudio);
    std::vector<std::shared_ptr<VESource>> clips;

    TrackFixture()
    {
        files.add("/m/A.wav", {kRate, 2, kRate * 6, 1000, [](int64_t, int) -> int16_t { return 1000; }, {}});
        files.add("/m/B.wav", {kRate, 2, kRate * 6, 1000, [](int64_t, int) -> int16_t { return -2000; }, {}});
        files.add("/m/R.wav", {kRate, 2, kRate * 6, 1000, trackRamp, {}});
    }
    // Hands the track the whole clip list again on each call, ordered by start time; the stable
    // sort keeps clips with equal starts in the order they were added.
    template <class Clip = VEAudioSource>
    std::shared_ptr<Clip> add(const QString& path, double start, double duration)
    {
        auto clip = std::make_shared<Clip>();
        clip->setProject(project);
        clip->setFilePath(path);
        clip->setStartTime(start);
        clip->setDuration(duration);
        clip->setTrackIndex(track->trackIndex());
        clips.push_back(clip);
        std::stable_sort(clips.begin(), clips.end(),
                         [](const auto& a, const auto& b) { return a->startTime() < b->startTime(); });
        track->setSources(clips);
        return clip;
    }
    std::shared_ptr<VEAudioTrackRender> sequencer(bool smooth = false)
    {
        return VEAudioTrackRender::renderForProject(project, track->trackIndex(), kRate, 2, smooth);
    }
};

// Expected value of a 16-bit file sample in form T. Bytes go by way of float, so 1000 becomes 1000
// / 32767 before it is turned into a byte.
template <class T>
T converted(int16_t v)
{
    if constexpr (std::is_same_v<T, float>)
        return float(v) * (1.0f / 32767.0f);
    else if constexpr (std::is_same_v<T, uint8_t>)
        return float_to_byte_sample(short_sample_to_float(v));
    else
        return v;
}

// n counts frames, so for stereo b needs room for 2 * n samples.
template <class T>
int64_t readBlock(VEAudioTrackRender& s, T* b, int64_t n)
{
    if constexpr (std::is_same_v<T, float>)
        return s.readFloatSamples(b, n);
    else if constexpr (std::is_same_v<T, uint8_t>)
        return s.readByteSamples(b, n);
    else
        return s.readShortSamples(b, n);
}

// A failing ASSERT leaves only this helper, so the caller still runs the other sample forms.
template <class T>
void expectSplice()
{
    TrackFixture fx;
    auto a = fx.add("/m/A.wav", 0, 2);
    auto b = fx.add("/m/B.wav", 2, 2);
    auto seq = fx.sequencer();
    const MediaTime t0 = audio_time_with_seconds(1.995);
    seq->seekToTime(t0);
    EXPECT_EQ(seq->currentSource(), a);
    EXPECT_EQ(seq->nextSource(), b);

    // The byte form rests at 127 rather than 0. The block has to start silent because a read does
    // not clear it first.
    const T silence = std::is_same_v<T, uint8_t> ? T(127) : T(0);
    std::vector<T> block(2000, silence);
    ASSERT_EQ(readBlock(*seq, block.data(), 1000), 1000);
    // Frames of A before the splice: 0.005 s * 48000 = 240, or 239 when the time difference falls
    // just short and the cast truncates.
    const auto u = int64_t(kRate * time_seconds(audio_time_with_seconds(2) - t0));
    EXPECT_TRUE(u == 239 || u == 240) << u;
    for (int64_t f = 0; f < 1000; ++f)
        ASSERT_EQ(block[size_t(f * 2 + 1)], converted<T>(f < u ? 1000 : -2000)) << f;
    // 1000 frames last 1/48 s; the time moves by the whole block although two clips filled it.
    EXPECT_EQ(seq->currentTime().value - t0.value, 44739242);
    EXPECT_EQ(seq->currentSource(), b);
    EXPECT_EQ(seq->preSource(), a);
    EXPECT_EQ(seq->nextSource(), nullptr);
}

} // namespace

TEST(AudioTrackRender, TheNextClipContinuesWhereItBeginsInEverySampleForm)
{
    expectSplice<float>();
    expectSplice<int16_t>();
    expectSplice<uint8_t>();
}

TEST(AudioTrackRender, ChoosesThePreviousCurrentAndNextClip)
{
    enum Kind { Plain, Muted, Hidden, Separated };
    struct Case {
        Kind middle;
        double time;
        int pre, cur, next; // index into {A, M, C}, -1 none
    };
    // The clips cover 0 to 1, 1 to 2 and 3 to 4 s. A middle clip that is muted, hidden or
    // separated leaves the current slot empty, with A still the previous one. At 2.0 the middle
    // clip has already become the previous one, so a clip's end time no longer belongs to it.
    for (const Case& c : {Case{Plain, 1.5, 0, 1, 2}, Case{Muted, 1.5, 0, -1, 2}, Case{Hidden, 1.5, 0, -1, 2},
                          Case{Separated, 1.5, 0, -1, 2}, Case{Plain, 2.0, 1, -1, 2}, Case{Plain, 0.5, -1, 0, 1}}) {
        TrackFixture fx;
        auto a = fx.add("/m/A.wav", 0, 1);
        std::shared_ptr<VESource> m;
        if (c.middle == Separated) {
            auto v = fx.add<VEVideoSource>("/m/B.wav", 1, 1);
            v->setIsSeparateAudio(true);
            m = v;
        } else {
            auto clip = fx.add("/m/B.wav", 1, 1);
            if (c.middle == Muted)
                clip->audioRenderParameter()->setMute(true);
            if (c.middle == Hidden)
                clip->setHidden(true);
            m = clip;
        }
        auto last = fx.add("/m/A.wav", 3, 1);
        const std::shared_ptr<VESource> all[] = {a, m, last};
        auto seq = fx.sequencer();
        seq->seekToTime(audio_time_with_seconds(c.time));
        auto pick = [&](int i) { return i < 0 ? nullptr : all[i]; };
        EXPECT_EQ(seq->preSource(), pick(c.pre)) << c.middle << " " << c.time;
        EXPECT_EQ(seq->currentSource(), pick(c.cur)) << c.middle << " " << c.time;
        EXPECT_EQ(seq->nextSource(), pick(c.next)) << c.middle << " " << c.time;
        EXPECT_EQ(seq->curRender() != nullptr, c.cur >= 0);
    }
    // Of overlapping clips the later one plays and the earlier takes no slot.
    TrackFixture fx;
    auto a = fx.add("/m/A.wav", 0, 3);
    auto b = fx.add("/m/B.wav", 2, 2);
    auto seq = fx.sequencer();
    seq->seekToTime(audio_time_with_seconds(2.5));
    EXPECT_EQ(seq->currentSource(), b);
    EXPECT_EQ(seq->preSource(), nullptr);
}

TEST(AudioTrackRender, AMutedTrackKeepsItsTimeSoUnmutingStaysInStep)
{
    TrackFixture fx;
    fx.add("/m/R.wav", 0.25, 3);
    auto seq = fx.sequencer();
    std::vector<float> block(2 * 4800, 0.0f);
    fx.track->setMute(true);
    // Five blocks of 4800 frames are 0.5 s; each read returns 0 yet still moves the time on.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(seq->readFloatSamples(block.data(), 4800), 0);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float v) { return v == 0; }));
    EXPECT_NEAR(time_seconds(seq->currentTime()), 0.5, 1e-6);

    fx.track->setMute(false);
    // Had the time stood still while muted, this block would start in the gap before the clip.
    ASSERT_EQ(seq->readFloatSamples(block.data(), 4800), 4800);
    // The clip has played 0.25 s of its file by now.
    for (int64_t f = 0; f < 4800; f += 601)
        ASSERT_FLOAT_EQ(block[size_t(f * 2)], converted<float>(trackRamp(12000 + f, 0))) << f;

    // Hidden likewise; after the last clip the track takes part and writes nothing.
    fx.track->setVisible(false);
    EXPECT_EQ(seq->readFloatSamples(block.data(), 4800), 0);
    fx.track->setVisible(true);
    seq->seekToTime(audio_time_with_seconds(3.5));
    // The clip ended at 3.25 s. A mark other than silence shows that the block is left untouched,
    // though the call reports all 4800 frames where a muted track reports 0.
    std::fill(block.begin(), block.end(), 0.25f);
    EXPECT_EQ(seq->readFloatSamples(block.data(), 4800), 4800);
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float v) { return v == 0.25f; }));
    EXPECT_NEAR(time_seconds(seq->currentTime()), 3.6, 1e-6);
}

TEST(AudioTrackRender, TimeRangeReadsSqueezeTheRangeIntoTheBlock)
{
    TrackFixture fx;
    auto a = fx.add("/m/A.wav", 0, 2);
    fx.add("/m/B.wav", 2, 2);
    auto seq = fx.sequencer();
    seq->seekToTime(audio_time_with_seconds(1.0));
    std::vector<float> block(2000, 0.0f);
    // A range without duration reads nothing and does not seek.
    EXPECT_EQ(seq->readFloatSamples(block.data(), 1000, 0, 0, VEAudioTimeRange{audio_time_with_seconds(1.995), time_make(0)}), 0);
    EXPECT_NEAR(time_seconds(seq->currentTime()), 1.0, 1e-9);

    // 20 ms of timeline in 1000 frames (double speed); A has 5 ms left: A
    // fills the first 250 frames, B about 750 after them and nothing beyond.
    const float sentinel = 0.75f;
    std::vector<float> out(2 * 1100, sentinel);
    const VEAudioTimeRange range{audio_time_with_seconds(1.995), audio_time_with_seconds(0.02)};
    ASSERT_EQ(seq->readFloatSamples(out.data(), 1000, 0, 0, range), 1000);
    // A frame must still hold the sentinel exactly when it lies at 1000 or beyond, so this finds
    // both gaps inside the block and writes past its end.
    for (int64_t f = 0; f < 1100; ++f)
        if (f != 999) // B's share, truncated, may end a frame early
            ASSERT_EQ(out[size_t(f * 2)] == sentinel, f >= 1000) << f;
    // The time advances by the range's 20 ms, not by the 20.8 ms that 1000 frames last at 48000
    // Hz.
    EXPECT_NEAR(time_seconds(seq->currentTime()), 2.015, 1e-6);
    EXPECT_EQ(seq->preSource(), a);
}

TEST(AudioTrackRender, ATrackWithoutTimeDeliversNothingAndThenStandsAtTheBlock)
{
    TrackFixture fx;
    fx.add("/m/A.wav", 0, 2);
    auto seq = VEAudioTrackRender::renderForTrackItem(fx.track, kRate, 2, false);
    // The time stays invalid until the first read, which then counts from 0 and also chooses the
    // current clip. That read returns 1000 although the block keeps its 0.5.
    EXPECT_FALSE(seq->currentTime().isValid());
    std::vector<float> block(2000, 0.5f);
    EXPECT_EQ(seq->readFloatSamples(block.data(), 1000), 1000);
    EXPECT_EQ(block[0], 0.5f);
    EXPECT_EQ(seq->currentTime().value, audio_frames_ticks(1000, kRate));
    EXPECT_TRUE(seq->currentSource());
}

TEST(AudioSourceRender, KeepsItsClipTimeWithinTheClipAndEndsShortAtItsEnd)
{
    TrackFixture fx;
    auto clip = fx.add("/m/R.wav", 2, 0.5);
    // Times here count from the clip's own start: the clip lies at 2 s on the timeline, yet its
    // range is 0 to 0.5. Times outside are clamped, -1.5 to 0 and 9 to 0.5.
    auto render = VEAudioSourceRender::renderForSource(clip, kRate, 2, audio_time_with_seconds(-1.5), false);
    EXPECT_EQ(time_seconds(render->currentTime()), 0);
    render->setCurrentTime(audio_time_with_seconds(9));
    EXPECT_DOUBLE_EQ(time_seconds(render->currentTime()), time_seconds(audio_time_with_seconds(0.5)));
    std::vector<float> block(2 * 4800, 0.0f);
    EXPECT_EQ(render->readFloatSamples(block.data(), 0), 0);

    render->setCurrentTime(audio_time_with_seconds(0.45));
    // 2400 frames of clip left in a 4800-frame block: the rest stays for the next clip.
    EXPECT_EQ(render->readFloatSamples(block.data(), 4800), 2400);
    // 0.45 s * 48000 = 21600 is the first file frame; the last one read is 21600 + 2399 = 23999.
    EXPECT_FLOAT_EQ(block[0], converted<float>(trackRamp(21600, 0)));
    EXPECT_FLOAT_EQ(block[size_t(2399 * 2 + 1)], converted<float>(trackRamp(23999, 1)));
    EXPECT_EQ(block[size_t(2400 * 2)], 0.0f);
}

TEST(AudioSourceRender, ABlockLargerThanItsBufferIsServedInParts)
{
    TrackFixture fx;
    auto clip = fx.add("/m/R.wav", 0, 6);
    auto render = VEAudioSourceRender::renderForSource(clip, kRate, 2, audio_time_with_seconds(0.5), false);
    // Four seconds of stereo floats need more than the conversion buffer holds.
    const int64_t frames = 4 * kRate;
    // 192000 frames * 2 channels * 4 bytes = 1536000. Should the buffer grow to that size, this
    // stops the test instead of letting it pass with a single part.
    ASSERT_GT(frames * 2 * 4, VEAudioSourceRender::kTempDataBytes);
    std::vector<float> block(size_t(frames * 2), 0.0f);
    ASSERT_EQ(render->readFloatSamples(block.data(), frames), frames);
    // The read starts at 0.5 s, file frame 24000. Samples taken over the whole length reveal a
    // part that repeats or skips frames at a seam.
    for (int64_t f = 0; f < frames; f += 4999)
        ASSERT_FLOAT_EQ(block[size_t(f * 2 + 1)], converted<float>(trackRamp(24000 + f, 1))) << f;
    EXPECT_FLOAT_EQ(block.back(), converted<float>(trackRamp(24000 + frames - 1, 1)));
}
