// The editor's actions with stand-in viewer and timeline panes: inspector
// gestures leave one undo step holding the value from their begin, refused
// speeds, the media import (ids, reduced pictures, probes that fail or never
// answer), folder deletion, adding at the head, recording names, the
// editing clock and the track-deletion check.

#include "app/editor/ActionFakePanes.h"
#include "app/editor/HugePictures.h"
#include "app/editor/ResidentMemory.h"
#include "airplay/AKAirplayManager.h"
#include "airplay/AirDevice.h"
#include "airplay/AirDeviceRecorderWindow.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditViewController.h"
#include "editor/EditViewerPane.h"
#include "editor/EditWindow.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "editing/VEUndoRedoManager.h"
#include "editing/VEUndoRedoReplay.h"
#include "media/FileDragModel.h"
#include "projects/TLFolder.h"
#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "recorders/devices/AudioRecorderWindow.h"
#include "recorders/devices/CameraRecorderWindow.h"
#include "recorders/screen/ScreenRecorderWindow.h"
#include "recorders/devices/VEAudioRecorder.h"
#include "shell/GeneralSettings.h"
#include "shell/ShellServices.h"
#include "app/export/ExportTestProject.h"
#include "support/MediaFixture.h"
#include "support/PulseTestServer.h"
#include "support/StallProbe.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>


#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using editortest::FakeTimeline;
using editortest::FakeViewer;

// Pumping alone may leave deleteLater calls pending, so they are delivered explicitly afterwards.
// Tests call this where a closed window or editor has to be really gone.
void settle()
{
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test gets a project with one video clip, at 1.25 s and 7.5 s long, in an editor whose
// viewer and timeline only record what is asked of them. Handlers are called directly with the
// phase of a gesture (1 begin, 2 change, 3 end), and the undo history, shared by the whole
// process, is emptied after each test.
class EditorActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        editortest::ActionEditor editor;
        editortest::makeActionEditor(QStringLiteral("Quay edit"), editor);
        // A fatal failure here makes the test body be skipped while the tear-down still runs, so
        // the members may then be null.
        ASSERT_TRUE(editor.controller);
        // The helper struct dies with this call; the shared pointers copied from it keep the
        // project and the clip alive.
        project = editor.project;
        clip = editor.clip;
        controller = editor.controller;
        timeline = editor.timeline;
        viewer = editor.viewer;
    }
    void TearDown() override
    {
        // Null when the set-up failed, or when the test closed the editor itself and it has been
        // deleted since.
        if (controller)
            controller->close();
        settle();
        // Cleared after the editor is gone, so no step or boundary is carried into the next test.
        VEUndoRedoManager::shareInstance().clearActions();
        VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
    }
    // One gesture: begin, two changes, end; then the group closes as a pass of the loop would.
    template <class Call>
    void gesture(Call call, double from, double to)
    {
        // From 0.5 to 1.5 the calls are 0.5 in phase 1, 1.0 and 1.485 in phase 2, and 1.5 in phase
        // 3.
        call(from, 1);
        call((from + to) / 2, 2);
        // One percent short of the end, so the end call still brings a value that no change has
        // brought before.
        call(to * 0.99, 2);
        call(to, 3);
        // Without the close the step would still be open when the test counts or undoes it.
        VEUndoRedoManager::shareInstance().closeGroup();
    }

    // What puts whole clips back on undo.
    VEUndoRedoReplay replay;
    std::shared_ptr<VEProject> project;
    // Held here too, so a test can still ask about the clip after the project has dropped it.
    std::shared_ptr<VEVideoSource> clip;
    QPointer<EditViewController> controller;
    // The two panes are plain pointers that the fixture never deletes, so they must not be used
    // once the editor is closed.
    FakeTimeline* timeline = nullptr;
    // Its fields are set and read directly: state is 1 while playing and 2 when paused, mode is
    // the handle mode, and plays and seeks count the requests.
    FakeViewer* viewer = nullptr;
};

// Each handler's gesture: the value before, one step, undo restores it exactly, redo the end value.
TEST_F(EditorActions, EveryInspectorGestureLeavesOneStepHoldingItsBeganValue)
{
    // Belongs to no clip or project; the strength handler is given the filter itself.
    auto mosaic = std::make_shared<VEMosaicFilter>();
    // What call takes and what read gives need not be in the same unit: a rotation sent as -30
    // reads back as 30, and a pitch of 0.75 reads back as 6.
    struct Case {
        const char* name;
        std::function<void(double, int)> call;
        std::function<double()> read;
        double before, end;
    };
    // Asks the clip again at each read, so a check after an undo sees the parameter object the
    // clip holds then.
    auto audio = [&] { return clip->audioRenderParameter(); };
    const Case cases[] = {
        {"volume",
         [&](double v, int s) { controller->inspectorEdits().videoEditsViewDidUpdateSourceVolume(clip, v, s); },
         [&] { return double(audio()->volume()); }, 0.375, 1.75},
        // The inspector sends the negative of the stored angle.
        {"rotation",
         [&](double v, int s) { controller->inspectorEdits().videoEditsViewDidUpdateSourceRotateInfo(clip, v, s); },
         [&] { return double(clip->transformParameter()->rotate()); }, -12.5, -30},
        {"opacity",
         [&](double v, int s) { controller->inspectorEdits().videoEditsViewDidUpdateSourceOpacityInfo(clip, v, s); },
         [&] { return double(clip->transformParameter()->opacity()); }, 0.8125, 0.25},
        {"location",
         [&](double v, int s) {
             // The y of 7 is the clip's own, so the gesture moves x alone.
             controller->inspectorEdits().videoEditsViewDidUpdateSourceLocationInfo(clip, {v, 7}, s);
         },
         [&] { return clip->baseFrame().x(); }, 33, 140.5},
        {"crop",
         [&](double v, int s) {
             // The height of 0.5 matches the starting crop, so only the width changes.
             controller->inspectorEdits().videoEditsViewDidUpdateSourceCropRect(clip, {0, 0, v, 0.5}, s);
         },
         [&] { return clip->renderParameter()->cropFilter()->cropRect().width(); }, 0.9, 0.6},
        {"pitch",
         [&](double v, int s) { controller->inspectorEdits().videoEditsViewDidUpdateSourcePitchValue(clip, v, s); },
         [&] { return double(audio()->shiftDegree()); }, 0, 0.75},
        {"mosaic",
         [&](double v, int s) {
             controller->inspectorEdits().videoEditsViewDidUpdateMosaicSourceStrength(mosaic, v, s);
         },
         [&] { return double(mosaic->strength()); }, 0.3125, 0.875},
    };
    // Values to start from, far from the defaults.
    audio()->setVolume(0.375F);
    // The inspector's sign is the opposite, so this angle is the +12.5 with which the rotation
    // gesture begins.
    clip->transformParameter()->setRotate(-12.5F);
    clip->transformParameter()->setOpacity(0.8125F);
    clip->setBaseFrame(QRectF(33, 7, 320, 180));
    clip->renderParameter()->cropFilter()->setCropRect(QRectF(0, 0, 0.9, 0.5));
    mosaic->setStrength(0.3125F);
    auto& history = VEUndoRedoManager::shareInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double before = c.read();
        // Taken anew for each case, because every case ends with a redo and leaves its step in the
        // history.
        const int steps = history.undoCount();
        // The first call of a drag already brings a moved value; the step still keeps the clip's own.
        gesture(c.call, c.name == std::string("rotation") ? 12.5 : before, c.end);
        // Read back rather than taken from the case, since the stored value may differ in sign or
        // scale from the one sent.
        const double after = c.read();
        EXPECT_NE(after, before);
        // Four calls, one step: the begin and the two changes must not leave steps of their own.
        EXPECT_EQ(history.undoCount(), steps + 1);
        history.undo();
        EXPECT_NEAR(c.read(), before, 1e-6);
        history.redo();
        EXPECT_NEAR(c.read(), after, 1e-6);
    }
    // The last redo of each case left its end value in place, so the conversions can be checked
    // here: -(-30) is 30, and a slider value of 0.75 is a shift of 6.
    EXPECT_NEAR(clip->transformParameter()->rotate(), 30, 1e-6);
    EXPECT_NEAR(audio()->shiftDegree(), 6, 1e-6);
}

