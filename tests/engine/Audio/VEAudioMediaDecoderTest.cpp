// The engine's own file decoder (FFmpeg) under the clip decoder and the
// project mixer, on media files generated here.

#include "Core/Audio/VEAudioFileDecoder.h"
#include "Core/Audio/VEAudioProjectRender.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

namespace {

constexpr int kRate = 48000;

// One second of a stereo ramp (channel 0 = rampValue(i), channel 1 = its
// negative), exact through PCM.
QString rampWav()
{
    mediafixture::Options o;
    o.video = false;
    o.rampAudio = true;
    o.sampleRate = kRate;
    return mediafixture::make("ramp", "wav", o);
}

void place(const std::shared_ptr<VEProject>& project, const std::shared_ptr<VETrackItem>& track,
           const std::shared_ptr<VESource>& clip, const QString& path, double start, double duration, double trim)
{
    clip->setProject(project);
    clip->setFilePath(path);
    clip->setStartTime(start);
    clip->setDuration(duration);
    clip->setTrimLocation(trim);
    clip->setTrackIndex(track->trackIndex());
    clip->keyFramesParameter()->setSpeedArray({});
    auto list = track->sources();
    list.push_back(clip);
    track->setSources(list);
}

std::vector<float> mix(const std::shared_ptr<VEProject>& project, int64_t frames, int64_t block)
{
    auto mixer = VEAudioProjectRender::renderForProject(project, kRate, 2, false);
    std::vector<float> out(size_t(frames * 2), 7.0f);
    for (int64_t at = 0; at < frames; at += block) {
        const int64_t n = std::min(block, frames - at);
        EXPECT_EQ(mixer->readFloatSamples(out.data() + at * 2, n), n);
    }
    return out;
}

double rms(const std::vector<float>& s, int64_t from, int64_t to)
{
    double sum = 0;
    for (int64_t f = from; f < to; ++f)
        sum += double(s[size_t(f * 2)]) * s[size_t(f * 2)];
    return std::sqrt(sum / double(to - from));
}

// The largest distance of a stereo ramp mix from the ramp expected, and the
// frame where it is: `rampFrame(f)` is the ramp's frame heard at frame f, or
// -1 for silence; the second channel carries the ramp's negative.
std::pair<double, int64_t> worstFromRamp(const std::vector<float>& got, float volume,
                                         const std::function<int64_t(int64_t f)>& rampFrame)
{
    double worst = 0;
    int64_t at = -1;
    for (int64_t f = 0; f < int64_t(got.size() / 2); ++f) {
        const int64_t ramp = rampFrame(f);
        const float want = ramp < 0 ? 0 : float(mediafixture::rampValue(ramp)) / 32767.0f * volume;
        for (int c = 0; c < 2; ++c) {
            const double e = std::fabs(double(got[size_t(f * 2 + c)]) - (c ? -want : want));
            if (e > worst) {
                worst = e;
                at = f;
            }
        }
    }
    return {worst, at};
}

} // namespace

