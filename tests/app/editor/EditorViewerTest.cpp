// The editor's viewer with the real viewer and timeline. Its clock: every
// change of the project's length (a file added, a title from the library, a
// paste, each one undone and redone, a project opened with clips) reaches the
// transport's duration label and its seek range, so a scrub drag lands inside
// the project and playback moves the time label. Its snapshot button writes
// the picture and brings it into the media bin.

#include "editor/EditViewController.h"
#include "editor/EditWindow.h"

#include "Core/Player/VEPreviewProgressSliderView.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETrackItem.h"
#include "editing/VEUndoRedoManager.h"
#include "media/TextDragModel.h"
#include "projects/TLMediaSource.h"
#include "preview/PreviewProgressView.h"
#include "preview/PreviewToolBar.h"
#include "preview/PreviewView.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "shell/GeneralSettings.h"
#include "uikit/BaseButton.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EditorViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        history().clearActions();
        // The hook captures the fixture, so TearDown takes it out again before the fixture is
        // destroyed.
        history().setGroupBoundary([this](std::function<void()> close) { endPass = std::move(close); });
        // The selection is shared by the whole process too, and a clip of an earlier test's
        // project must not still be selected here.
        VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({});
    }
    void TearDown() override
    {
        // A test can end before it has opened an editor, or after a failed assertion, so there may
        // be nothing to close.
        if (controller)
            controller->close();
        testsupport::pumpMainFor(0.01);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        history().clearActions();
        history().setGroupBoundary({});
    }
    static VEUndoRedoManager& history() { return VEUndoRedoManager::shareInstance(); }

    // 60 frames at 24 a second: 2.5 s.
    static QString media()
    {
        mediafixture::Options o;
        o.width = 160;
        o.height = 96;
        o.fps = 24;
        o.frames = 60;
        return mediafixture::make(QStringLiteral("clock"), QStringLiteral("mp4"), o);
    }
    std::shared_ptr<VEProject> makeProject()
    {
        auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Clock"));
        project->setTracks({});
        project->addTrackAtIndex(0, VETrackTypeAudio);
        project->addTrackAtIndex(1, VETrackTypeVideo);
        project->addTrackAtIndex(2, VETrackTypeVideo);
        return project;
    }
    void open(const std::shared_ptr<VEProject>& project)
    {
        controller = new EditViewController;
        controller->setProject(project);
        controller->editWindow()->resize(1400, 900);
        controller->editWindow()->show();
        testsupport::pumpMainFor(0.2);
        ASSERT_TRUE(controller->previewView());
    }
    PreviewProgressView* transport() const { return controller->previewView()->previewProgressView(); }
    // Whether the transport comes to show `label` as the project's length, and seeks within `seconds`.
    bool showsLength(const QString& label, double seconds)
    {
        // The label and the seek range are asked for together: a label that is right over a range
        // that is still 0 would look well and yet send every scrub to the start.
        return testsupport::pumpMainUntil(
            [&] {
                return transport()->durationTimeLabel()->text() == label &&
                    std::abs(transport()->duration() - seconds) < 1e-6;
            },
            3);
    }
    void pass()
    {
        // The closer is there only once an edit has reached the history, so a pass without one
        // just lets events run.
        if (endPass)
            endPass();
        testsupport::pumpMainFor(0.05);
    }

    QPointer<EditViewController> controller;
    std::function<void()> endPass;
};

