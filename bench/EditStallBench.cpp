// How long the main thread is held by an edit while a project's sound plays.
// Six audio tracks with equaliser, pitch shift and noise suppression, their
// tones decoded by a stand-in decoder that takes 1 ms a packet, are pulled in
// 1024-frame blocks at the device's pace on a thread of their own. The main
// thread makes 60 edits (a trim, a move, a delete and an add back, in turn),
// each followed by a mixer update, and the time of each edit with its update
// is taken. The player's update builds the new track list on a worker thread
// (scheduleUpdate); the peer is the synchronous update the export makes, which
// builds it on the calling thread under the mixer's lock, with and without
// sound playing. For the player's update the bench also gives how long a
// delete or an add back takes to reach the mix.
//
// Last line: key=value pairs.

#include "../tests/engine/Audio/ToneFileDecoder.h"

#include "Core/Audio/VEAudioProjectRender.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VETrackItem.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr int kTracks = 6;
constexpr double kSeconds = 30;
constexpr int64_t kBlock = 1024;
constexpr int kEdits = 60;

struct Fixture {
    std::shared_ptr<VEProject> project = VEProject::init();
    std::vector<std::shared_ptr<VEAudioSource>> clips;

    Fixture()
    {
        for (int t = 0; t < kTracks; ++t) {
            auto track = project->addTrackWithType(VETrackTypeAudio);
            auto clip = std::make_shared<VEAudioSource>();
            clip->setProject(project);
            clip->setFilePath(QStringLiteral("/bench/tone%1.wav").arg(t));
            clip->setDuration(kSeconds);
            clip->setTrackIndex(track->trackIndex());
            clip->keyFramesParameter()->setSpeedArray({});
            auto sound = clip->audioRenderParameter();
            sound->setEnableEQFilter(true);
            sound->setAudioPeakEffectType(1 + t % 10);
            sound->setEnablePitchShift(true);
            sound->setShiftDegree(t % 2 ? 3.0f : -2.0f);
            sound->setEnableDenoise(true);
            sound->setDenoiseLevel(t % 4);
            track->setSources({clip});
            clips.push_back(clip);
        }
    }
};

struct Waits {
    double longest = 0;
    double mean = 0;
    double longestSettle = 0; // scheduled updates: edit to the new track list in use
};

// The edits with an update after each; milliseconds per edit.
Waits edit(Fixture& f, VEAudioProjectRender& mixer, bool scheduled)
{
    Waits w;
    auto& edits = VEProjectEditManager::projectEditManager();
    edits.setProject(f.project);
    std::vector<double> ms;
    bool present = true;
    for (int i = 0; i < kEdits; ++i) {
        const auto& clip = f.clips[size_t(i) % f.clips.size()];
        const auto& spare = f.clips.back();
        const double shift = 0.25 * (i % 4);
        const auto begin = Clock::now();
        switch (i % 4) {
        case 0:
            edits.trimSource(clip, shift, shift, kSeconds - 2 * shift, false, nullptr);
            break;
        case 1:
            edits.moveSource(clip, {clip}, 0.5 + shift, clip->trackIndex(), clip->trackIndex(), false, nullptr);
            break;
        default:
            if (present)
                edits.deleteSources({spare}, false, nullptr);
            else
                edits.addSource(spare, f.project->tracks().back(), false, nullptr);
            present = !present;
            break;
        }
        if (scheduled)
            mixer.scheduleUpdate();
        else
            mixer.update();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        if (scheduled && i % 4 >= 2) {
            // Not part of the main thread's time: when the mix has the clip gone or back.
            int64_t expected = 0;
            for (const auto& track : f.project->tracks())
                expected += track->sources().empty() ? 0 : 1;
            while (mixer.trackRenderCount() != expected)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            w.longestSettle = std::max(
                w.longestSettle, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    edits.setProject(nullptr);
    w.longest = *std::max_element(ms.begin(), ms.end());
    for (double m : ms)
        w.mean += m / double(ms.size());
    return w;
}

Waits run(bool playing, bool scheduled, double& longestRead)
{
    Fixture f;
    auto mixer = VEAudioProjectRender::renderForProject(f.project, kRate, 2, false);
    std::atomic<bool> stop{false};
    std::atomic<double> slowest{0};
    std::thread device;
    if (playing)
        device = std::thread([&] {
            std::vector<float> block(size_t(kBlock * 2));
            const auto period = std::chrono::duration<double>(double(kBlock) / kRate);
            auto due = Clock::now();
            while (!stop) {
                const auto begin = Clock::now();
                mixer->readFloatSamples(block.data(), kBlock);
                const double took = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
                slowest = std::max(slowest.load(), took);
                due += std::chrono::duration_cast<Clock::duration>(period);
                std::this_thread::sleep_until(due);
            }
        });
    // Let the sound start before the first edit.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Waits w = edit(f, *mixer, scheduled);
    stop = true;
    if (device.joinable())
        device.join();
    longestRead = slowest;
    return w;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    qputenv("HOME", scratch.path().toUtf8());
    qputenv("XDG_DATA_HOME", (scratch.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toUtf8());
    QCoreApplication app(argc, argv);

    audiotest::ToneFiles files;
    for (int t = 0; t < kTracks; ++t) {
        const double freq = 220.0 * (t + 1);
        files.add(QStringLiteral("/bench/tone%1.wav").arg(t),
                  {kRate, 2, int64_t((kSeconds + 1) * kRate), 1024,
                   [freq](int64_t f, int) -> int16_t {
                       return int16_t(std::lrint(0.3 * 32767 * std::sin(2 * M_PI * freq * double(f) / kRate)));
                   },
                   std::chrono::microseconds(1000)});
    }
    double unusedRead = 0, syncRead = 0, longestRead = 0;
    const Waits floor = run(false, false, unusedRead);
    const Waits sync = run(true, false, syncRead);
    const Waits playing = run(true, true, longestRead);
    std::printf("%d edits (trim, move, delete, add) with the mixer update, %d tracks with effects\n", kEdits,
                kTracks);
    std::printf("  synchronous update, no sound playing (floor): longest %.2f ms, mean %.2f ms\n", floor.longest,
                floor.mean);
    std::printf("  synchronous update while the sound plays:     longest %.2f ms, mean %.2f ms (slowest block read "
                "%.2f ms)\n",
                sync.longest, sync.mean, syncRead);
    std::printf("  player's update while the sound plays:        longest %.2f ms, mean %.2f ms (slowest block read "
                "%.2f ms; a delete or add reaches the mix within %.2f ms)\n",
                playing.longest, playing.mean, longestRead, playing.longestSettle);
    std::printf("edits=%d tracks=%d floor_longest_ms=%.3f floor_mean_ms=%.3f sync_longest_ms=%.3f sync_mean_ms=%.3f "
                "playing_longest_ms=%.3f playing_mean_ms=%.3f slowest_read_ms=%.3f settle_longest_ms=%.3f\n",
                kEdits, kTracks, floor.longest, floor.mean, sync.longest, sync.mean, playing.longest, playing.mean,
                longestRead, playing.longestSettle);
    return 0;
}
