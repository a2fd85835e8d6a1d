// The inspector's blurred background, sticker colour and Effects list as the
// editor applies them: a recoloured sticker goes to a new picture file of the
// project and never over the clip's own, undo and redo point the clip back
// and forth, a write that fails is reported and changes nothing; a blur drag
// is one step back to the radius from before it; removing all effects and
// undoing brings back the same filters and animation.
#include "app/editor/ActionFakePanes.h"
#include "editor/EditInspectorController.h"
#include "editor/EditInspectorPane.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditViewController.h"
#include "editor/EditViewerPane.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "editing/VEUndoRedoManager.h"
#include "editing/VEUndoRedoReplay.h"
#include "projects/EditorProjectManager.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

class FakeInspector : public EditInspectorPane {
public:
    // The tab number. A background colour pick takes effect with 8 here and is ignored with 9, the
    // tab that the sticker tests use.
    int shown = 0;
    std::shared_ptr<VESource> clip;
    int refreshes = 0;
    bool offersPanel(int) const override { return true; }
    int selViewType() const override { return shown; }
    void changeEditViewsType(int panel) override { shown = panel; }
    std::shared_ptr<VESource> source() const override { return clip; }
    void setSource(const std::shared_ptr<VESource>& source) override { clip = source; }
    void updateSourceState(int) override { ++refreshes; }
    void finishEditing() override {}
};

// SHA-1 of the whole file, used to show that its bytes did not change. A file that cannot be
// opened gives an empty array, which differs from the 20-byte hash of an empty file.
QByteArray digest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                          : QByteArray();
}

// Gives each test an editor with the fake inspector attached. The undo history is shared by the
// whole process rather than owned by the fixture, so it has to be emptied between tests.
class EditorEffects : public ::testing::Test {
protected:
    void SetUp() override
    {
        editortest::makeActionEditor(QStringLiteral("Effects"), editor);
        // A fatal failure here skips the test body, but TearDown still runs, which is why TearDown
        // checks the controller again before using it.
        ASSERT_TRUE(editor.controller);
        editor.controller->setInspector(&inspector);
    }
    void TearDown() override
    {
        if (editor.controller) {
            // The controller was handed a plain pointer to a member of this fixture. `inspector`
            // is declared after `editor` and so is destroyed before it; detaching first keeps the
            // controller from reaching a pane that is gone.
            editor.controller->setInspector(nullptr);
            editor.controller->close();
        }
        testsupport::pumpMainFor(0.01);
        // Objects released with deleteLater() can outlive a short pump of the event loop. Asking
        // for DeferredDelete events explicitly destroys them now, before the fixture's members go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Steps left here would be seen by the next test, and some tests count steps exactly or
        // expect that nothing remains to undo.
        VEUndoRedoManager::shareInstance().clearActions();
        VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
    }
    VEUndoRedoManager& history() { return VEUndoRedoManager::shareInstance(); }

    // A sticker clip on its picture, a file of the project's folder (in `folder` below it).
    std::shared_ptr<VEImageSource> sticker(const QString& folder, const QString& name)
    {
        // QImage::save does not create folders, so the path, with any missing parents, has to
        // exist before the picture is written.
        QDir(editor.project->projectPath()).mkpath(folder);
        const QString path = QDir(editor.project->projectPath()).filePath(folder + QLatin1Char('/') + name);
        // A format with alpha, so that the surround can stay transparent. The opaque part covers x
        // 6 to 29 and y 4 to 15, so the pixel (10, 8) probed later lies inside it and (1, 1)
        // outside.
        QImage picture(36, 20, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int y = 4; y < 16; ++y)
            for (int x = 6; x < 30; ++x)
                picture.setPixelColor(x, y, QColor(240, 200, 40));
        EXPECT_TRUE(picture.save(path));
        auto clip = std::make_shared<VEImageSource>();
        clip->setFilePath(path);
        clip->setSubType(2);
        clip->setDuration(3);
        clip->resetData();
        EXPECT_TRUE(editor.project->addSource(clip, 0, 2, VEProject::kHandleTypeOverwrite, {}));
        // The sticker colour call passes only a colour and an image, so the clip to change has to
        // be the one the pane holds, with the pane on its sticker tab.
        inspector.clip = clip;
        inspector.shown = 9;
        return clip;
    }

