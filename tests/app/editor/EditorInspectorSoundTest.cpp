// The sound tab inside the editor window: an equaliser boost of the 1 kHz
// band, made with the band's slider, raises a 1 kHz tone in an export by the
// gain set (within 1 dB) against the same export without it. Runs offscreen
// and on an X server (EditorActionsOnScreen.OnX).

#include "editor/EditViewController.h"
#include "editor/EditWindow.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "editing/VEUndoRedoManager.h"
#include "editing/VEUndoRedoReplay.h"
#include "editor/EditInspectorPane.h"
#include "export/ExportConfigTab.h"
#include "export/ExportConfigWindow.h"
#include "inspector/VideoEdit_AudioEditView.h"
#include "inspector/VideoEditsView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AssetReader.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"
#include "uikit/VerticalProgressView.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>

#include "../uikit/UiEvents.h"

namespace {

// With TAVLO_SHOT_DIR naming a folder, the editor window is saved there.
void saveSoundShot(EditViewController* controller, const char* name)
{
    // With the variable unset or empty the window is not even grabbed.
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        controller->editWindow()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// The amplitude of one frequency in the middle second of a file's sound
// (both channels averaged), from a Goertzel sum over whole periods.
double toneAmplitude(const QString& path, double frequency)
{
    auto reader = media::AssetReader::open(path);
    // An unreadable file answers 0, as does one too short to measure, so a caller has to check the
    // level before dividing by it.
    if (!reader)
        return 0;
    std::vector<float> mono;
    int rate = 44100;
    while (auto block = reader->copyNextAudioSample()) {
        const auto* s = reinterpret_cast<const int16_t*>(block->audioData.constData());
        // At least one channel is assumed, which keeps the divisions below from dividing by zero.
        const int channels = std::max(1, block->audioChannels);
        // A block that gives no rate keeps the one known so far, 44100 to begin with.
        rate = block->audioSampleRate > 0 ? block->audioSampleRate : rate;
        // The data is read as interleaved 16-bit samples, two bytes each: 4096 bytes in two
        // channels are 4096 / 2 / 2 = 1024 frames.
        const int frames = int(block->audioData.size() / 2 / channels);
        for (int f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += float(s[f * channels + c]) / 32768.0f;
            mono.push_back(sum / float(channels));
        }
    }
    // At 44100 the measurement runs from sample 22050 for 44100 samples, that is from 0.5 s to 1.5
    // s, away from the start and end of the 2 s movie. It needs 66150 samples in all.
    const size_t from = size_t(rate) / 2, count = size_t(rate);
    if (mono.size() < from + count)
        return 0;
    double re = 0, im = 0;
    for (size_t i = 0; i < count; ++i) {
        // The window is exactly one second, so a frequency in whole hertz fits a whole number of
        // periods into it; 1000 Hz fits 1000. Summing against both cosine and sine makes the
        // result independent of the tone's phase.
        const double phase = 2 * M_PI * frequency * double(i) / rate;
        re += mono[from + i] * std::cos(phase);
        im += mono[from + i] * std::sin(phase);
    }
    // A tone of amplitude A sums to A * count / 2, which the factor 2 / count undoes. For 0.1 at
    // 44100 the sum is 2205, and 2 * 2205 / 44100 gives 0.1 again.
    return 2 * std::hypot(re, im) / double(count);
}

class EditorInspectorSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
        history.clearActions();
        // Holds back the closing of a group until closePass(), so the slider's press, drag and
        // release belong together.
        history.setGroupBoundary([this](std::function<void()> close) { endPass = std::move(close); });
        folder = testsupport::makeTempFolder(QStringLiteral("soundexports"));
        // Set before any export window is opened, so the exports go to this test's own folder.
        foundation::UserDefaults::standardUserDefaults().setObject(folder, QStringLiteral("defaultExportPath"));
    }
    void TearDown() override
    {
        if (controller)
            controller->close();
        testsupport::pumpMainFor(0.05);
        // Runs the pending deleteLater() calls while the history and this fixture still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VEUndoRedoManager::shareInstance().clearActions();
        VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
    }
    void closePass()
    {
        if (endPass)
            std::exchange(endPass, nullptr)();
    }
    // Exports through the dialog's current tab and answers the file written.
    QString exportNamed(const QString& name)
    {
        // The two exports are given different names, so the second file does not take the place of
        // the first before both are measured.
        ProjectEditorState::of(*controller->project()).zip_projectName = name;
        QString written;
        controller->revealHandler = [&written](const QString& path) { written = path; };
        controller->showExportWindow();
        // Without a window or a current tab the answer is an empty string, the same as for an
        // export that reports no file.
        if (!controller->exportWindow() || !controller->exportWindow()->currentTab())
            return {};
        controller->exportWindow()->currentTab()->exportAction();
        // The export needs the event loop to run while the test waits. The wait's own result is
        // not used: an export that does not finish in time shows up as an empty path, which the
        // test asserts against.
        testsupport::pumpMainUntil([&] { return !controller->isExporting(); }, 180);
        return written;
    }

