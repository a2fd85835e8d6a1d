// The clip inspector inside the editor window, with the real viewer: a
// selected text clip opens the text panel, typing into it redraws the title
// in the viewer, and undo gives the panel and the picture the old text back;
// a position typed in the Transform tab moves a video clip in the viewer.
// With TAVLO_SHOT_DIR set the window is saved there at each step
// ("inspector-*.png").

#include "editor/EditViewController.h"
#include "editor/EditWindow.h"

#include "Core/Player/VEPlayerPreviewView.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "editing/VEUndoRedoManager.h"
#include "editing/VEUndoRedoReplay.h"
#include "editor/EditInspectorPane.h"
#include "inspector/VideoEditsView.h"
#include "inspector/VideoEdit_TextView.h"
#include "inspector/VideoEdit_TransformView.h"
#include "inspector/VideoEdit_SpeedView.h"
#include "inspector/VideoEdit_TailInfoView.h"
#include "media/TextDragModel.h"
#include "preview/PreviewView.h"
#include "projects/EditorProjectManager.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"
#include "ViewerShots.h"
#include "uikit/SizeInputView.h"

#include <QLineEdit>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include "../uikit/UiEvents.h"

namespace {

using viewershots::saveShot;
using viewershots::settledPicture;
using viewershots::shownPicture;

// The share of pixels that differ between two pictures of one size.
double changedShare(const QImage& a, const QImage& b)
{
    // Sizes that differ, or a null first picture, answer 1, the largest share. Past this check
    // both pictures have the same non-zero area, so the division at the end is sound.
    if (a.size() != b.size() || a.isNull())
        return 1;
    // The comparison is exact: a pixel counts once as soon as its colour differs at all, however
    // slightly, so the callers compare the share with a small threshold instead of with zero.
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    // The area is multiplied as double, so a large picture cannot overflow int. For example, 1000
    // differing pixels in a 1000 x 500 picture give 0.002, the limit used for the title.
    return double(changed) / (double(a.width()) * a.height());
}

// The undo history is one shared instance, so the fixture empties it before and after each test
// and takes over the moment at which a group of changes closes. Tests end a gesture themselves
// with closePass() and can then count its steps.
class EditorInspectorOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
        history.clearActions();
        // The callback that closes the group is kept, not run, so changes go on gathering in one
        // group until closePass(). The handler writes to this fixture, which is why TearDown has
        // to take it out again.
        history.setGroupBoundary([this](std::function<void()> close) { endPass = std::move(close); });
    }
    void TearDown() override
    {
        // Null when a test stopped before it made a controller, or when the controller is already
        // deleted.
        if (controller)
            controller->close();
        testsupport::pumpMainFor(0.05);
        // Objects released with deleteLater() are destroyed here, so none of them lives on into
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VEUndoRedoManager::shareInstance().clearActions();
        // The handler holds a pointer to this fixture and must not outlive it.
        VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
    }
    // Stands in for the end of an event loop pass. The member is emptied before the callback runs,
    // so a group opened from inside the callback can leave its own closing callback here. With
    // nothing waiting, the call does nothing.
    void closePass()
    {
        if (endPass)
            std::exchange(endPass, nullptr)();
    }
    // A 2 s movie in a new project in the editor window, selected, the
    // playhead 0.5 s in, the inspector open on its Transform tab.
    void openMovieTransform(const QString& stem, const QString& projectName, std::shared_ptr<VESource>& clip)
    {
        mediafixture::Options movie;
        movie.width = 192;
        movie.height = 108;
        movie.frames = 50;
        const QString media = mediafixture::make(stem, QStringLiteral("mp4"), movie);
        // An ASSERT returns from this helper only, not from the test. Callers therefore wrap the
        // call in ASSERT_NO_FATAL_FAILURE, and the clip comes back through a reference because
        // ASSERT needs a void function.
        ASSERT_FALSE(media.isEmpty());
        auto project = EditorProjectManager::manager().zip_CreateProjectWithName(projectName);
        // The new project's own tracks are dropped first, so the indexes are known: sound at 0,
        // video at 1.
        project->setTracks({});
        project->addTrackAtIndex(0, VETrackTypeAudio);
        project->addTrackAtIndex(1, VETrackTypeVideo);
        controller = new EditViewController;
        controller->setProject(project);
        controller->editWindow()->resize(1400, 900);
        controller->editWindow()->show();
        testsupport::pumpMainFor(0.5);
        controller->timelineEdits().addSourceFilePath(media, 0, nullptr, 0);
        // Closes the group of the added clip, so that a later edit in the test becomes a step of
        // its own.
        closePass();
        ASSERT_EQ(project->assetClips().size(), 1U);
        clip = project->assetClips().front();
        controller->setCurrentSource(clip);
        controller->setCurrentTime(0.5);
        controller->setIsExpand(true);
        ASSERT_TRUE(controller->previewView());
        controller->previewView()->seekToTime(0.5, 3);
        auto* inspector = controller->inspectorPane()->findChild<VideoEditsView*>();
        ASSERT_TRUE(inspector);
        // 3 picks the Transform tab; the typed-position test checks that this panel is the one
        // shown.
        inspector->changeEditViewsType(3);
        ASSERT_TRUE(inspector->transformView());
    }

    VEUndoRedoReplay replay;
    // The closing callback handed over last; empty when no group waits to be closed.
    std::function<void()> endPass;
    // Watches the controller without owning it and turns null when it is deleted.
    QPointer<EditViewController> controller;
};

} // namespace