TEST_F(EditorActions, AnEndWithoutItsBeginKeepsItsOwnValueNotAnEarlierGesturesOne)
{
    auto& history = VEUndoRedoManager::shareInstance();
    // The volume goes from 0.5 to 1.5 in a whole gesture, then to 0.25 by an end alone. Undoing
    // must walk back the same way: 1.5, then 0.5.
    clip->audioRenderParameter()->setVolume(0.5F);
    gesture([&](double v, int s) { controller->inspectorEdits().videoEditsViewDidUpdateSourceVolume(clip, v, s); }, 0.5,
            1.5);
    // A second gesture whose begin never arrived.
    controller->inspectorEdits().videoEditsViewDidUpdateSourceVolume(clip, 0.25, 3);
    history.closeGroup();
    // Takes back the lone end. Had the begin value of the earlier gesture been kept, this would
    // jump to 0.5 and skip 1.5.
    history.undo();
    EXPECT_FLOAT_EQ(clip->audioRenderParameter()->volume(), 1.5F);
    history.undo();
    EXPECT_FLOAT_EQ(clip->audioRenderParameter()->volume(), 0.5F);
}

TEST_F(EditorActions, AGestureBegunWhilePlayingPausesAndPlaysAgainAtItsEnd)
{
    // The viewer counts as playing, which the begin has to notice and remember for the end.
    viewer->state = 1;
    controller->inspectorEdits().videoEditsViewDidUpdateSourceOpacityInfo(clip, 0.5, 1);
    EXPECT_EQ(viewer->state, 2);
    controller->inspectorEdits().videoEditsViewDidUpdateSourceOpacityInfo(clip, 0.4, 2);
    // A change in mid-gesture must not start playback again; only the end does, and just once.
    EXPECT_EQ(viewer->plays, 0);
    controller->inspectorEdits().videoEditsViewDidUpdateSourceOpacityInfo(clip, 0.3, 3);
    EXPECT_EQ(viewer->plays, 1);
}

TEST_F(EditorActions, SpeedsThatAreNotPositiveNumbersAreRefused)
{
    auto& history = VEUndoRedoManager::shareInstance();
    const double duration = clip->duration();
    // Each value needs its own care: NaN fails every comparison, so a test for "zero or less" lets
    // it through, and infinity is a positive number.
    for (double refused : {std::numeric_limits<double>::quiet_NaN(), 0.0, -2.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(refused);
        const int steps = history.undoCount();
        // The begin is accepted and keeps the old state, so the refusal at the end also has to
        // leave no step behind from it.
        controller->inspectorEdits().videoEditsViewDidUpdateSourceSpeed(clip, 1.0, 1);
        controller->inspectorEdits().videoEditsViewDidUpdateSourceSpeed(clip, refused, 3);
        history.closeGroup();
        EXPECT_EQ(history.undoCount(), steps);
        EXPECT_DOUBLE_EQ(clip->speed(), 1.0);
        EXPECT_DOUBLE_EQ(clip->duration(), duration);
    }
    // A double speed halves the length; changes during the drag apply nothing; one undo restores both.
    controller->inspectorEdits().videoEditsViewDidUpdateSourceSpeed(clip, 1.0, 1);
    controller->inspectorEdits().videoEditsViewDidUpdateSourceSpeed(clip, 1.5, 2);
    // The 1.5 was only a change. Were it applied, the length would already be 5 s here.
    EXPECT_DOUBLE_EQ(clip->speed(), 1.0);
    controller->inspectorEdits().videoEditsViewDidUpdateSourceSpeed(clip, 2.0, 3);
    history.closeGroup();
    EXPECT_DOUBLE_EQ(clip->speed(), 2.0);
    // 7.5 s at double speed is 7.5 / 2 = 3.75 s.
    EXPECT_NEAR(clip->duration(), 3.75, 1e-9);
    history.undo();
    EXPECT_DOUBLE_EQ(clip->speed(), 1.0);
    // Speed and length belong to the same step, so one undo brings back both.
    EXPECT_NEAR(clip->duration(), 7.5, 1e-9);
}

TEST_F(EditorActions, FadesStayWithinTheClipAndResetsLeaveNoStep)
{
    auto& history = VEUndoRedoManager::shareInstance();
    clip->setAudioHeadTransitionEnabled(true);
    // Set before the gesture, because the fade-out bounds the fade-in: 9.0 s asked for has to come
    // out as 5.0.
    clip->setAudioTailTransitionDuration(2.5F);
    controller->inspectorEdits().videoEditsViewDidUpdateSourceFadeTime(clip, 1.0, 0, 1);
    controller->inspectorEdits().videoEditsViewDidUpdateSourceFadeTime(clip, 9.0, 0, 3);
    history.closeGroup();
    // 7.5 s of clip less the 2.5 s fade-out.
    EXPECT_FLOAT_EQ(clip->audioHeadTransitionDuration(), 5.0F);
    // Counted after the fade's own step, so the comparison below concerns the reset alone.
    const int steps = history.undoCount();
    controller->inspectorEdits().videoEditsViewDidUpdateSourceRebackWithType(clip, 3);
    history.closeGroup();
    // The reset does change the clip, so the unchanged count below is not that of a call without
    // effect.
    EXPECT_FLOAT_EQ(clip->audioHeadTransitionDuration(), 0.0F);
    EXPECT_EQ(history.undoCount(), steps);
}

TEST_F(EditorActions, ATransformGestureShowsCropHandlesAndGivesBackItsOwnMode)
{
    // Mode 3 is the one with crop handles. The begin keeps the 2 and switches to 3, and the end
    // puts the 2 back.
    viewer->mode = 2;
    controller->inspectorEdits().videoEditsViewDidUpdateSourceTransformInfo(clip, 1);
    EXPECT_EQ(viewer->mode, 3);
    controller->inspectorEdits().videoEditsViewDidUpdateSourceTransformInfo(clip, 3);
    EXPECT_EQ(viewer->mode, 2);
    // Begun in crop mode: nothing saved, and the end does not hand back the earlier gesture's mode.
    viewer->mode = 3;
    controller->inspectorEdits().videoEditsViewDidUpdateSourceTransformInfo(clip, 1);
    controller->inspectorEdits().videoEditsViewDidUpdateSourceTransformInfo(clip, 3);
    // The 2 kept by the first gesture must be forgotten once handed back, or this end would set it
    // again.
    EXPECT_EQ(viewer->mode, 3);
}

TEST(EditorImportIds, CountedUpPastEveryTakenId)
{
    // Only the id is filled in, since that is all the comparison looks at.
    auto item = [](const char* id) {
        auto made = std::make_shared<TLMediaSource>();
        made->mediaSourceID = QString::fromLatin1(id);
        return made;
    };
    // [N+1, N] with candidate N: one pass would stop on N+1, which is taken.
    EXPECT_EQ(EditMediaController::uniqueMediaSourceID(41, {item("42"), item("41")}, {}), QStringLiteral("43"));
    // Items of the second list count as taken as well: 41 is found only there, so the answer is
    // 42.
    EXPECT_EQ(EditMediaController::uniqueMediaSourceID(41, {item("40")}, {item("41")}), QStringLiteral("42"));
    // With nothing taken the candidate is returned unchanged.
    EXPECT_EQ(EditMediaController::uniqueMediaSourceID(7, {}, {}), QStringLiteral("7"));
}

TEST(EditorImportIds, OversizedPicturesAreFittedThenHalved)
{
    // 4000 rows become 1080, a factor of 0.27, and 6000 * 0.27 = 1620.
    EXPECT_EQ(EditMediaController::reducedImageSize({6000, 4000}), QSize(1620, 1080));
    // The factor is 1080 / 3000 = 0.36, and 5001 * 0.36 = 1800.36 becomes 1800.
    EXPECT_EQ(EditMediaController::reducedImageSize({5001, 3000}), QSize(1800, 1080));
    // An upright picture is bounded by 1920 in height instead: 6000 * 0.32 = 1920 and 3000 * 0.32
    // = 960.
    EXPECT_EQ(EditMediaController::reducedImageSize({3000, 6000}), QSize(960, 1920));
}

TEST_F(EditorActions, ImportingAFolderOfMixedMediaGivesOneItemEachAndNamesTheUnreadable)
{
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("import")));
    // One byte is enough, because the prober set below goes by the name and never opens the file.
    auto touch = [&](const QString& name) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    QImage small(64, 36, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    ASSERT_TRUE(small.save(folder.filePath(QStringLiteral("dock.png"))));
    // This size takes the way of oversized pictures, so the file must give a reduced copy and no
    // item in the list yet.
    QImage large(5001, 3000, QImage::Format_RGB32);
    large.fill(Qt::yellow);
    ASSERT_TRUE(large.save(folder.filePath(QStringLiteral("wide.jpg"))));
    touch(QStringLiteral("harbour.mp4"));
    touch(QStringLiteral("broken.mp4"));
    touch(QStringLiteral("stuck.mp3"));
    touch(QStringLiteral("notes.txt"));
    QDir(folder).mkdir(QStringLiteral("inner"));
    // Lies one level down; a probe of it would raise the count of three below.
    touch(QStringLiteral("inner/deep.mp4"));

    QStringList probed;
    // Short, because nothing but the timeout ends the probe that never answers.
    controller->media().setProbeTimeout(0.2);
    controller->media().setProber(
        [&](const QString& path, std::function<void(const EditMediaController::ProbeResult&)> done) {
            probed << QFileInfo(path).fileName();
            // The callback is dropped here, so the import must give up on the file by itself and
            // go on to the next one.
            if (path.endsWith(QStringLiteral("stuck.mp3")))
                return; // never answers
            EditMediaController::ProbeResult result;
            if (path.endsWith(QStringLiteral("broken.mp4")))
                result.error = QStringLiteral("refused");
            else
                result = {QString(), 1, {{QStringLiteral("EncodeInfoDuration"), 4.5}}};
            // Answers later from the event loop, as a real probe does. The callback and the result
            // are copied, because both outlive this call.
            QTimer::singleShot(5, [done, result] { done(result); });
        });
    controller->mediaListViewDidImportFiles(nullptr, {QUrl::fromLocalFile(folder.path())});
    // The static flag, the queue and the toast are all waited for, since each of them is read or
    // relied on afterwards.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        return !EditMediaController::isFetchingMediaSourceInfo() && controller->needFetchMediaSources().empty() &&
               !controller->lastToast().isEmpty();
    }));
    settle();
    QStringList names;
    for (const auto& item : ProjectEditorState::of(*project).mediaSources)
        names << item->fileName;
    names.sort();
    // The broken and the stuck file give no item, and the wide picture is not listed while its
    // notice is pending.
    EXPECT_EQ(names, (QStringList{QStringLiteral("dock.png"), QStringLiteral("harbour.mp4")}));
    // The movies harbour and broken and the sound stuck. Pictures, the text file and the subfolder
    // do not reach the prober.
    EXPECT_EQ(probed.size(), 3);
    EXPECT_TRUE(controller->lastToast().contains(QStringLiteral("broken.mp4")));
    EXPECT_TRUE(controller->lastToast().contains(QStringLiteral("stuck.mp3")));
    // The reduced picture waits for the notice, written as the PNG its name says.
    ASSERT_EQ(controller->importedBigImgFiles().size(), 1U);
    const auto& big = controller->importedBigImgFiles().front();
    QImageReader copy(big->filePath);
    // The source was a JPEG. The format is read from the content, so a JPEG merely renamed would
    // be noticed.
    EXPECT_EQ(copy.format(), QByteArray("png"));
    EXPECT_EQ(copy.size(), QSize(1800, 1080));
    // The item keeps the size of the original, not the 1800 x 1080 of its copy.
    EXPECT_EQ(big->sourceSize, QSizeF(5001, 3000));
    // The same file again into the same folder adds nothing; a later import goes on after the stuck one.
    controller->mediaListViewDidImportFiles(nullptr, {QUrl::fromLocalFile(folder.filePath(QStringLiteral("dock.png")))});
    EXPECT_EQ(ProjectEditorState::of(*project).mediaSources.size(), 2U);
}