    VEUndoRedoReplay replay;
    std::function<void()> endPass;
    QPointer<EditViewController> controller;
    QString folder;
};

} // namespace

TEST_F(EditorInspectorSound, AnEqualiserBoostAt1kHzRaisesA1kHzToneInTheExportByItsGain)
{
    mediafixture::Options movie;
    movie.width = 160;
    movie.height = 90;
    movie.frames = 50; // 2 s
    movie.toneFrequency = 1000;
    // 12 dB is a factor of about 3.98, so the boosted tone reaches about 0.4 of full scale and
    // does not clip.
    movie.toneAmplitude = 0.1; // room for +12 dB
    const QString media = mediafixture::make(QStringLiteral("tone1k"), QStringLiteral("mp4"), movie);
    ASSERT_FALSE(media.isEmpty());
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Harbour tone"));
    project->setTracks({});
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(1, VETrackTypeVideo);
    controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(1400, 900);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.3);
    controller->timelineEdits().addSourceFilePath(media, 0, nullptr, 0);
    closePass();
    ASSERT_EQ(project->assetClips().size(), 1U);
    const auto clip = project->assetClips().front();

    // Exported before the slider is touched. Whatever the encoding and the mix do to the level is
    // in both files and cancels out in their ratio.
    const QString flat = exportNamed(QStringLiteral("Tone flat"));
    ASSERT_FALSE(flat.isEmpty());
    const double flatLevel = toneAmplitude(flat, 1000);
    // Half the amplitude put in. This rules out a silent or unreadable export and keeps the
    // division further down from a zero level.
    ASSERT_GT(flatLevel, 0.05);

    // The 1 kHz band's slider dragged to +12 dB: (12 + 20) / 40 of its travel.
    controller->setCurrentSource(clip);
    controller->setCurrentTime(0.5);
    controller->setIsExpand(true);
    auto* inspector = controller->inspectorPane()->findChild<VideoEditsView*>();
    ASSERT_TRUE(inspector);
    // 4 picks the sound tab, whose panel is asked for next.
    inspector->changeEditViewsType(4);
    VideoEdit_AudioEditView* panel = inspector->audioView();
    ASSERT_TRUE(panel);
    // Band 5 here is the same index that is read back from gains() below.
    VerticalProgressView* band = panel->bandSlider(5);
    const double gain = 12;
    const double position = VideoEdit_AudioEditView::positionOfGain(gain);
    // Positions run from 0 at the bottom to 1 at the top, with 5 points left free at each end,
    // while widget y grows downwards. In a slider 110 high, 0.5 lies at y = 55 and 0.8 at y = 25.
    auto pointAt = [band](double p) { return QPointF(5, band->height() - 5 - p * (band->height() - 10.0)); };
    // The drag starts at 0 dB (position 0.5), passes 8 dB (0.7) and is let go at 12 dB (0.8), so
    // the gain kept has to be the one at the release.
    uievents::press(band, pointAt(0.5));
    uievents::drag(band, pointAt(0.7));
    uievents::release(band, pointAt(position));
    closePass();
    testsupport::pumpMainFor(0.2);
    saveSoundShot(controller, "inspector-8-sound-equaliser.png");
    const auto sound = std::dynamic_pointer_cast<VEPlaybackSource>(clip)->audioRenderParameter();
    ASSERT_TRUE(sound);
    // Moving a single band must also switch the equaliser on; a gain stored with the filter off
    // would not be heard in the export.
    EXPECT_TRUE(sound->enableEQFilter());
    EXPECT_EQ(sound->audioPeakEffectType(), 11);
    // The slider's 40 dB are spread over its height less 10, so at a height of 110 one point is
    // already 0.4 dB.
    EXPECT_NEAR(sound->gains()[5], gain, 0.5);

    const QString boosted = exportNamed(QStringLiteral("Tone boosted"));
    ASSERT_FALSE(boosted.isEmpty());
    const double boostedLevel = toneAmplitude(boosted, 1000);
    // The ratio is of amplitudes, hence the factor 20: four times the amplitude is about 12.04 dB.
    const double raised = 20 * std::log10(boostedLevel / flatLevel);
    // Measured against the gain the slider really set, not against 12, so an inexact slider
    // position does not use up the 1 dB allowed for the sound itself.
    EXPECT_NEAR(raised, sound->gains()[5], 1.0) << "flat " << flatLevel << ", boosted " << boostedLevel;
}