TEST(AudioMediaDecoder, ReadsStartAtTheSeekTimeAndRunOnWithoutGaps)
{
    const QString path = rampWav();
    ASSERT_FALSE(path.isEmpty());
    struct Case {
        int readsBefore;
        double seekTo; // < 0: no seek
    };
    for (const Case& c : {Case{0, -1}, Case{0, 0.0}, Case{4, 0.0}, Case{0, 0.5}, Case{6, 0.5}, Case{2, 0.8125}}) {
        SCOPED_TRACE(testing::Message() << "reads " << c.readsBefore << " seek " << c.seekTo);
        auto decoder = VEAudioFileDecoder::make();
        ASSERT_TRUE(decoder);
        VEAudioFileDecoder::Facts facts;
        ASSERT_TRUE(decoder->probe(path, facts));
        EXPECT_NE(facts.audioCodec, 0);
        EXPECT_EQ(facts.sampleRate, kRate);
        EXPECT_EQ(facts.channels, 2);
        ASSERT_TRUE(decoder->open(path, 2, kRate));
        EXPECT_FALSE(decoder->audioAbsent());
        std::vector<VEAudioFilePacket> packets;
        for (int i = 0; i < c.readsBefore; ++i)
            ASSERT_TRUE(decoder->readAudio(packets));
        packets.clear();
        if (c.seekTo >= 0)
            decoder->seekAudio(c.seekTo);
        const double target = std::max(c.seekTo, 0.0);
        ASSERT_TRUE(decoder->readAudio(packets));
        ASSERT_TRUE(decoder->readAudio(packets));
        ASSERT_EQ(packets.size(), 2u);
        const VEAudioFilePacket& first = packets[0];
        EXPECT_LE(first.timestamp, target + 1e-9);
        EXPECT_GT(first.timestamp + double(first.frames) / kRate, target);
        EXPECT_NEAR(packets[1].timestamp, first.timestamp + double(first.frames) / kRate, 1e-6);
        int64_t index = std::llround(first.timestamp * kRate);
        for (const VEAudioFilePacket& p : packets) {
            ASSERT_EQ(p.samples.size(), size_t(p.frames * 2));
            for (int64_t k = 0; k < p.frames; ++k, ++index) {
                ASSERT_EQ(p.samples[size_t(k * 2)], mediafixture::rampValue(index)) << "frame " << index;
                ASSERT_EQ(p.samples[size_t(k * 2 + 1)], int16_t(-mediafixture::rampValue(index)));
            }
        }
        decoder->close();
    }
}