// An oversized phone photo stored on its side (6000 x 3000, red left, blue
// right, with the orientation mark of a portrait: turn a quarter clockwise)
// comes in at the size it is shown, and its reduced copy stands upright, red
// above blue, at that shape.
TEST_F(EditorActions, AnOversizedPhotoStoredTurnedIsReducedUpright)
{
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("turned")));
    QImage stored(6000, 3000, QImage::Format_RGB32);
    stored.fill(Qt::red);
    {
        // The painter lives in a block of its own, so it has finished with the image before the
        // image is saved.
        QPainter paint(&stored);
        paint.fillRect(3000, 0, 3000, 3000, Qt::blue);
    }
    QByteArray jpeg;
    {
        // Encoded in memory first, because the orientation mark is put into the JPEG bytes before
        // they reach the disk.
        QBuffer buffer(&jpeg);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(stored.save(&buffer, "JPEG", 90));
    }
    const QString photo = folder.filePath(QStringLiteral("IMG_0420.jpg"));
    {
        // The block closes the file, so everything is written before the import opens it.
        QFile out(photo);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(mediafixture::withOrientationMark(jpeg, 6));
    }
    controller->mediaListViewDidImportFiles(nullptr, {QUrl::fromLocalFile(photo)});
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->importedBigImgFiles().size() == 1; }, 60));
    const auto& big = controller->importedBigImgFiles().front();
    // The sides are swapped against the stored 6000 x 3000: the size is the one seen after the
    // quarter turn.
    EXPECT_EQ(big->sourceSize, QSizeF(3000, 6000));
    QImageReader copy(big->filePath);
    const QImage reduced = copy.read();
    // The same factor as for any upright picture: 3000 * 0.32 = 960 and 6000 * 0.32 = 1920. A copy
    // left on its side would be 1920 x 960.
    EXPECT_EQ(reduced.size(), QSize(960, 1920));
    // JPEG coding and scaling shift colours a little, so each channel may be off by less than 40.
    // Red and blue differ by 255 in two channels and cannot be mixed up.
    const auto near = [](QColor seen, QColor wanted) {
        return std::abs(seen.red() - wanted.red()) < 40 && std::abs(seen.green() - wanted.green()) < 40 &&
               std::abs(seen.blue() - wanted.blue()) < 40;
    };
    // The two points are the centres of the upper and the lower half, far from the border where
    // the colours blend. A turn the wrong way would put blue on top.
    EXPECT_TRUE(near(reduced.pixelColor(480, 480), Qt::red)) << "the top of the copy";
    EXPECT_TRUE(near(reduced.pixelColor(480, 1440), Qt::blue)) << "the bottom of the copy";
}

namespace {

using editortest::residentMB;
using editortest::resetPeakResident;

} // namespace