TEST_F(EditorInspectorOnScreen, TypingRedrawsTheTitleAndUndoGivesPanelAndPictureTheOldText)
{
    const QString family = testsupport::testFontFamily();
    ASSERT_FALSE(family.isEmpty());
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Typed title"));
    project->setTracks({});
    project->addTrackAtIndex(0, VETrackTypeVideo);
    project->addTrackAtIndex(1, VETrackTypeVideo);
    controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(1400, 900);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.5);

    controller->addTextSource(TextDragModel{}, nullptr, 0);
    closePass();
    std::shared_ptr<VETextSource> title;
    // The cast gives null for clips of other kinds. The tracks were emptied above, so the title
    // just added is the one found.
    for (const auto& clip : project->allSources())
        if (auto text = std::dynamic_pointer_cast<VETextSource>(clip))
            title = text;
    ASSERT_TRUE(title);
    title->textParameter()->setTextFont(QFont(family, 48));
    title->setText(QStringLiteral("Harbour"));
    // The box fitted to the text, as typing it would leave it.
    controller->inspectorEdits().videoEditsViewDidUpdateTextSourceString(title, 3);
    // Read after the fit above, so later comparisons use the text as the clip holds it at that
    // point.
    const QString before = title->text();

    controller->setCurrentSource(title);
    controller->setCurrentTime(1.5);
    controller->setIsExpand(true);
    PreviewView* viewer = controller->previewView();
    ASSERT_TRUE(viewer);
    viewer->seekToTime(1.5, 3);
    testsupport::pumpMainFor(0.5);
    auto* inspector = controller->inspectorPane()->findChild<VideoEditsView*>();
    ASSERT_TRUE(inspector);
    ASSERT_EQ(inspector->shownPanel(), inspector->textView()) << "a text clip opens on its text panel";
    QPlainTextEdit* box = inspector->textView()->textBox();
    EXPECT_EQ(box->toPlainText(), before);
    // The reference picture for the three waits below: typed, undone and redone.
    const QImage shownBefore = settledPicture(viewer);
    saveShot(controller, "inspector-1-text-panel.png");

    // The count already includes adding the title, so the checks below look at the difference and
    // not at a fixed number.
    const int steps = VEUndoRedoManager::shareInstance().undoCount();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    // Seven separate insertions, hence seven changes of the text, which must still end up as a
    // single undo step.
    for (const char* letter : {" ", "l", "i", "g", "h", "t", "s"})
        box->insertPlainText(QString::fromLatin1(letter));
    // Editing is finished first and the group closed after it, so what finishing changes still
    // falls into the same step.
    inspector->finishEditing();
    closePass();
    EXPECT_EQ(title->text(), before + QStringLiteral(" lights"));
    // The text is checked at once, but the picture is drawn later from the event loop, so the test
    // keeps pumping until enough pixels differ or the limit of 20 runs out.
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return changedShare(shownPicture(viewer), shownBefore) > 0.002; }, 20))
        << "the viewer draws the typed words";
    saveShot(controller, "inspector-2-typed.png");

    // One gesture, one step: a single undo restores the text from before the typing.
    ASSERT_EQ(VEUndoRedoManager::shareInstance().undoCount(), steps + 1);
    VEUndoRedoManager::shareInstance().undo();
    EXPECT_EQ(title->text(), before);
    // The box must follow the clip although nobody typed into it; otherwise the panel would go on
    // showing the undone words.
    EXPECT_EQ(box->toPlainText(), before);
    EXPECT_EQ(VEUndoRedoManager::shareInstance().undoCount(), steps);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return changedShare(shownPicture(viewer), shownBefore) < 0.002; }, 20))
        << "the picture shows the old text again";
    saveShot(controller, "inspector-3-undone.png");

    VEUndoRedoManager::shareInstance().redo();
    EXPECT_EQ(title->text(), before + QStringLiteral(" lights"));
    EXPECT_EQ(box->toPlainText(), before + QStringLiteral(" lights"));
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return changedShare(shownPicture(viewer), shownBefore) > 0.002; }, 20))
        << "the typed words are drawn again";
}