    editortest::ActionEditor editor;
    FakeInspector inspector;
    VEUndoRedoReplay replay;
};

} // namespace

TEST_F(EditorEffects, ARecolouredStickerGoesToANewFileOfTheProjectAndUndoPointsTheClipBack)
{
    const auto clip = sticker(QStringLiteral("Texture"), QStringLiteral("star_12.png"));
    const QString own = clip->filePath();
    // Taken before the edit, since afterwards there would be nothing to compare the original
    // file's bytes with.
    const QByteArray before = digest(own);
    editor.controller->inspectorEdits().videoEditsViewDidSelectColorWithStickerImage(QColor(30, 90, 220), clip->image());
    // Closes the open group, so that what was edited up to here is undone as one step and later
    // edits cannot join it.
    history().closeGroup();

    const QString recoloured = clip->filePath();
    EXPECT_NE(recoloured, own);
    EXPECT_EQ(digest(own), before) << "the clip's own picture is never written over";
    EXPECT_EQ(QFileInfo(recoloured).dir(), QFileInfo(own).dir()) << "beside the picture, in the project";
    EXPECT_TRUE(recoloured.endsWith(QStringLiteral(".png")));
    // The reader looks at the file's content as well as its suffix, so JPEG data saved under a
    // .png name would be reported as jpeg and fail here.
    EXPECT_EQ(QImageReader(recoloured).format(), "png") << "in the format its name says";
    EXPECT_EQ(clip->image().pixelColor(10, 8).rgb(), QColor(30, 90, 220).rgb());
    EXPECT_EQ(clip->image().pixelColor(1, 1).alpha(), 0) << "transparency kept";
    EXPECT_TRUE(history().canUndo());

    history().undo();
    EXPECT_EQ(clip->filePath(), own);
    // Checking the path alone is not enough: the clip must also show the picture again, so a pixel
    // from the opaque part has to return to its first colour.
    EXPECT_EQ(clip->image().pixelColor(10, 8).rgb(), QColor(240, 200, 40).rgb());
    history().redo();
    EXPECT_EQ(clip->filePath(), recoloured);
    EXPECT_EQ(clip->image().pixelColor(10, 8).rgb(), QColor(30, 90, 220).rgb());

    // A clip that is not a sticker, or the background tab's pick on another tab, changes nothing.
    inspector.clip = editor.clip;
    editor.controller->inspectorEdits().videoEditsViewDidSelectColorWithStickerImage(QColor(10, 10, 10), QImage());
    inspector.shown = 9;
    const QColor background = editor.project->backgroundColor();
    editor.controller->inspectorEdits().videoEditsViewDidSelectColor(QColor(200, 10, 10));
    EXPECT_EQ(editor.project->backgroundColor(), background);
    // The same call with the same colour now takes effect; the tab number is the only thing that
    // changed since the ignored pick above.
    inspector.shown = 8;
    editor.controller->inspectorEdits().videoEditsViewDidSelectColor(QColor(200, 10, 10));
    EXPECT_EQ(editor.project->backgroundColor(), QColor(200, 10, 10));
}

TEST_F(EditorEffects, AStickerColourThatCannotBeWrittenIsReportedAndChangesNothing)
{
    // A folder of its own, so that deleting it below takes away just this sticker's picture.
    const auto clip = sticker(QStringLiteral("Moved"), QStringLiteral("heart.png"));
    const QString own = clip->filePath();
    // The picture's folder went away after the clip loaded it.
    ASSERT_TRUE(QDir(QFileInfo(own).path()).removeRecursively());
    // Compared with itself later instead of with 0, so the check holds whatever steps the setup
    // has recorded.
    const int steps = history().undoCount();
    // The image is still in memory, so there are pixels to recolour; it is the write beside the
    // old path that fails, because that folder no longer exists.
    editor.controller->inspectorEdits().videoEditsViewDidSelectColorWithStickerImage(QColor(30, 90, 220), clip->image());
    history().closeGroup();
    EXPECT_EQ(clip->filePath(), own);
    EXPECT_EQ(history().undoCount(), steps);
    EXPECT_EQ(editor.controller->lastToast(), QStringLiteral("The sticker's colour could not be saved."));
}