// A 30000 x 30000 picture and a 10 s video whose header claims 1193 hours
// come in with their real facts: the picture as its reduced copy, read at
// that size on a worker, the video with the length its streams hold. The
// main thread is never held for more than a frame (under the sanitizers,
// whose checks slow it several times over, for more than a few), and the
// process's memory stays within 300 MB of where it was.
TEST_F(EditorActions, AnOversizedPictureAndALyingVideoComeInWithTheirRealFacts)
{
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("huge")));
    const QString picture = folder.filePath(QStringLiteral("huge.png"));
    // Decoded whole at four bytes a pixel this picture would take 30000 * 30000 * 4 = 3.6 GB,
    // twelve times what the test allows.
    ASSERT_TRUE(editortest::writeStreamedPng(picture, {30000, 30000}));
    const QString video = folder.filePath(QStringLiteral("long.mp4"));
    mediafixture::Options options;
    options.width = 96;
    options.height = 54;
    // 250 frames are the 10 s that the item must report in the end.
    options.frames = 250;
    ASSERT_TRUE(mediafixture::write(video, options));
    {
        QFile file(video);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // From the start of the type code the duration is 20 bytes on: the code itself, then
        // version and flags, two times and the time scale, four bytes each. 0xFFFFFFFF thousandths
        // are 4294967 s, about 1193 hours.
        const qsizetype at = bytes.indexOf("mvhd");
        ASSERT_GT(at, 0);
        // The movie header's duration: 0xFFFFFFFF thousandths.
        bytes.replace(at + 20, 4, QByteArray(4, char(0xFF)));
        // The replaced bytes are as many as before, so writing from the start covers the old
        // content exactly.
        file.seek(0);
        file.write(bytes);
    }
    testsupport::pumpMainFor(0.3);
    // Taken after the fixtures are written, so their memory is part of the starting point and not
    // of the import's growth.
    const qint64 before = residentMB("VmRSS:");
    // The peak is reset, so that the later reading does not report a high point from before the
    // import.
    resetPeakResident();
    testsupport::StallProbe stalls(2);
    testsupport::pumpMainFor(0.2);
    // Only printed, as a measure of how busy the machine is; the limit applies to the import's own
    // stall.
    const double idle = stalls.longestMs();
    // Starts again from zero, so the longest stall is that of the import.
    stalls.reset();
    controller->mediaListViewDidImportFiles(nullptr, {QUrl::fromLocalFile(picture), QUrl::fromLocalFile(video)});
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] {
            return !EditMediaController::isFetchingMediaSourceInfo() && controller->needFetchMediaSources().empty() &&
                   controller->importedBigImgFiles().size() == 1;
        },
        120));
    const double longest = stalls.longestMs();
    // The high-water mark and not the current size: a whole decoded picture would show even if it
    // had been freed by now.
    const qint64 peak = residentMB("VmHWM:");
    EXPECT_LT(longest, testsupport::kFreezeLimitMs) << "idle: " << idle << " ms";
    std::printf("longest main-thread stall of the import: %.1f ms (idle %.1f ms); resident %lld MB, peak %lld MB\n",
                longest, idle, before, peak);
    EXPECT_LT(peak - before, 300) << "from " << before << " MB";

    const auto& big = controller->importedBigImgFiles().front();
    EXPECT_EQ(big->sourceSize, QSizeF(30000, 30000));
    EXPECT_EQ(big->originalFilePath, picture);
    QImageReader copy(big->filePath);
    EXPECT_EQ(copy.size(), QSize(1080, 1080));
    // The centre pixel shows that the copy holds the picture and not just its size. PNG is
    // lossless and the area even, so the colour can be compared exactly.
    EXPECT_EQ(copy.read().pixelColor(540, 540), QColor(200, 120, 40));
    EXPECT_FALSE(big->thumbImg.isNull());
    // This local name hides the fixture's clip: here it means the imported item.
    std::shared_ptr<TLMediaSource> clip;
    for (const auto& item : ProjectEditorState::of(*project).mediaSources)
        if (item->fileName == QStringLiteral("long.mp4"))
            clip = item;
    ASSERT_TRUE(clip);
    // The length comes from the streams; the header would have given more than four million
    // seconds.
    EXPECT_NEAR(clip->sourceDuration, 10.0, 0.1);
    EXPECT_EQ(clip->sourceSize, QSizeF(96, 54));
}

TEST_F(EditorActions, DeletingAFolderTakesItsWholeSubtreeAndTheClipsOnlyItUsed)
{
    ProjectEditorState& state = ProjectEditorState::of(*project);
    ASSERT_TRUE(state.folderManager);
    auto top = TLFolder::newDefaultFolder();
    auto middle = TLFolder::newDefaultFolder();
    auto deep = TLFolder::newDefaultFolder();
    // Each link is set in both directions. Only the top folder is given to the manager, so the
    // other two can be reached through it alone.
    middle->upperFolder = top;
    top->subFolders = {middle};
    deep->upperFolder = middle;
    middle->subFolders = {deep};
    state.folderManager->addFolder(top);
    auto item = std::make_shared<TLMediaSource>();
    item->mediaSourceID = QStringLiteral("9001");
    // The item sits at the deepest level, two steps below the deleted folder, so deleting only
    // direct children would miss it.
    item->folderID = deep->folderID;
    item->filePath = clip->filePath().isEmpty() ? QStringLiteral("/media/deep.mp4") : clip->filePath();
    // Item and clip now name the same file, which makes the clip one that depends on the deleted
    // folder.
    clip->setFilePath(item->filePath);
    state.mediaSources.push_back(item);
    int asked = 0;
    // Answers yes in place of the user and notes which message was asked.
    controller->media().folderDeleteQuestion = [&](int message) {
        asked = message;
        return true;
    };
    controller->mediaFolderViewDidDeleteFolder(nullptr, top);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(state.mediaSources.empty());
    const auto clips = project->allSources();
    // The clip must be gone from the project. The fixture's own pointer keeps the object alive for
    // the comparison.
    EXPECT_EQ(std::count(clips.begin(), clips.end(), clip), 0);
}

TEST_F(EditorActions, AddingAtTheHeadMovesUnlockedTracksOnlyAndUndoesAsOne)
{
    auto& history = VEUndoRedoManager::shareInstance();
    auto other = std::make_shared<VEVideoSource>();
    other->setDuration(3);
    ASSERT_TRUE(project->addSource(other, 5, 2, VEProject::kHandleTypeOverwrite, {}));
    // Locked only after the clip has been placed there, so the lock affects nothing but the adding
    // at the head.
    for (const auto& track : project->tracks())
        if (track->trackIndex() == 2)
            track->setLock(true);
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("head"))).filePath(QStringLiteral("card.png"));
    ASSERT_TRUE(picture.save(path));
    auto item = std::make_shared<TLMediaSource>();
    item->filePath = path;
    item->fileName = QStringLiteral("card.png");
    item->sourceType = 2;
    ASSERT_TRUE(controller->media().mediaListViewDidAddSourceAtHead(FileDragModel::modelFromSource(*item)));
    // Adding the picture and moving the clips end up in one group, which the single undo below
    // depends on.
    history.closeGroup();
    // The clip moves from 1.25 to 5.25, so the still picture placed before it takes 4 s.
    EXPECT_DOUBLE_EQ(clip->startTime(), 5.25);
    // The locked track stays put, even though its clip starts after the inserted stretch.
    EXPECT_DOUBLE_EQ(other->startTime(), 5);
    history.undo();
    EXPECT_DOUBLE_EQ(clip->startTime(), 1.25);
}