TEST_F(EditorViewer, EveryChangeOfTheProjectsLengthReachesTheTransportAndItsUndoToo)
{
    const QString file = media();
    ASSERT_FALSE(file.isEmpty());
    auto project = makeProject();
    open(project);
    ASSERT_EQ(transport()->durationTimeLabel()->text(), QStringLiteral("00:00:00:00"));
    const double fps = project->fps();
    ASSERT_GT(fps, 0);
    // Gives whole seconds and then the rest in frames: 2.5 s at 24 frames a second is
    // "00:00:02:12". Hours and minutes are fixed at zero, which holds for lengths under a minute.
    auto label = [fps](double seconds) {
        const int whole = int(seconds);
        return QStringLiteral("00:00:%1:%2")
            .arg(whole, 2, 10, QLatin1Char('0'))
            .arg(int(std::lround((seconds - whole) * fps)), 2, 10, QLatin1Char('0'));
    };

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps run in this order and each builds on the one before. The title is placed at 6.5,
    // past the clip's end at 2.5, and the paste goes at the end the title has given the project.
    const std::vector<Step> steps = {
        {"a file dropped at 12.5 s, which starts at 0 as the project's first clip",
         [&] { controller->timelineEdits().addSourceFilePath(file, 0, nullptr, 12.5); }},
        {"a title from the library, after the clip",
         [&] {
             controller->setCurrentTime(6.5);
             controller->addTextSource(TextDragModel{}, nullptr, 6.5);
         }},
        {"a paste at the title's end",
         [&] {
             const auto clip = project->assetClips().front();
             controller->setSelectSources({clip});
             controller->shortcutsCopy();
             controller->setCurrentTime(project->duration());
             controller->shortcutsPaste({}, project->duration(), clip->trackIndex());
         }},
    };
    // Starts with the empty project's 0, so lengths[i] is the length after i steps and steps[i -
    // 1] is the step that led to it. The undo and redo loops rely on this offset.
    std::vector<double> lengths{0};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        pass();
        // The length is worked out here from the clips' own ends, so project->duration() is
        // checked against something other than itself.
        double length = 0;
        for (const auto& clip : project->allSources())
            length = std::max(length, clip->endTime());
        ASSERT_GT(length, lengths.back() + 0.4) << "the step makes the project longer";
        EXPECT_DOUBLE_EQ(project->duration(), length);
        EXPECT_TRUE(showsLength(label(length), length)) << transport()->durationTimeLabel()->text().toStdString();
        lengths.push_back(length);
    }
    // Had the drop time of 12.5 been kept, the length would be about 15; starting at 0 it is 2.5.
    EXPECT_LT(lengths[1], 3) << "the first clip's own length";

    // Each undo gives the length before its step back, each redo the one after.
    for (size_t i = lengths.size() - 1; i > 0; --i) {
        SCOPED_TRACE(steps[i - 1].what);
        // With three steps, i runs 3, 2, 1: the first undo has to give lengths[2] and the last
        // lengths[0], the empty project's 0.
        history().undo();
        EXPECT_TRUE(showsLength(label(lengths[i - 1]), lengths[i - 1]))
            << "undone: " << transport()->durationTimeLabel()->text().toStdString();
    }
    for (size_t i = 1; i < lengths.size(); ++i) {
        SCOPED_TRACE(steps[i - 1].what);
        history().redo();
        EXPECT_TRUE(showsLength(label(lengths[i]), lengths[i]))
            << "redone: " << transport()->durationTimeLabel()->text().toStdString();
    }

    // A scrub drag to about three fifths of the slider lands there in the project, not at 0.
    controller->setCurrentTime(0);
    QWidget* slider = transport()->progressView();
    const int y = slider->height() / 2;
    // The press at one fifth is followed by moves to two and three fifths, so the drag ends
    // somewhere other than where it began and the result cannot come from the press alone.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 5, y));
    QTest::mouseMove(slider, QPoint(slider->width() * 2 / 5, y));
    QTest::mouseMove(slider, QPoint(slider->width() * 3 / 5, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 5, y));
    pass();
    // The slider's ends need not lie exactly at the widget's edges, so a tenth of the length
    // either way is allowed.
    EXPECT_NEAR(controller->currentTime(), 0.6 * lengths.back(), 0.1 * lengths.back());
    EXPECT_NE(transport()->currentTimeLabel()->text(), QStringLiteral("00:00:00:00"));
}