TEST_F(EditorEffects, ABlurDragIsOneStepBackToTheRadiusFromBeforeIt)
{
    inspector.clip = editor.clip;
    const auto background = editor.clip->renderParameter()->backgroundFilter();
    ASSERT_TRUE(background);
    // A starting radius set straight on the filter, outside the history. It is the value the undo
    // has to find again, not one that belongs to a slider position.
    background->setBlurRadius(0.3);
    // The second number is the phase of the drag: 1 begins it, 2 continues it and 3 ends it. The
    // radius to return to must be caught at phase 1, before the first position is applied.
    for (const auto& [position, state] : std::vector<std::pair<double, int>>{{0.4, 1}, {0.6, 2}, {0.8, 3}})
        editor.controller->inspectorEdits().videoEditsViewDidUpdateProjectFuzzy(position, state);
    history().closeGroup();
    // The slider position is not the radius itself: ending at 0.8 gives a radius of 2.0.
    EXPECT_DOUBLE_EQ(background->blurRadius(), 2.0);
    EXPECT_TRUE(background->enableBackGround());
    // Three calls, one step. If each position were recorded, a single undo would stop at the
    // radius for 0.6 instead of going back to 0.3.
    ASSERT_EQ(history().undoCount(), 1);
    history().undo();
    EXPECT_DOUBLE_EQ(background->blurRadius(), 0.3);
}

TEST_F(EditorEffects, RemovingAllEffectsAndUndoingBringsBackTheSameFiltersAndAnimation)
{
    const auto render = editor.clip->renderParameter();
    // Two different kinds, so that the comparison after the undo also notices a changed order.
    const auto first = VEFilterSource::filterWithType(3);
    const auto second = VEFilterSource::filterWithType(5);
    ASSERT_TRUE(first && second);
    render->setFilters({first, second});
    auto animation = std::make_shared<VEAnimation>();
    animation->setAnimationType(1);
    animation->setInAnimationTypeBaseType(4);
    animation->setOutAnimationTypeBaseType(6);
    animation->setInAnimationDuration(0.75);
    editor.clip->setAnimation(animation);

    editor.controller->inspectorEdits().videoEditsViewDidSourceAllEffectDeleted(editor.clip);
    history().closeGroup();
    EXPECT_TRUE(render->filters().empty());
    // Removing all effects leaves the clip with an animation object whose kinds are 0, not with a
    // null pointer.
    ASSERT_TRUE(editor.clip->animation());
    EXPECT_EQ(editor.clip->animation()->inAnimationTypeBaseType(), 0);
    history().undo();
    // Comparing vectors of shared pointers compares addresses, so the undo must put back these
    // very objects in this order; equal copies would fail. Later parts of the test rely on this,
    // as they go on editing through `first`.
    EXPECT_EQ(render->filters(), (std::vector<std::shared_ptr<VEFilterSource>>{first, second}));
    ASSERT_TRUE(editor.clip->animation());
    // The animation is compared by its values and read through the clip again, so the undo may
    // restore either the old object or a copy of it.
    EXPECT_EQ(editor.clip->animation()->inAnimationTypeBaseType(), 4);
    EXPECT_EQ(editor.clip->animation()->outAnimationTypeBaseType(), 6);
    EXPECT_DOUBLE_EQ(editor.clip->animation()->inAnimationDuration(), 0.75);

    // One filter out of the list, and back.
    editor.controller->inspectorEdits().videoEditsViewDidDeleteFilterSource(first, editor.clip);
    history().closeGroup();
    EXPECT_EQ(render->filters(), (std::vector<std::shared_ptr<VEFilterSource>>{second}));
    history().undo();
    EXPECT_EQ(render->filters().size(), 2u);

    // A strength drag: the value from its beginning comes back.
    first->setIntensity(0.9f);
    // The drag begins on the value already set, 0.9, passes 0.5 and ends at 0.25. One undo must
    // skip the 0.5 and land on 0.9.
    for (const auto& [strength, state] : std::vector<std::pair<double, int>>{{0.9, 1}, {0.5, 2}, {0.25, 3}})
        editor.controller->inspectorEdits().videoEditsViewDidUpdateFilterSource(first, strength, state);
    history().closeGroup();
    // The strength is kept as a float while the drag passes doubles, so 0.9 is not stored exactly
    // and the comparison allows for rounding.
    EXPECT_FLOAT_EQ(first->intensity(), 0.25f);
    history().undo();
    EXPECT_FLOAT_EQ(first->intensity(), 0.9f);

    // Deleting the cycle animation clears both its kinds; the in-animation only its own.
    animation = editor.clip->animation();
    // The clip now has both kinds: the in-animation 4 brought back by the undo, and this cycle
    // kind. That lets each deletion show what it leaves alone.
    animation->setAnimationTypeCycleType(2);
    // In this call 2 picks the in-animation and 1 the cycle animation. Deleting the first leaves
    // the animation type at 1; deleting the second takes it to 0 as well.
    editor.controller->inspectorEdits().videoEditsViewDidDeleteSourceAnimationWithType(2, editor.clip);
    EXPECT_EQ(animation->inAnimationTypeBaseType(), 0);
    EXPECT_EQ(animation->animationType(), 1);
    editor.controller->inspectorEdits().videoEditsViewDidDeleteSourceAnimationWithType(1, editor.clip);
    EXPECT_EQ(animation->animationTypeCycleType(), 0);
    EXPECT_EQ(animation->animationType(), 0);
}