TEST(EditorRecordingNames, NamesTakenWithinOneSecondCountOnAndNeverReplace)
{
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("rec")));
    // A fixed moment, so all three recordings ask for the same name and the second and third have
    // to count on.
    const QDateTime when(QDate(2026, 12, 18), QTime(5, 30, 30));
    QStringList made;
    for (int i = 0; i < 3; ++i) {
        const QString path = folder.filePath(QStringLiteral("raw%1.mov").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file holds its own number, which shows later whether a rename has replaced an
        // earlier recording.
        file.write(QByteArray::number(i));
        // Closed before the rename, so the content is on disk and no handle is open on the old
        // name.
        file.close();
        made << QFileInfo(EditRecordingController::renameRecording(path, when)).fileName();
    }
    EXPECT_EQ(made, (QStringList{QStringLiteral("2026-12-18_053030.mov"), QStringLiteral("2026-12-18_053030-2.mov"),
                                 QStringLiteral("2026-12-18_053030-3.mov")}));
    QFile first(folder.filePath(made.front()));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    // Still the first recording's content: the later two went beside it and not over it.
    EXPECT_EQ(first.readAll(), QByteArray("0"));
    // A missing file keeps its path.
    EXPECT_EQ(EditRecordingController::renameRecording(folder.filePath(QStringLiteral("none.mov")), when),
              folder.filePath(QStringLiteral("none.mov")));
}

TEST_F(EditorActions, EditingTimeAddsTheStretchWhileMainAndTracksStayAsTheRuleSays)
{
    ProjectEditorState& state = ProjectEditorState::of(*project);
    state.project_editTime = QStringLiteral("40");
    // 40 s kept plus 12.4 s since the date make 52.4, stored as whole seconds: "52". The 0.4 shows
    // that no fraction is kept.
    controller->setBeginEditDate(QDateTime::currentDateTimeUtc().addMSecs(-12400));
    controller->windowDidResignMain();
    EXPECT_EQ(state.project_editTime, QStringLiteral("52"));

    auto tracksOf = [&](std::initializer_list<int64_t> types) {
        // Starts from no tracks each time, so the answer depends on the listed types alone.
        project->setTracks({});
        int64_t index = 0;
        for (int64_t type : types)
            project->addTrackAtIndex(index++, type);
        std::vector<bool> deletable;
        for (const auto& track : project->tracks())
            deletable.push_back(controller->isTrackItemCanDelete(track));
        return deletable;
    };
    // One sound and two picture tracks are the least a project keeps, so none of them may go; with
    // one more of each kind all of them may.
    EXPECT_EQ(tracksOf({VETrackTypeAudio, VETrackTypeVideo, VETrackTypeVideo}), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(tracksOf({VETrackTypeAudio, VETrackTypeAudio, VETrackTypeVideo, VETrackTypeVideo, VETrackTypeVideo}),
              (std::vector<bool>{true, true, true, true, true}));
}

} // namespace

namespace {

// Uses EXPECT because ASSERT needs a function without a result; the path is returned even if the
// copy failed. QFile::copy does not replace an existing file, so each name may be used once in a
// folder.
QString copyInto(const QDir& folder, const QString& source, const QString& name)
{
    const QString path = folder.filePath(name);
    EXPECT_TRUE(QFile::copy(source, path));
    return path;
}

// Gives an mp4 with picture or a wav without one. An empty path means the file could not be made,
// so callers check it first.
QString movieFixture(const char* stem, bool video, int frames)
{
    mediafixture::Options options;
    options.video = video;
    options.frames = frames;
    return mediafixture::make(QString::fromLatin1(stem), QString::fromLatin1(video ? "mp4" : "wav"), options);
}

TEST_F(EditorActions, AnEditorClosedWhileItsProbeRunsLeavesTheNextEditorImporting)
{
    const QString movie = movieFixture("unanswered", true, 5);
    ASSERT_FALSE(movie.isEmpty());
    // A probe that never answers, and a timeout far away.
    controller->media().setProber([](const QString&, std::function<void(const EditMediaController::ProbeResult&)>) {});
    // Far longer than the test runs, so the fetch can be ended by nothing but the closing.
    controller->media().setProbeTimeout(600);
    controller->mediaListViewDidImportFiles(nullptr, {QUrl::fromLocalFile(movie)});
    // The flag is static and shared by all editors. If it stayed set after the close, the next
    // editor would see a fetch that nobody finishes.
    ASSERT_TRUE(EditMediaController::isFetchingMediaSourceInfo());
    controller->close();
    settle();
    EXPECT_FALSE(EditMediaController::isFetchingMediaSourceInfo());
}

TEST_F(EditorActions, ASoundRecordingLandsWhereThePlayheadWasAtItsStartAndTheVolumeComesBack)
{
    const QString tone = movieFixture("voice", false, 50);
    ASSERT_FALSE(tone.isEmpty());
    const QString path = copyInto(QDir(testsupport::makeTempFolder(QStringLiteral("voice"))), tone,
                                  QStringLiteral("Voice 1.wav"));
    GeneralSettings& settings = GeneralSettings::defaults();
    // The settings belong to the whole process, so the old value is noted here and put back below.
    const bool muting = settings.isProjectMuteRecording();
    settings.setIsProjectMuteRecording(true);
    project->setVolume(0.625F);
    // Set before the start call, which notes the playhead; the recording has to land at this
    // value.
    controller->setCurrentTime(12.5);
    controller->recording().recordingDidStart(8);
    EXPECT_EQ(controller->recodeType(), 8);
    // Muted for the recording; the 0.625 has to be remembered for its end.
    EXPECT_FLOAT_EQ(project->volume(), 0.0F);
    settings.setIsProjectMuteRecording(false);
    // The argument is true here and in the second call, yet the volume goes up once and down once:
    // it follows the setting.
    controller->recording().recordingMuteDidChange(true);
    EXPECT_FLOAT_EQ(project->volume(), 0.625F);
    settings.setIsProjectMuteRecording(true);
    controller->recording().recordingMuteDidChange(true);
    EXPECT_FLOAT_EQ(project->volume(), 0.0F);
    settings.setIsProjectMuteRecording(muting);
    // Moved away from 12.5, so a recording placed at the current playhead would land at 20 and
    // fail.
    controller->setCurrentTime(20);
    controller->recording().recordingDidFinish(8, QString(), path);
    EXPECT_EQ(controller->recodeType(), 0);
    EXPECT_FLOAT_EQ(project->volume(), 0.625F);
    std::shared_ptr<VESource> placed;
    // The file is looked into before it is placed, so the clip appears only after some passes of
    // the loop.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        for (const auto& clip : project->allSources())
            if (clip->filePath() == path)
                placed = clip;
        return placed != nullptr;
    }, 10));
    EXPECT_DOUBLE_EQ(placed->startTime(), 12.5);
    // The playhead goes back to the start of the recording as well, from the 20 set above.
    EXPECT_DOUBLE_EQ(controller->currentTime(), 12.5);
    // A sound recording keeps the name its recorder gave it.
    EXPECT_TRUE(QFileInfo::exists(path));
}