// The probe keeps its file open for the open that follows: that open, at
// another rate or channel count than the probe's, delivers what a decoder
// opened without a probe delivers.
TEST(AudioMediaDecoder, OpenAfterTheProbeDeliversTheAskedFormat)
{
    const QString path = rampWav();
    ASSERT_FALSE(path.isEmpty());
    struct Case {
        int channels;
        int rate;
    };
    for (const Case& c : {Case{2, 24000}, Case{1, 44100}, Case{2, kRate}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
        auto read = [&](bool probeFirst) {
            auto decoder = VEAudioFileDecoder::make();
            VEAudioFileDecoder::Facts facts;
            if (probeFirst)
                EXPECT_TRUE(decoder->probe(path, facts));
            EXPECT_TRUE(decoder->open(path, c.channels, c.rate));
            std::vector<VEAudioFilePacket> packets;
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(decoder->readAudio(packets));
            std::vector<int16_t> samples;
            int64_t frames = 0;
            for (const VEAudioFilePacket& p : packets) {
                EXPECT_EQ(p.samples.size(), size_t(p.frames * c.channels));
                samples.insert(samples.end(), p.samples.begin(), p.samples.end());
                frames += p.frames;
            }
            decoder->close();
            return std::make_pair(frames, samples);
        };
        const auto probed = read(true);
        const auto plain = read(false);
        ASSERT_GT(plain.first, 0);
        EXPECT_EQ(probed.first, plain.first);
        EXPECT_TRUE(probed.second == plain.second);
    }
}

TEST(AudioMediaDecoder, FileDecoderReportsAbsentSoundAndUnreadableFiles)
{
    mediafixture::Options silent;
    silent.audio = false;
    silent.frames = 5;
    const QString videoOnly = mediafixture::make("mute", "mp4", silent);
    ASSERT_FALSE(videoOnly.isEmpty());
    auto decoder = VEAudioFileDecoder::make();
    VEAudioFileDecoder::Facts facts;
    EXPECT_TRUE(decoder->probe(videoOnly, facts));
    EXPECT_EQ(facts.audioCodec, 0);
    if (decoder->open(videoOnly, 2, kRate))
        EXPECT_TRUE(decoder->audioAbsent());
    std::vector<VEAudioFilePacket> packets;
    EXPECT_FALSE(decoder->readAudio(packets));
    EXPECT_TRUE(packets.empty());

    auto missing = VEAudioFileDecoder::make();
    EXPECT_FALSE(missing->probe(videoOnly + ".absent", facts));
    EXPECT_FALSE(missing->open(videoOnly + ".absent", 2, kRate));
    EXPECT_FALSE(missing->readAudio(packets));
}

// A ramp clip placed at 0.5 s, from its file's start or from a trim point,
// mixes to the file's exact samples from its first frame to its last.
TEST(AudioMediaDecoder, ProjectMixerPlaysAClipsSamplesAtItsPlace)
{
    const QString path = rampWav();
    ASSERT_FALSE(path.isEmpty());
    for (const double trim : {0.0, 0.25}) {
        SCOPED_TRACE(testing::Message() << "trim " << trim);
        auto project = VEProject::init();
        auto track = project->addTrackWithType(VETrackTypeAudio);
        place(project, track, std::make_shared<VEAudioSource>(), path, 0.5, 0.5, trim);
        const int64_t frames = 60000; // 1.25 s
        const std::vector<float> got = mix(project, frames, 1100);
        const float volume = float(project->volume());
        const int64_t start = 24000, end = 48000, offset = std::llround(trim * kRate);
        const auto [worst, at] = worstFromRamp(got, volume, [&](int64_t f) {
            return f >= start && f < end ? f - start + offset : -1;
        });
        EXPECT_LT(worst, 1e-4) << "worst at frame " << at;
    }
}

// Two clips of one ramp meet at an exact half second, the second trimmed by
// what the first plays, and a third starts 0.375 s after them: the mix is the
// ramp without a frame lost or doubled at the seam, read in blocks that do
// not fall on it, and the third clip starts on its own frame.
TEST(AudioMediaDecoder, ClipsMeetingAtAnExactHalfSecondLoseAndDoubleNoFrame)
{
    const QString path = rampWav();
    ASSERT_FALSE(path.isEmpty());
    auto project = VEProject::init();
    auto track = project->addTrackWithType(VETrackTypeAudio);
    place(project, track, std::make_shared<VEAudioSource>(), path, 0.0, 0.5, 0.0);
    place(project, track, std::make_shared<VEAudioSource>(), path, 0.5, 0.25, 0.5);
    place(project, track, std::make_shared<VEAudioSource>(), path, 1.125, 0.125, 0.0);
    const int64_t frames = 62400; // 1.3 s
    const std::vector<float> got = mix(project, frames, 1100);
    const float volume = float(project->volume());
    const auto [worst, at] = worstFromRamp(got, volume, [](int64_t f) -> int64_t {
        if (f < 36000)
            return f;
        return f >= 54000 && f < 60000 ? f - 54000 : -1;
    });
    EXPECT_LT(worst, 1e-4) << "worst at frame " << at;
}

// A video clip's AAC sound (a 440 Hz tone at 0.3), resampled from 44.1 kHz,
// is heard from the clip's start, not a packet late, and only while the clip lasts.
TEST(AudioMediaDecoder, ProjectMixerPlaysAVideoClipsSoundOnTime)
{
    mediafixture::Options o;
    o.width = 96;
    o.height = 40;
    const QString path = mediafixture::make("tone", "mp4", o);
    ASSERT_FALSE(path.isEmpty());
    auto project = VEProject::init();
    auto track = project->addTrackWithType(VETrackTypeVideo);
    place(project, track, std::make_shared<VEVideoSource>(), path, 0.5, 0.5, 0);
    const std::vector<float> got = mix(project, 60000, 1024);
    const double volume = project->volume();

    EXPECT_LT(rms(got, 0, 23900), 1e-4);
    EXPECT_NEAR(rms(got, 25000, 47000), 0.3 / std::sqrt(2.0) * volume, 0.03);
    EXPECT_LT(rms(got, 48100, 60000), 1e-4);
    int64_t onset = -1;
    for (int64_t f = 0; f < 60000 && onset < 0; ++f)
        if (std::fabs(got[size_t(f * 2)]) > 0.02)
            onset = f;
    // The tone rises from 0 at the clip's start; 0.02 is passed within 0.1 ms.
    EXPECT_NEAR(double(onset), 24000.0, 48.0);
    int crossings = 0;
    for (int64_t f = 25001; f < 47000; ++f)
        crossings += (got[size_t(f * 2)] >= 0) != (got[size_t((f - 1) * 2)] >= 0);
    EXPECT_NEAR(crossings, 2 * 440 * 22000 / kRate, 4);
}