// Every effect step undone and redone gives its value back and forth and redraws the viewer and
// the timeline, for a clip at the start of its track and one at its end.
TEST_F(EditorEffects, EveryEffectStepReplaysOnTheViewsForClipsAtTheStartAndTheEnd)
{
    auto last = std::make_shared<VEVideoSource>();
    last->setDuration(2);
    // Added before the clip at 0, so that its position is worked out from the editor's clip before
    // the overwrite at the start can affect that one.
    ASSERT_TRUE(editor.project->addSource(last, editor.clip->startTime() + editor.clip->duration(), 1,
                                          VEProject::kHandleTypeOverwrite, {}));
    auto first = std::make_shared<VEVideoSource>();
    first->setDuration(1);
    ASSERT_TRUE(editor.project->addSource(first, 0, 1, VEProject::kHandleTypeOverwrite, {}));
    // One kind of edit for the loop below: `act` performs it completely and `read` turns its
    // result into a single number, so that flags, lengths and list sizes can all be checked by the
    // same code.
    struct Step {
        const char* name;
        std::function<void(const std::shared_ptr<VESource>&)> act;
        std::function<double(const std::shared_ptr<VESource>&)> read;
    };
    // Looks the filter up afresh at each use and needs a list that is not empty. The two deletion
    // steps therefore read the list's size instead.
    auto filterOf = [](const std::shared_ptr<VESource>& clip) { return clip->renderParameter()->filters().front(); };
    auto animationOf = [](const std::shared_ptr<VESource>& clip) { return clip->animation(); };
    const std::vector<Step> steps = {
        {"blur", [&](const auto& clip) {
             // The blur call names no clip, so the pane has to hold the one under test. The other
             // steps pass their clip or filter directly.
             inspector.clip = clip;
             editor.controller->inspectorEdits().videoEditsViewDidUpdateProjectFuzzy(0.2, 1);
             editor.controller->inspectorEdits().videoEditsViewDidUpdateProjectFuzzy(0.6, 3);
         }, [](const auto& clip) { return clip->renderParameter()->backgroundFilter()->blurRadius(); }},
        {"strength", [&](const auto& clip) {
             editor.controller->inspectorEdits().videoEditsViewDidUpdateFilterSource(filterOf(clip), 0.8, 1);
             editor.controller->inspectorEdits().videoEditsViewDidUpdateFilterSource(filterOf(clip), 0.3, 3);
         }, [&](const auto& clip) { return double(filterOf(clip)->intensity()); }},
        {"in-animation length", [&](const auto& clip) {
             editor.controller->inspectorEdits().videoEditsViewDidUpdateSourceAnimationDuration(clip, 3, 0.5, 1);
             // Here 3 after the clip picks the in-animation's length, unlike the deletion call,
             // where the in-animation is 2. The last argument is the phase of the drag.
             editor.controller->inspectorEdits().videoEditsViewDidUpdateSourceAnimationDuration(clip, 3, 1.5, 3);
         }, [&](const auto& clip) { return animationOf(clip)->inAnimationDuration(); }},
        {"filter hidden", [&](const auto& clip) {
             // The flag is flipped before the controller hears of it, so the call reports a change
             // already made and the undo has to return to the opposite of the current flag.
             filterOf(clip)->setFilterHidden(!filterOf(clip)->isFilterHidden());
             editor.controller->inspectorEdits().videoEditsViewDidFilterSourceVisiableStatusUpdated(filterOf(clip));
         }, [&](const auto& clip) { return double(filterOf(clip)->isFilterHidden()); }},
        {"one filter deleted", [&](const auto& clip) {
             editor.controller->inspectorEdits().videoEditsViewDidDeleteFilterSource(filterOf(clip), clip);
         }, [](const auto& clip) { return double(clip->renderParameter()->filters().size()); }},
        {"all effects deleted", [&](const auto& clip) {
             editor.controller->inspectorEdits().videoEditsViewDidSourceAllEffectDeleted(clip);
         }, [](const auto& clip) {
             // Starts at 5, one filter plus in-animation kind 4, and drops to 0. An undo that
             // restored just the filter would read 1, and just the animation 4, so both must come
             // back.
             return double(clip->renderParameter()->filters().size()) + double(clip->animation()->inAnimationTypeBaseType());
         }},
    };
    for (const auto& clip : {std::shared_ptr<VESource>(first), std::shared_ptr<VESource>(last)}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.name) + (clip == first ? " at the start" : " at the end"));
            // Every round gets a new filter, animation and radius, so that no step depends on what
            // the one before it left behind.
            auto filter = VEFilterSource::filterWithType(3);
            filter->setIntensity(0.8f);
            clip->renderParameter()->setFilters({filter});
            auto animation = std::make_shared<VEAnimation>();
            animation->setAnimationType(1);
            animation->setInAnimationTypeBaseType(4);
            animation->setInAnimationDuration(0.5);
            clip->setAnimation(animation);
            clip->renderParameter()->backgroundFilter()->setBlurRadius(0.5);
            const double before = step.read(clip);
            step.act(clip);
            history().closeGroup();
            const double after = step.read(clip);
            // Without a visible change the undo and redo checks would pass while proving nothing,
            // so this ends the test instead of going on.
            ASSERT_NE(after, before);
            // Read after the edit, so that redraws caused by the edit itself do not count towards
            // those expected from the undo.
            const int seeks = editor.viewer->seeks, reloads = editor.timeline->reloads;
            history().undo();
            EXPECT_DOUBLE_EQ(step.read(clip), before);
            EXPECT_GT(editor.viewer->seeks, seeks);
            EXPECT_GT(editor.timeline->reloads, reloads);
            history().redo();
            EXPECT_DOUBLE_EQ(step.read(clip), after);
            history().clearActions();
        }
    }
}