// The whole path of a voice-over: the audio recorder on the private sound
// server's sine source, five seconds, handed to the editor, which places it
// at the playhead noted when the recording started.
TEST_F(EditorActions, AFiveSecondVoiceOverFromTheSoundServerLandsAtItsStartPlayhead)
{
    testsupport::PulseTestServer server;
    // A machine that cannot run the sound server skips the test and does not fail it.
    if (!server.ready())
        GTEST_SKIP() << "no sound server could be started: " << server.reason();
    auto recorder = VEAudioRecorder::recorder();
    ASSERT_TRUE(recorder->startSessionWithAudio(VEAudioRecorder::defaultAudioDevice(), {}));
    // Before the start, because the start notes this value for the placing.
    controller->setCurrentTime(3.5);
    controller->recording().recordingDidStart(8);
    QUrl file;
    QString error;
    // The callback writes to locals by reference, so the test has to wait below until it has run.
    recorder->startRecordWithComplention([&](const QUrl& url, const QString& e) {
        file = url;
        error = e;
    });
    ASSERT_TRUE(recorder->isRecording());
    // The playhead moves on while the project plays under the voice-over.
    controller->setCurrentTime(6.25);
    // A precise timer is needed: a coarse one may be off by five percent, which is 250 ms here and
    // more than the 0.1 s allowed for the length.
    QTimer::singleShot(5000, Qt::PreciseTimer, [&] { recorder->stopRecording(); });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !file.isEmpty(); }, 20));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    recorder->stopSession();
    const QString path = file.toLocalFile();
    ASSERT_TRUE(path.endsWith(QStringLiteral(".m4a")));
    controller->recording().recordingDidFinish(8, QString(), path);
    std::shared_ptr<VESource> placed;
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        for (const auto& clip : project->allSources())
            if (clip->filePath() == path)
                placed = clip;
        return placed != nullptr;
    }, 10));
    // The playhead at the start, not the 6.25 it had reached during the recording.
    EXPECT_DOUBLE_EQ(placed->startTime(), 3.5);
    EXPECT_NEAR(placed->duration(), 5.0, 0.1);
}

TEST_F(EditorActions, AScreenOrCameraRecordingIsJoinedWithItsSoundOrKeepsBothWhenTheJoinFails)
{
    const QString movie = movieFixture("screen", true, 25);
    ASSERT_FALSE(movie.isEmpty());
    // Date, underscore and time, then an optional counter for names already taken.
    const QRegularExpression stem(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.(mp4|m4a)$"));
    // The pairs are recorder type and whether the join works: screen joined, screen not joined,
    // camera joined.
    for (const auto& take : {std::pair{1, true}, std::pair{1, false}, std::pair{2, true}}) {
        const int recorder = take.first;
        const bool joins = take.second;
        SCOPED_TRACE(joins ? "joined" : "join failed");
        SCOPED_TRACE(recorder == 1 ? "screen" : "camera");
        const QDir folder(testsupport::makeTempFolder(QStringLiteral("screen")));
        const QString video = copyInto(folder, movie, QStringLiteral("capture.mp4"));
        // A copy of the movie serves as the sound, because the joiner set below never reads it.
        const QString sound = copyInto(folder, movie, QStringLiteral("capture-sound.m4a"));
        // Set again in each round, because the function refers to that round's folder and outcome.
        controller->recording().setJoiner([&](const QString&, const QString&, std::function<void(QString)> done) {
            if (!joins) {
                // An empty path is how a joiner says that it failed.
                done(QString());
                return;
            }
            done(copyInto(folder, movie, QStringLiteral("joined.mp4")));
        });
        controller->recording().recordingDidStart(recorder);
        controller->recording().recordingDidFinish(recorder, video, sound);
        EXPECT_EQ(controller->recodeType(), 0);
        // Neither capture name survives in either case: after a join the sources are removed,
        // after a failure they are renamed.
        EXPECT_FALSE(QFileInfo::exists(video));
        EXPECT_FALSE(QFileInfo::exists(sound));
        QStringList names = folder.entryList(QDir::Files, QDir::Name);
        for (const QString& name : names)
            EXPECT_TRUE(stem.match(name).hasMatch()) << name.toStdString();
        // Joined: only the joined file stays; failed: the video and the sound under the stem.
        EXPECT_EQ(names.size(), joins ? 1 : 2);
        // The import of the result has to end before the item can be read, and before the next
        // round adds its own.
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->needFetchMediaSources().empty(); }, 10));
        const auto& items = ProjectEditorState::of(*project).mediaSources;
        ASSERT_FALSE(items.empty());
        // The project gathers items over the rounds, so the newest one at the back is checked.
        EXPECT_TRUE(stem.match(items.back()->fileName).hasMatch());
        EXPECT_TRUE(items.back()->fileName.endsWith(QStringLiteral(".mp4")));
    }
}

// A mirroring recording that fails is told in a warning over the editor naming the
// cause; one that ends without an error is not.
TEST_F(EditorActions, AFailedMirroringRecordingIsToldWithItsCause)
{
    airplay::AKAirplayManager* receiver = airplay::AKAirplayManager::existingManager();
    ASSERT_TRUE(receiver && receiver->port() != 0) << "the editor starts the receiver";
    QTcpSocket phone;
    // A plain local connection is enough to count as a client; the name given to it below appears
    // in the window's title.
    phone.connectToHost(QStringLiteral("127.0.0.1"), receiver->port());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !receiver->connectClients().isEmpty(); }, 10));
    airplay::AirDevice* connection = receiver->connectClients().last();
    connection->setName(QStringLiteral("Quay phone"));
    const auto sender = std::make_shared<AirDevice>(AirDevice{connection->name(), connection});
    // Collects the visible message boxes as "title | text", so one comparison covers both parts
    // and also an unexpected extra box.
    const auto warnings = [] {
        QStringList shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                shown << box->windowTitle() + QStringLiteral(" | ") + box->text();
        return shown;
    };
    // A null text means that no warning may appear: an ending without an error stays silent.
    const struct {
        const char* error;
        const char* told;
    } cases[] = {{"", nullptr},
                 {"the picture could not be written: No space left on device",
                  "Record iOS Device | The recording could not be finished: the picture could not be written: No space "
                  "left on device"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(controller->recording().airplayRecord(sender));
        QPointer<airplay::AirDeviceRecorderWindow> window;
        // Only a visible window counts, so a recorder that is closing but not yet deleted is not
        // mistaken for the new one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<airplay::AirDeviceRecorderWindow*>(w); found && found->isVisible())
                window = found;
        ASSERT_TRUE(window);
        EXPECT_EQ(window->title(), QStringLiteral("[WiFi]Quay phone"));
        // Calls the window's end handler directly with no files and the error text, so no real
        // recording has to fail.
        window->complention()(QUrl(), QUrl(), QString::fromUtf8(c.error));
        // The type is a set of bits with one for each recorder; 4 is the mirroring one and must be
        // cleared after a failure too.
        EXPECT_EQ(controller->recodeType() & 4, 0);
        EXPECT_EQ(warnings(), c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList()) << c.error;
        // Closed before the next round, or this warning would be counted there again.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->close();
        // The window deletes itself later on the loop. Waiting for it keeps the rounds apart.
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.isNull(); }, 5)) << "the window closes";
    }
}

// Every recorder's failure is told the same way, titled after its recorder:
// the screen's, the camera's and the voice-over's (a full disk, a lost sound
// source), after whatever the recording left has been handed on.
TEST_F(EditorActions, AFailedRecordingOfEveryRecorderIsToldWithItsCause)
{
    const auto warnings = [] {
        QStringList shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                shown << box->windowTitle() + QStringLiteral(" | ") + box->text();
        return shown;
    };
    // The screen and the sound recorder are reached through the controller, while the camera's is
    // looked for among the visible top-level windows. Null means that nothing opened.
    const auto open = [&](int kind) -> QWidget* {
        if (kind == 1) {
            controller->screenRecord();
            return controller->screenRecordWindow();
        }
        if (kind == 8) {
            controller->audioRecord();
            return controller->audioRecordWindow();
        }
        controller->cameraRecord();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* camera = dynamic_cast<CameraRecorderWindow*>(w); camera && camera->isVisible())
                return camera;
        return nullptr;
    };
    // The camera comes twice, with and without an error, so the silent ending is covered here too.
    const struct {
        int kind;
        const char* error;
        const char* told;
    } cases[] = {
        {1, "writing failed: No space left on device",
         "Screen Recording | The recording could not be finished: writing failed: No space left on device"},
        {2, "the default input was lost: Connection terminated",
         "Video Recording | The recording could not be finished: the default input was lost: Connection terminated"},
        {8, "the sound source tavlo_sine was lost: Connection terminated",
         "Audio Recording | The recording could not be finished: the sound source tavlo_sine was lost: Connection "
         "terminated"},
        {2, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Watches the window, so that its deletion can be waited for at the end of the round.
        const QPointer<QWidget> window = open(c.kind);
        ASSERT_TRUE(window);
        // A cast across from the widget side to the recorder side of the window; it gives null if
        // the window is not a recorder.
        auto* recorder = dynamic_cast<Recorder*>(window.data());
        ASSERT_TRUE(recorder && recorder->complention());
        recorder->complention()(QUrl(), QUrl(), QString::fromUtf8(c.error));
        // Only the bit of this recorder is looked at, with 1, 2 and 8 as the types used here.
        EXPECT_EQ(controller->recodeType() & c.kind, 0);
        EXPECT_EQ(warnings(), c.told ? QStringList{QString::fromUtf8(c.told)} : QStringList());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->close();
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.isNull(); }, 5)) << "the window closes";
    }
}

