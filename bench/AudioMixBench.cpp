// Mixes a ten-track project through the export mixer (float reads, 48000 Hz
// stereo, 1024-frame blocks) and reports how many times faster than real
// time it runs: once with equaliser, pitch shift and noise suppression on
// every clip, and once with the effects off (the floor: sequencing, decoding
// and conversion alone). Clips decode generated tones through a stand-in
// decoder so the figure measures the engine, not a codec.
//
// Last line: key=value pairs.

#include "../tests/engine/Audio/ToneFileDecoder.h"

#include "Core/Audio/VEAudioProjectRender.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Times the mixer over generated tones and prints its speed as multiples of real time. main
// registers one tone per track, then calls mixSeconds twice, and each call has makeProject build a
// fresh project, so the two runs share no project or mixer. The tones are tied to the clips only
// by path, so main and makeProject must form the same names from the track number. The registry in
// main has to outlive both runs.
constexpr int kRate = 48000;
constexpr int kTracks = 10;
constexpr double kSeconds = 20;
constexpr int64_t kBlock = 1024;

std::shared_ptr<VEProject> makeProject(bool effects)
{
    auto project = VEProject::init();
    for (int t = 0; t < kTracks; ++t) {
        auto track = project->addTrackWithType(VETrackTypeAudio);
        auto clip = std::make_shared<VEAudioSource>();
        clip->setProject(project);
        clip->setFilePath(QStringLiteral("/bench/tone%1.wav").arg(t));
        clip->setStartTime(0);
        clip->setDuration(kSeconds);
        clip->setTrackIndex(track->trackIndex());
        clip->keyFramesParameter()->setSpeedArray({});
        auto sound = clip->audioRenderParameter();
        sound->setVolume(0.5f);
        if (effects) {
            sound->setEnableEQFilter(true);
            // Settings vary by track: types run from 1 to 10, odd tracks shift by 3 and even ones
            // by -2, and denoise levels cycle through 0 to 3.
            sound->setAudioPeakEffectType(1 + t % 10);
            sound->setEnablePitchShift(true);
            sound->setShiftDegree(t % 2 ? 3.0f : -2.0f);
            sound->setEnableDenoise(true);
            sound->setDenoiseLevel(t % 4);
        }
        track->setSources({clip});
    }
    return project;
}

double mixSeconds(bool effects)
{
    auto project = makeProject(effects);
    auto mixer = VEAudioProjectRender::renderForProject(project, kRate, 2, false);
    std::vector<float> block(size_t(kBlock * 2));
    // 20 s at 48000 Hz is 960000 frames, which takes 938 reads: 937 full blocks and a last one of
    // 512 frames, cut short by the min below.
    const int64_t total = int64_t(kSeconds * kRate);
    // The clock starts once the project and mixer exist, so building them is not counted.
    const auto begin = std::chrono::steady_clock::now();
    for (int64_t done = 0; done < total; done += kBlock)
        mixer->readFloatSamples(block.data(), std::min(kBlock, total - done));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    // Set before the application object and any project exist, so paths derived from these
    // variables fall in the temporary folder, which is removed when main returns.
    qputenv("HOME", scratch.path().toUtf8());
    qputenv("XDG_DATA_HOME", (scratch.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toUtf8());
    QCoreApplication app(argc, argv);

    audiotest::ToneFiles files;
    for (int t = 0; t < kTracks; ++t) {
        const double freq = 220.0 * (t + 1);
        // Each tone lasts 21 s, one more than its clip, so the clip ends before its source does.
        // The empty last field adds no decoding delay.
        files.add(QStringLiteral("/bench/tone%1.wav").arg(t),
                  {kRate, 2, int64_t((kSeconds + 1) * kRate), 1024,
                   [freq](int64_t f, int c) -> int16_t {
                       const double tone = 0.3 * std::sin(2 * M_PI * freq * double(f) / kRate);
                       // The hiss is computed from the frame number, so both runs get identical
                       // samples; adding c makes the channels differ. The peak of 0.32 stays well
                       // within 16 bits.
                       const double hiss = 0.02 * std::sin(double(f * 7919 % 104729) + c);
                       return int16_t(std::lrint((tone + hiss) * 32767));
                   },
                   {}});
    }
    const double plain = mixSeconds(false);
    const double full = mixSeconds(true);
    std::printf("%d tracks, %.0f s of 48000 Hz stereo in %lld-frame blocks\n", kTracks, kSeconds,
                static_cast<long long>(kBlock));
    // Real-time factor is sound length over time taken: 20 s mixed in 0.5 s gives 40.
    std::printf("  effects off (floor):                 %.3f s, %.1f x real time\n", plain, kSeconds / plain);
    std::printf("  equaliser, pitch, denoise on each:   %.3f s, %.1f x real time\n", full, kSeconds / full);
    std::printf("tracks=%d seconds=%.0f block=%lld plain_s=%.4f plain_x_realtime=%.2f effects_s=%.4f "
                "effects_x_realtime=%.2f\n",
                kTracks, kSeconds, static_cast<long long>(kBlock), plain, kSeconds / plain, full, kSeconds / full);
    return 0;
}
