// Edits on the main thread while a render thread asks for frames and an
// audio thread pulls the mix, as while a project plays. Under
// ThreadSanitizer a write outside the project's exclusive hold shows as a
// race; in the address-sanitizer tree a clip freed under a reader shows as a
// use after free. Bounded to 40 edits or 20 s.

#include "engine/Audio/ToneFileDecoder.h"
#include "engine/Render/RenderTestSupport.h"

#include "Core/Audio/VEAudioProjectRender.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Render/VEProjectRender.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace rendertest;

namespace {

constexpr int kRate = 48000;
// Each kind of edit ten times, stopped early on a slow machine.
constexpr int kRounds = 40;
constexpr double kMostSeconds = 20.0;

int16_t tone(int64_t frame, int channel)
{
    return int16_t(std::lrint(8000.0 * std::sin(2.0 * M_PI * (channel ? 550.0 : 330.0) * double(frame) / kRate)));
}

TEST(EditsUnderLoadTest, TrimsMovesAndDeletesWhileARenderAndAnAudioPullRun)
{
    metaltest::drainGPU();
    audiotest::ToneFiles files;
    files.add(QStringLiteral("/m/tone.wav"), {kRate, 2, kRate * 9, 1152, tone, {}});

    const auto project = VEProject::init();
    project->setVideoSize(QSizeF(80, 48));
    const auto red = imageClip(project, solidPicture(16, 9, QColor(200, 30, 40)), 0, 3.5);
    const auto blue = imageClip(project, solidPicture(16, 9, QColor(20, 40, 220)), 3.5, 2.5);
    auto title = std::make_shared<VETextSource>();
    title->setProject(project);
    title->setText(QStringLiteral("Edit"));
    title->setBaseFrame(QRectF(6, 30, 50, 14));
    title->textParameter()->setTextFont(QFont(testsupport::testFontFamily(), 9));
    std::shared_ptr<VEAudioSource> sound = std::make_shared<VEAudioSource>();
    {
        VEProject::EditLock edit(*project);
        project->addTrack();
        project->addSource(title, 0.5, 1, VEProject::kHandleTypeOverwrite, nullptr);
        title->setDuration(4);
        const auto audioTrack = project->addTrackWithType(VETrackTypeAudio);
        sound->setProject(project);
        sound->setFilePath(QStringLiteral("/m/tone.wav"));
        sound->setDuration(6);
        sound->setTrackIndex(audioTrack->trackIndex());
        sound->keyFramesParameter()->setSpeedArray({});
        audioTrack->setSources({sound});
    }

    auto& edits = VEProjectEditManager::projectEditManager();
    edits.setProject(project);
    auto end = VEMetalImageOutput::create<VEMetalImageOutput>();
    end->setAutoSize(false);
    end->updateOutputSize(QSizeF(80, 48));
    const auto render = VEProjectRender::renderForProject(project, end);
    const auto mixer = VEAudioProjectRender::renderForProject(project, kRate, 2, false);

    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> block(1024 * 2);
        while (!stop) {
            mixer->readFloatSamples(block.data(), 1024);
            if (audio_time_seconds(mixer->currentTime()) > 6)
                mixer->seekToTime(audio_time_with_seconds(0));
            ++blocks;
        }
    });
    std::thread video([&] {
        double t = 0;
        while (!stop) {
            // One request a frame interval: the render sheds requests that come faster.
            CompletionWaiter waiter;
            render->renderForTime(t, waiter.complention());
            if (waiter.wait(1, 2))
                ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(34));
            t = std::fmod(t + 1.0 / 30.0, 6.0);
        }
    });

    // Trim, move, delete and add back, with the updates the player makes
    // after each edit.
    QElapsedTimer clock;
    clock.start();
    int round = 0;
    bool blueIn = true;
    while (round < kRounds && clock.elapsed() < kMostSeconds * 1000) {
        const double shift = 0.25 * (round % 4);
        switch (round % 4) {
        case 0:
            edits.trimSource(red, 0, 0.5 + shift, 2.5 + shift, false, nullptr);
            break;
        case 1:
            edits.moveSource(sound, {sound}, 0.5 + shift, sound->trackIndex(), sound->trackIndex(), false, nullptr);
            break;
        case 2:
            if (blueIn)
                edits.deleteSources({blue}, false, nullptr);
            else
                edits.addSource(blue, project->tracks().front(), false, nullptr);
            blueIn = !blueIn;
            break;
        default:
            edits.trimSource(sound, 0.25 + shift, shift, 4 - shift, false, nullptr);
            break;
        }
        mixer->scheduleUpdate();
        render->update();
        testsupport::pumpMainFor(0.004);
        ++round;
    }
    // On a loaded machine the edits can all be done before the first frame
    // or block comes: keep both threads going until each has made progress,
    // so what is checked is that neither is stalled, not how fast it runs.
    QElapsedTimer settling;
    settling.start();
    while ((frames.load() == 0 || blocks.load() == 0) && settling.elapsed() < 60 * 1000)
        testsupport::pumpMainFor(0.05);
    stop = true;
    audio.join();
    video.join();
    edits.setProject(nullptr);
    render->clear();
    metaltest::drainGPU();

    EXPECT_GE(round, 4) << "every kind of edit ran";
    EXPECT_GT(frames.load(), 0);
    EXPECT_GT(blocks.load(), 0);
}

} // namespace