// The media bin's camera choice opens the camera recorder window, once (a
// second choice brings the running one back when minimised); the status
// item's stop finishes it, and with nothing recorded the editor is back to no
// running recorder and the window closes.
TEST_F(EditorActions, TheCameraRecorderOpensOnceAndItsStopHandsBack)
{
    // Takes hidden and minimised windows as well, so a second recorder would be counted even if it
    // could not be seen.
    const auto cameraWindows = [] {
        std::vector<QPointer<CameraRecorderWindow>> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* camera = dynamic_cast<CameraRecorderWindow*>(w))
                found.emplace_back(camera);
        return found;
    };
    controller->mediaListViewDidChooseRecordWithType(nullptr, 2, {});
    ASSERT_EQ(cameraWindows().size(), 1u);
    // Minimised on purpose, so the second choice has something to bring back.
    cameraWindows().front()->showMinimized();
    controller->mediaListViewDidChooseRecordWithType(nullptr, 2, {});
    // The bit stays set: choosing again does not end the running recorder.
    EXPECT_EQ(controller->recodeType() & 2, 2);
    const auto windows = cameraWindows();
    ASSERT_EQ(windows.size(), 1u) << "a second choice while one runs opens nothing";
    const QPointer<CameraRecorderWindow> window = windows.front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized()) << "the second choice brings the running recorder back";
    emit controller->recorderRequested(2, 2);
    // Read without pumping the loop, so the stop has to take effect before the signal's emission
    // returns.
    EXPECT_EQ(controller->recodeType() & 2, 0);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.isNull(); }, 5)) << "the window closes";
}

TEST_F(EditorActions, WithoutAJoinerTheScreenVideoAndItsSoundBecomeOneFile)
{
    mediafixture::Options picture;
    // The movie has no sound and the other file no picture, so a result with both codecs can only
    // come from a real join.
    picture.audio = false;
    picture.frames = 25;
    mediafixture::Options sound;
    sound.video = false;
    sound.frames = 25;
    const QString movie = mediafixture::make(QStringLiteral("silent"), QStringLiteral("mp4"), picture);
    const QString tone = mediafixture::make(QStringLiteral("aside"), QStringLiteral("m4a"), sound);
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_FALSE(tone.isEmpty());
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("join")));
    const QString video = copyInto(folder, movie, QStringLiteral("capture.mp4"));
    const QString audio = copyInto(folder, tone, QStringLiteral("capture.m4a"));
    // The join's panel speaks the system's language (here Chinese), whatever the interface language.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Puts the old language back even when an ASSERT leaves the test early, since the default
    // locale is shared by the whole process.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QString panelText;
    // Keeps the last text seen. The panel is gone when the join ends, so it has to be looked at
    // while the wait is running.
    auto seePanel = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* panel = qobject_cast<QProgressDialog*>(top); panel && panel->isVisible())
                panelText = panel->labelText();
    };
    controller->recording().recordingDidFinish(1, video, audio);
    seePanel();
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] {
            seePanel();
            // One file is left only when both captures are gone and the joined file is there under
            // its final name.
            return folder.entryList(QDir::Files).size() == 1;
        },
        20))
        << folder.entryList(QDir::Files).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(panelText, QStringLiteral("正在处理视频..."));
    const QString joined = folder.filePath(folder.entryList(QDir::Files).front());
    // No counter is allowed here: the folder is fresh, so the name cannot have been taken.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}\\.mp4$"))
                    .match(QFileInfo(joined).fileName())
                    .hasMatch())
        << joined.toStdString();
    const auto probe = exporttestproject::probe(joined);
    EXPECT_FALSE(probe.videoCodec.isEmpty());
    EXPECT_FALSE(probe.audioCodec.isEmpty());
}

TEST_F(EditorActions, OutsideEventsReachOnlyWhatTheyName)
{
    QStringList placed;
    // Stands in for the placing and notes "name@start", so both the file and the chosen time can
    // be compared.
    controller->waitingSourcePlacer = [&](const QVariantMap& entry, double start) {
        placed << QStringLiteral("%1@%2").arg(QFileInfo(entry.value(QStringLiteral("filePath")).toString()).fileName())
                      .arg(start);
    };
    // One entry brings its start as text, "3.500000"; the other has none and has to take the
    // playhead at the time its file arrives.
    controller->waitingAddSources() = {
        QVariantMap{{QStringLiteral("filePath"), QStringLiteral("/stock/gull.mp3")},
                    {QStringLiteral("startTime"), QStringLiteral("%1").arg(3.5, 0, 'f', 6)}},
        QVariantMap{{QStringLiteral("filePath"), QStringLiteral("/stock/wave.mp4")}},
    };
    controller->setCurrentTime(6.25);
    // This file is not waited for, so nothing is placed and both entries stay.
    controller->thirdSourceDownloadFinishNoti({{QStringLiteral("filePath"), QStringLiteral("/stock/other.mp4")}});
    controller->thirdSourceDownloadFinishNoti({{QStringLiteral("filePath"), QStringLiteral("/stock/wave.mp4")}});
    controller->thirdSourceDownloadFinishNoti({{QStringLiteral("filePath"), QStringLiteral("/stock/gull.mp3")}});
    // The second notice for the same file finds no entry any more, so the clip is not placed
    // twice.
    controller->thirdSourceDownloadFinishNoti({{QStringLiteral("filePath"), QStringLiteral("/stock/gull.mp3")}});
    EXPECT_EQ(placed, (QStringList{QStringLiteral("wave.mp4@6.25"), QStringLiteral("gull.mp3@3.5")}));
    EXPECT_TRUE(controller->waitingAddSources().isEmpty());

    // A file other than the selected clip's: no flag changes, the viewer still redraws.
    clip->setFilePath(QStringLiteral("/gone/quay.mp4"));
    // Set to true although no such file exists, so a check of the disk shows up as a change to
    // false.
    clip->setIsFileExist(true);
    controller->setCurrentSource(clip);
    const int seeks = viewer->seeks;
    controller->fileStateDidUpdate({{QStringLiteral("filePath"), QStringLiteral("/gone/other.mp4")}});
    EXPECT_TRUE(clip->isFileExist());
    controller->fileStateDidUpdate({{QStringLiteral("filePath"), QStringLiteral("/gone/quay.mp4")}});
    EXPECT_FALSE(clip->isFileExist());
    // Two notices, two redraws, whether or not the named file was the selected clip's.
    EXPECT_EQ(viewer->seeks, seeks + 2);

    // Another window that closes leaves the editor open.
    QWidget alert;
    // The closing of every window may be reported here, so the controller has to compare the
    // window with its own.
    controller->windowWillClose(&alert);
    EXPECT_FALSE(controller->isClosed());
}