TEST_F(EditorInspectorOnScreen, APositionTypedInTheTransformTabMovesTheClipAndUndoPutsItBack)
{
    std::shared_ptr<VESource> clip;
    ASSERT_NO_FATAL_FAILURE(openMovieTransform(QStringLiteral("jetty"), QStringLiteral("Moved clip"), clip));
    // A copy of the placement, taken before the edit; the move and the undo are both measured
    // against it.
    const QRectF placed = clip->baseFrame();
    PreviewView* viewer = controller->previewView();
    auto* inspector = controller->inspectorPane()->findChild<VideoEditsView*>();
    VideoEdit_TransformView* panel = inspector->transformView();
    ASSERT_EQ(inspector->shownPanel(), panel);
    const QImage before = settledPicture(viewer);
    saveShot(controller, "inspector-4-transform.png");

    // Half the canvas's width to the right: the picture's left half goes.
    const double shift = controller->project()->videoSize().width() / 2;
    const int steps = VEUndoRedoManager::shareInstance().undoCount();
    QLineEdit* x = panel->locationXView()->inputTF();
    // The new value is built on what the field shows now and turned into text by the field itself,
    // so the test does not depend on how numbers are written there.
    x->setText(panel->locationXView()->textForValue(panel->locationXView()->size() + shift));
    // QLineEdit::setText() does not emit textEdited, which Qt keeps for input by the user. Both
    // signals are therefore sent by hand, in the order typing and then leaving the field would
    // give.
    emit x->textEdited(x->text());
    emit x->editingFinished();
    closePass();
    // The small tolerance allows for the value having gone through text and back.
    EXPECT_NEAR(clip->baseFrame().x(), placed.x() + shift, 0.01);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return changedShare(shownPicture(viewer), before) > 0.05; }, 20))
        << "the viewer shows the clip moved";
    saveShot(controller, "inspector-5-moved.png");

    ASSERT_EQ(VEUndoRedoManager::shareInstance().undoCount(), steps + 1);
    VEUndoRedoManager::shareInstance().undo();
    // Compared with QRectF's own equality, without the 0.01 allowed above: undo has to give back
    // the old rectangle, not one close to it.
    EXPECT_EQ(clip->baseFrame(), placed);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return changedShare(shownPicture(viewer), before) < 0.002; }, 20));
    // The field reads about 0 for the starting placement, so it counts the offset from there and
    // not the frame's x.
    EXPECT_NEAR(panel->locationXView()->size(), 0, 1) << "the panel shows the placement given back";
}

TEST_F(EditorInspectorOnScreen, APositionDraggedInTheTransformTabMovesTheClipInTheViewer)
{
    std::shared_ptr<VESource> clip;
    ASSERT_NO_FATAL_FAILURE(openMovieTransform(QStringLiteral("slipway"), QStringLiteral("Dragged clip"), clip));
    const QRectF placed = clip->baseFrame();
    PreviewView* viewer = controller->previewView();
    auto* inspector = controller->inspectorPane()->findChild<VideoEditsView*>();
    VideoEdit_TransformView* panel = inspector->transformView();
    ASSERT_TRUE(panel->tailInfoView()) << "a video clip's transform tab has its crop section";
    ASSERT_TRUE(panel->speedInfoView()) << "and its speed section";
    const QImage before = settledPicture(viewer);
    saveShot(controller, "inspector-6-transform-crop-speed.png");

    // A drag sideways from the X field's arrow area: a canvas pixel per point.
    SizeInputView* x = panel->locationXView();
    const int steps = VEUndoRedoManager::shareInstance().undoCount();
    // The events are sent to the field itself, so the start is the middle of the arrow area as
    // placed within the field.
    const QPointF start = QRectF(x->arrowBGView()->geometry()).center();
    uievents::press(x, start);
    // Five moves, at 40, 80, 120, 160 and 200 points, each measured from the start and not from
    // the move before. The clip must end 200 to the right, not at the sum of 600, and the release
    // at the same point adds nothing.
    for (int moved = 40; moved <= 200; moved += 40)
        uievents::drag(x, start + QPointF(moved, 0));
    uievents::release(x, start + QPointF(200, 0));
    closePass();
    EXPECT_NEAR(clip->baseFrame().x(), placed.x() + 200, 0.01);
    // A sideways drag in the X field must leave the height of the clip on the canvas alone.
    EXPECT_EQ(clip->baseFrame().y(), placed.y());
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return changedShare(shownPicture(viewer), before) > 0.05; }, 20))
        << "the viewer shows the clip moved";
    saveShot(controller, "inspector-7-dragged.png");
    ASSERT_EQ(VEUndoRedoManager::shareInstance().undoCount(), steps + 1) << "one drag, one step";
    VEUndoRedoManager::shareInstance().undo();
    EXPECT_EQ(clip->baseFrame(), placed);
}