// A clip's own head and tail transitions from its Effects tab act on that clip only: a length
// drag is one step back to the length before it, a visibility switch one step back to the flag
// before the flip, a deletion clears that half and records nothing; the neighbour's half of the
// pair keeps its kind, length and flag. Other sides, a clip without the transition and lengths
// not above 0 change and record nothing.
TEST_F(EditorEffects, AClipsOwnTransitionsChangeThatClipOnlyWithOneStepEach)
{
    // The first clip at 0 and the action clip at the end, with a 0.75 s cross between them
    // (0.375 s a half) and a 0.6 s transition at the first clip's free head.
    auto first = std::make_shared<VEVideoSource>();
    first->setDuration(1.25);
    ASSERT_TRUE(editor.project->addSource(first, 0, 1, VEProject::kHandleTypeOverwrite, {}));
    const std::shared_ptr<VESource> last = editor.clip;
    // Builds one transition of a clip. `side` tells whether it stands alone or is the head or tail
    // half of a pair shared with a neighbour; kind 7 is used for both halves of the cross.
    auto half = [](int64_t side, double length, int32_t kind = 7) {
        auto transition = std::make_shared<VETransition>();
        transition->setTransitionType(kind);
        transition->setDuration(length);
        transition->setSourceLocationType(side);
        return transition;
    };
    // Puts both clips back to the starting transitions with new objects and empties the history.
    // Each part of the test begins with it, so its checks for no remaining steps speak of that
    // part alone.
    auto fresh = [&] {
        auto own = std::make_shared<VETransitionParameter>();
        own->setHeadTransition(half(VETransition::kOwn, 0.6, 4));
        own->setTailTransition(half(VETransition::kSharedTail, 0.375));
        first->setTransitionParameter(own);
        auto next = std::make_shared<VETransitionParameter>();
        next->setHeadTransition(half(VETransition::kSharedHead, 0.375));
        last->setTransitionParameter(next);
        history().clearActions();
    };
    // Reads through the clip each time, because a pointer kept from before `fresh` would refer to
    // a transition the clip no longer uses.
    auto head = [](const std::shared_ptr<VESource>& clip) { return clip->transitionParameter()->headTransition(); };
    auto tail = [](const std::shared_ptr<VESource>& clip) { return clip->transitionParameter()->tailTransition(); };

    struct Drag {
        const char* name;
        std::shared_ptr<VESource> clip;
        // 1 is the clip's head and 2 its tail.
        unsigned side;
        // A function and not a stored pointer: the table is built once, while `fresh` replaces the
        // transitions before every drag.
        std::function<std::shared_ptr<VETransition>()> edited;
    };
    const std::vector<Drag> drags = {
        {"the first clip's free head", first, 1, [&] { return head(first); }},
        {"the first clip's half of the pair", first, 2, [&] { return tail(first); }},
        {"the last clip's half of the pair", last, 1, [&] { return head(last); }},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        fresh();
        // 0.6 for the free head and 0.375 for either half of the pair.
        const double before = drag.edited()->duration();
        const int seeks = editor.viewer->seeks;
        // The opening call already brings a new length, 0.9, so the step must keep the length from
        // before this call. Going back to 0.9 or 1.1 would be wrong.
        editor.controller->inspectorEdits().videoEditsViewDidUpdateSourceTransitionDuration(drag.clip, drag.side, 0.9, 1);
        editor.controller->inspectorEdits().videoEditsViewDidUpdateSourceTransitionDuration(drag.clip, drag.side, 1.1, 2);
        editor.controller->inspectorEdits().videoEditsViewDidUpdateSourceTransitionDuration(drag.clip, drag.side, 0.5, 3);
        history().closeGroup();
        EXPECT_DOUBLE_EQ(drag.edited()->duration(), 0.5);
        EXPECT_EQ(editor.viewer->seeks, seeks + 3) << "the viewer follows every step of the drag";
        // Dragging the first clip's tail checks the last clip's head; the other two drags check
        // the first clip's tail. For the free head, that shows the clip's other end is left alone
        // too.
        EXPECT_DOUBLE_EQ(drag.clip == first && drag.side == 2 ? head(last)->duration() : tail(first)->duration(),
                         0.375)
            << "the other half of the pair keeps its length";
        const int reloads = editor.timeline->reloads;
        history().undo();
        EXPECT_DOUBLE_EQ(drag.edited()->duration(), before);
        EXPECT_GT(editor.timeline->reloads, reloads);
        // `fresh` emptied the history, so after a single undo anything left would mean that the
        // drag was recorded in pieces.
        EXPECT_FALSE(history().canUndo()) << "one step for the whole drag";
        history().redo();
        EXPECT_DOUBLE_EQ(drag.edited()->duration(), 0.5);
    }

    // The tail switch of the first clip: one step back to shown; the later clip's head stays shown.
    fresh();
    // The flag changes first and the call then reports it, with true standing for the tail. The
    // undo must therefore come back to shown, although the flag already reads hidden when the call
    // is made.
    tail(first)->setHidden(true);
    editor.controller->inspectorEdits().videoEditsViewDidSourceTransitionVisiableStatusUpdated(first, true);
    history().closeGroup();
    EXPECT_FALSE(head(last)->isHidden());
    history().undo();
    EXPECT_FALSE(tail(first)->isHidden());
    EXPECT_FALSE(history().canUndo());
    history().redo();
    EXPECT_TRUE(tail(first)->isHidden());
    EXPECT_FALSE(head(first)->isHidden()) << "the head's flag is its own";

    // Deleting the last clip's head clears that half only and records nothing.
    fresh();
    // The deletion call gives just a side; the clip comes from the pane.
    inspector.clip = last;
    editor.controller->inspectorEdits().videoEditsViewDidDeleteSourceTransition(1);
    // The transition object stays on the clip with kind 0, so code that asks whether a clip has a
    // transition must look at the kind and not only at the pointer.
    EXPECT_EQ(head(last)->transitionType(), 0);
    EXPECT_EQ(tail(first)->transitionType(), 7);
    EXPECT_DOUBLE_EQ(tail(first)->duration(), 0.375);
    EXPECT_FALSE(history().canUndo());

    // Nothing to act on: another side, a clip without the transition, no clip, a length not above 0.
    fresh();
    const int seeks = editor.viewer->seeks;
    editor.controller->inspectorEdits().videoEditsViewDidUpdateSourceTransitionDuration(first, 6, 0.5, 3);
    // `fresh` gives the last clip a head but no tail, so side 2 is valid here and yet has nothing
    // to change.
    editor.controller->inspectorEdits().videoEditsViewDidUpdateSourceTransitionDuration(last, 2, 0.5, 3);
    editor.controller->inspectorEdits().videoEditsViewDidUpdateSourceTransitionDuration(nullptr, 1, 0.5, 3);
    // 0 is refused just like -1: a drag cannot shrink a transition to nothing, and removing it is
    // left to the deletion call.
    editor.controller->inspectorEdits().videoEditsViewDidUpdateSourceTransitionDuration(first, 1, 0, 3);
    editor.controller->inspectorEdits().videoEditsViewDidUpdateSourceTransitionDuration(first, 1, -1, 3);
    editor.controller->inspectorEdits().videoEditsViewDidSourceTransitionVisiableStatusUpdated(last, true);
    editor.controller->inspectorEdits().videoEditsViewDidSourceTransitionVisiableStatusUpdated(nullptr, false);
    // A deletion has two ways to find nothing: no clip in the pane, tried here, and a side that is
    // neither head nor tail, tried next with 5.
    inspector.clip = nullptr;
    editor.controller->inspectorEdits().videoEditsViewDidDeleteSourceTransition(1);
    inspector.clip = first;
    editor.controller->inspectorEdits().videoEditsViewDidDeleteSourceTransition(5);
    history().closeGroup();
    EXPECT_FALSE(history().canUndo());
    EXPECT_DOUBLE_EQ(head(first)->duration(), 0.6);
    EXPECT_EQ(head(first)->transitionType(), 4);
    EXPECT_EQ(tail(first)->transitionType(), 7);
    // Nine calls are made but the viewer seeks twice, once for each of the two deletions; the five
    // length calls and two visibility calls that were refused do not touch it.
    EXPECT_EQ(editor.viewer->seeks, seeks + 2) << "a deletion of nothing still refreshes, as the tab expects";
}