TEST_F(EditorActions, RelinkingShortensToTheNewFileAndRefusesAFileOfAnotherKind)
{
    const QString movie = movieFixture("relink", true, 25);
    const QString tone = movieFixture("relinktone", false, 25);
    ASSERT_FALSE(movie.isEmpty());
    ASSERT_FALSE(tone.isEmpty());
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("relink")));
    struct Case {
        double itemDuration, expected;
    };
    int n = 0;
    // The clip is 30 s long in both cases. A new file of 20 s cuts it to 20; one of 40 s leaves it
    // at 30, so relinking never lengthens a clip here.
    for (const Case c : {Case{20, 20}, Case{40, 30}}) {
        SCOPED_TRACE(c.itemDuration);
        const QString oldPath = folder.filePath(QStringLiteral("old%1.mp4").arg(n));
        // The counter moves on only here, after the old name was formed, so a pair shares its
        // number: old0 with new0.
        const QString newPath = copyInto(folder, movie, QStringLiteral("new%1.mp4").arg(n++));
        clip->setFilePath(oldPath);
        clip->setDuration(30);
        auto item = std::make_shared<TLMediaSource>();
        item->filePath = newPath;
        // The length is taken from this item and not from the file, which is a second long in both
        // cases.
        item->sourceDuration = c.itemDuration;
        ProjectEditorState::of(*project).mediaSources = {item};
        ASSERT_TRUE(controller->media().mediaListViewDidReconnect(oldPath, newPath));
        EXPECT_EQ(clip->filePath(), newPath);
        EXPECT_DOUBLE_EQ(clip->duration(), c.expected);
    }
    const QString before = clip->filePath();
    // The clip is a video and the new file has sound only, so the call has to answer false and
    // change nothing.
    EXPECT_FALSE(
        controller->media().mediaListViewDidReconnect(before, copyInto(folder, tone, QStringLiteral("sound.wav"))));
    EXPECT_FALSE(controller->media().mediaListViewDidReconnect(before, folder.filePath(QStringLiteral("missing.mp4"))));
    // Checked after both refusals, so neither may have left the new path behind.
    EXPECT_EQ(clip->filePath(), before);
}

TEST_F(EditorActions, ARenameReachesOnlyClipsThatStillBearTheOldName)
{
    auto named = std::make_shared<VEVideoSource>();
    named->setDuration(2);
    ASSERT_TRUE(project->addSource(named, 10, 2, VEProject::kHandleTypeOverwrite, {}));
    clip->setFilePath(QStringLiteral("/media/quay.mp4"));
    named->setFilePath(QStringLiteral("/media/quay.mp4"));
    // Both clips use the same file but only this one bears its name; the other was named by hand
    // and must keep that.
    clip->info()->setAssetName(QStringLiteral("quay.mp4"));
    named->info()->setAssetName(QStringLiteral("Opening shot"));
    auto item = std::make_shared<TLMediaSource>();
    item->filePath = QStringLiteral("/media/quay.mp4");
    item->fileName = QStringLiteral("Harbour at dawn");
    // The second argument is the name before the renaming; the item already carries the new one.
    controller->media().mediaListViewDidRenameFinish(item, QStringLiteral("quay.mp4"));
    EXPECT_EQ(clip->info()->assetName(), QStringLiteral("Harbour at dawn"));
    EXPECT_EQ(named->info()->assetName(), QStringLiteral("Opening shot"));
}

} // namespace

TEST_F(EditorActions, AFileTheImportCannotTakeIsNamedWithItsReason)
{
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("refused")));
    const QString movie = movieFixture("whole", true, 25);
    ASSERT_FALSE(movie.isEmpty());
    QFile whole(movie);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // Two fifths of a real movie: the start is recognisable but the rest is missing, which is told
    // as damaged and not as no media at all.
    write(QStringLiteral("cut.mp4"), bytes.left(bytes.size() * 2 / 5));
    // Plain text under a movie's name; here the content decides on the message and not the ending
    // of the name.
    write(QStringLiteral("notes.mp4"), QByteArray("Shot list\nday 1: harbour at dawn\n").repeated(30));
    write(QStringLiteral("letter.png"), QByteArray("Dear Ann, the pictures follow.\n"));
    controller->mediaListViewDidImportFiles(
        nullptr, {QUrl::fromLocalFile(folder.filePath(QStringLiteral("cut.mp4"))),
                  QUrl::fromLocalFile(folder.filePath(QStringLiteral("notes.mp4"))),
                  QUrl::fromLocalFile(folder.filePath(QStringLiteral("letter.png")))});
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return controller->needFetchMediaSources().empty() && !controller->lastToast().isEmpty(); }, 60));
    // The toast joins the reasons with line breaks. The order is left open, so each line is looked
    // for in the whole list.
    const QStringList lines = controller->lastToast().split(u'\n');
    // One line a file, each naming it with its own reason.
    EXPECT_EQ(lines.size(), 3) << controller->lastToast().toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("\u201Ccut.mp4\u201D is damaged. Please select another file.")))
        << controller->lastToast().toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("\u201Cnotes.mp4\u201D is not a video, sound or picture file.")))
        << controller->lastToast().toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("\u201Cletter.png\u201D is not a video, sound or picture file.")))
        << controller->lastToast().toStdString();
    // No refused file may leave an item behind.
    EXPECT_TRUE(ProjectEditorState::of(*project).mediaSources.empty());

    // A file the user may not read is said so (the reason comes from the file; here from the prober).
    controller->media().setProber(
        [](const QString&, std::function<void(const EditMediaController::ProbeResult&)> done) {
            EditMediaController::ProbeResult refused;
            refused.error = QStringLiteral("refused");
            // The error is the same bare text as for other failures; it is this reason that
            // selects the wording about permission.
            refused.reason = media::UnreadableReason::NoPermission;
            QTimer::singleShot(1, [done, refused] { done(refused); });
        });
    controller->mediaListViewDidImportFiles(nullptr, {QUrl::fromLocalFile(movie)});
    // The toast of the first import is still there and not empty, so the wait looks for a word
    // that only the new one has.
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return controller->needFetchMediaSources().empty() && controller->lastToast().contains(u"permission"); },
        10));
    EXPECT_EQ(controller->lastToast(), QStringLiteral("You have no permission to read \u201C%1\u201D.").arg(QFileInfo(movie).fileName()));
}

TEST_F(EditorActions, RelocatingAMissingFileIsAChangeTheSavedProjectKeeps)
{
    const QString moved = movieFixture("relocated", true, 10);
    ASSERT_FALSE(moved.isEmpty());
    const QString gone = QDir(testsupport::makeTempFolder(QStringLiteral("gone"))).filePath(QStringLiteral("quay.mp4"));
    // This path never existed, so the clip starts out as one whose file is missing.
    clip->setFilePath(gone);
    // Written, with no rewrite still waiting from the set-up's edits.
    project->flushScheduledSaves();
    // Any waiting rewrite was carried out before this save, so nothing left over from the set-up
    // can write the file again later.
    ASSERT_TRUE(project->save());
    const QString plist = QDir(project->projectPath()).filePath(QStringLiteral("data.plist"));
    // Gives an empty text if the file cannot be opened. The checks that a path is present fail in
    // that case, so a missing file is noticed.
    const auto read = [&] {
        QFile file(plist);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Makes sure that the old path really was written; otherwise its absence at the end would
    // prove nothing.
    ASSERT_TRUE(read().contains(gone));
    ASSERT_TRUE(controller->media().mediaListViewDidReconnect(gone, moved));
    EXPECT_EQ(clip->filePath(), moved);
    // What a quit or a save writes out: the new path, the old one nowhere.
    project->flushScheduledSaves();
    // No save was asked for after the relinking, only the waiting ones were carried out. The new
    // path is there only if the relinking itself marked the project as changed.
    EXPECT_TRUE(read().contains(moved));
    EXPECT_FALSE(read().contains(gone));
}