TEST_F(EditorViewer, AProjectOpenedWithClipsShowsItsLengthAndPlaysOn)
{
    const QString file = media();
    ASSERT_FALSE(file.isEmpty());
    auto project = makeProject();
    auto clip = VESource::sourceWithFilePath(file);
    ASSERT_TRUE(clip);
    // The clip is in the project before the editor opens, so no edit announces the length; the
    // opening itself has to. The clip is 2.5 s long and starts at 1.5, which makes 4.0.
    ASSERT_TRUE(project->addSource(clip, 1.5, 1, VEProject::kHandleTypeOverwrite, {}));
    const double length = clip->endTime();
    ASSERT_NEAR(length, 4.0, 0.05);
    open(project);
    EXPECT_TRUE(showsLength(QStringLiteral("00:00:04:00"), length))
        << transport()->durationTimeLabel()->text().toStdString();

    controller->previewView()->play();
    EXPECT_TRUE(testsupport::pumpMainUntil(
        [&] { return transport()->currentTimeLabel()->text() != QStringLiteral("00:00:00:00"); }, 5))
        << "the clock moves while the project plays";
    controller->previewView()->pause();
}

TEST_F(EditorViewer, TheSnapshotButtonWritesThePictureAndBringsItIntoTheBin)
{
    const QString file = media();
    ASSERT_FALSE(file.isEmpty());
    QTemporaryDir shots;
    GeneralSettings& settings = GeneralSettings::defaults();
    // The folder is a setting shared by the process, so the old one is kept and put back at the
    // end. The temporary folder goes away with the test.
    const QString before = settings.defaultScreenShotPath();
    settings.setDefaultScreenShotPath(shots.path());
    auto project = makeProject();
    auto clip = VESource::sourceWithFilePath(file);
    ASSERT_TRUE(clip && project->addSource(clip, 0, 1, VEProject::kHandleTypeOverwrite, {}));
    open(project);

    BaseButton* camera = controller->previewView()->previewToolBar()->screenshotButton();
    ASSERT_TRUE(camera && camera->isVisible());
    QTest::mouseClick(camera, Qt::LeftButton, {}, camera->rect().center());
    QStringList written;
    // The listing is assigned inside the condition, so when the wait ends `written` holds the
    // names that ended it.
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return !(written = QDir(shots.path()).entryList({QStringLiteral("*.png")}, QDir::Files)).isEmpty(); },
        5));
    ASSERT_EQ(written.size(), 1);
    const QImage picture(QDir(shots.path()).filePath(written.front()));
    // The picture has the project's video size, whatever size the viewer has on the screen.
    EXPECT_EQ(picture.size(), project->videoSize().toSize()) << "the canvas's size";
    // A reference to the project's live list, so the wait below sees the picture when it is
    // brought in later.
    const auto& bin = ProjectEditorState::of(*project).mediaSources;
    EXPECT_TRUE(testsupport::pumpMainUntil(
        [&] {
            return std::any_of(bin.begin(), bin.end(), [&](const std::shared_ptr<TLMediaSource>& item) {
                return item && QFileInfo(item->filePath).fileName() == written.front();
            });
        },
        5))
        << "the bin holds " << bin.size() << " items";
    settings.setDefaultScreenShotPath(before);
}

TEST_F(EditorViewer, AClipWhoseAddIsUndoneLeavesTheViewersTitle)
{
    const QString file = media();
    ASSERT_FALSE(file.isEmpty());
    auto project = makeProject();
    open(project);
    controller->timelineEdits().addSourceFilePath(file, 0, nullptr, 0);
    pass();
    ASSERT_EQ(project->assetClips().size(), 1u);
    QLabel* title = controller->previewView()->titleLabel();
    // The title must have been filled first; otherwise an empty one after the undo would show
    // nothing.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !title->text().isEmpty(); }, 3)) << "the added clip is shown";
    history().undo();
    pass();
    EXPECT_TRUE(project->assetClips().empty());
    EXPECT_EQ(title->text(), QString());
    EXPECT_EQ(controller->currentSource(), nullptr);
}

} // namespace
