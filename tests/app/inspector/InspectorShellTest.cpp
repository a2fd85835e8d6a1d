/*
 * Exercises the inspector from the choice of tabs down to single panels. An item's kind and role
 * give a list of tab numbers, the shell picks one and shows its panel, and the panel's gestures
 * travel through the shell to a delegate that applies or records them. Some panels are filled only
 * on a later turn of the main queue, so those tests pump it before they look. The tab memory, the
 * row store and the selected transition are the state to watch, as they carry over from one item
 * to the next.
 */
#include "inspector/EditTypeItem.h"
#include "inspector/Edit_TimeInfoView.h"
#include "inspector/EditViewsType.h"
#include "inspector/VideoEditsManager.h"
#include "inspector/VideoEditsTabs.h"
#include "inspector/VideoEditsView.h"
#include "inspector/VideoEditsViewDelegate.h"
#include "inspector/VideoEdit_FuzzyView.h"
#include "inspector/VideoEdit_TextView.h"
#include "inspector/VideoEdit_TransitionView.h"

#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "timeline/EditorSelectManager.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

#include "../uikit/UiEvents.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/VEOverlayScrollView.h"

namespace {

using Tabs = std::vector<unsigned>;

// The default path yields the sticker name "heart", the one name the test catalogue treats as
// recolourable, so a caller wanting another sticker has to pass a path.
std::shared_ptr<VESource> imageItem(int32_t subType, const QString& path = QStringLiteral("/stickers/heart_2x.png"))
{
    auto image = std::make_shared<VEImageSource>();
    image->setSubType(subType);
    image->setFilePath(path);
    return image;
}

// The two flags are the answers the shell gets when it asks which mode it is in; a test sets them
// before setSource. The rest records what comes back.
struct RecordingDelegate : VideoEditsViewDelegate {
    bool background = false;
    bool empty = false;
    std::vector<std::pair<double, int>> durations;
    int resets = 0, toggles = 0, deletions = 0;

    bool videoEditsViewIsEditBackgroundInfo(VideoEditsView*) override { return background; }
    bool videoEditsViewShowEmptyView(VideoEditsView*) override { return empty; }
    void videoEditsViewDidTransitionDurationChanged(VideoEditsView*, const std::shared_ptr<VETrackTransition>&,
                                                    double duration, int state) override
    {
        durations.emplace_back(duration, state);
    }
    void videoEditsViewDidTransitionDurationReback(VideoEditsView*, const std::shared_ptr<VETrackTransition>&) override
    {
        ++resets;
    }
    void videoEditsViewDidTransitionVisiableStatusUpdate(VideoEditsView*,
                                                         const std::shared_ptr<VETrackTransition>&) override
    {
        ++toggles;
    }
    void videoEditsViewDidDeleteTransition(VideoEditsView*, const std::shared_ptr<VETrackTransition>&) override
    {
        ++deletions;
    }
};

std::shared_ptr<VETransition> transitionOf(int32_t type, double duration)
{
    auto transition = std::make_shared<VETransition>();
    transition->setTransitionType(type);
    transition->setDuration(duration);
    return transition;
}

// Either transition may be null, meaning that this end of the clip has none. The clip's length and
// the lengths of its two transitions are all that the room calculation below works from.
std::shared_ptr<VESource> clipOf(double duration, std::shared_ptr<VETransition> head,
                                 std::shared_ptr<VETransition> tail)
{
    auto clip = std::make_shared<VEVideoSource>();
    clip->setDuration(duration);
    auto parameter = std::make_shared<VETransitionParameter>();
    parameter->setHeadTransition(std::move(head));
    parameter->setTailTransition(std::move(tail));
    clip->setTransitionParameter(parameter);
    return clip;
}

// The location is 0 for the head of a clip, 1 for its tail and 2 for the joint of two clips, which
// are then given left before right. The duration is stored apart from that of the clips' own
// transitions, so callers pass the same number to both.
std::shared_ptr<VETrackTransition> zone(int64_t location, std::vector<std::shared_ptr<VESource>> clips, double duration)
{
    auto transition = std::make_shared<VETrackTransition>();
    transition->transitionLocationType = location;
    transition->transitionSources = std::move(clips);
    transition->duration = duration;
    return transition;
}

} // namespace

TEST(InspectorTabs, EachKindAndRoleGetsItsTabs)
{
    auto plainVideo = std::make_shared<VEVideoSource>();
    auto separated = std::make_shared<VEVideoSource>();
    separated->setIsSeparateAudio(true);
    auto music = std::make_shared<VEAudioSource>();
    music->setFilePath(QStringLiteral("/music/song.m4a"));
    auto soundEffect = std::make_shared<VEAudioSource>();
    soundEffect->setFilePath(QStringLiteral("/catalogue/door.m4a"));
    auto mosaic = std::make_shared<VEMosaicFilter>();
    mosaic->setSubType(VESourceSubTypeMosaic);
    auto mask = std::make_shared<VEMosaicFilter>();
    mask->setSubType(VESourceSubTypeMask);

    // The catalogue is a pair of questions the tab choice can ask: sound effects are known by
    // their full path, stickers by the name cut from theirs.
    VideoEditsCatalogue catalogue;
    catalogue.isSoundEffect = [](const QString& path) { return path == QStringLiteral("/catalogue/door.m4a"); };
    catalogue.isRecolourableSticker = [](const QString& name) { return name == QStringLiteral("heart"); };

    // The order of the numbers counts as much as the set, because the shell opens the first one
    // when it has no remembered tab to use.
    struct Case {
        const char* what;
        std::shared_ptr<VESource> item;
        Tabs tabs;
    } cases[] = {
        {"video clip", plainVideo, {3, 4, 16, 6, 7}},
        {"video clip, audio separated", separated, {3, 16, 6, 7}},
        {"music", music, {4, 7}},
        {"catalogue sound effect", soundEffect, {14, 15}},
        {"text", std::make_shared<VETextSource>(), {1, 17, 2}},
        {"image clip on a video track", imageItem(VESourceSubTypeImage), {5, 6, 16, 7}},
        {"recolourable sticker", imageItem(VESourceSubTypeGif), {9, 2, 17}},
        {"other sticker", imageItem(VESourceSubTypeGif, QStringLiteral("/stickers/star.png")), {2, 17}},
        {"other image item", imageItem(VESourceSubTypeSticker), {5, 16}},
        {"mosaic", mosaic, {12, 13}},
        {"mask", mask, {16}},
        {"untyped", std::make_shared<VESource>(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoEditsTabs::tabsForSource(*c.item, catalogue), c.tabs) << c.what;

    // Without catalogues nothing is a sound effect or recolourable.
    EXPECT_EQ(VideoEditsTabs::tabsForSource(*soundEffect, {}), (Tabs{4, 7}));
    // This sticker is named "heart" too, so tab 9 is absent just because there is no function to
    // ask.
    EXPECT_EQ(VideoEditsTabs::tabsForSource(*imageItem(VESourceSubTypeGif), {}), (Tabs{2, 17}));
}

TEST(InspectorTabs, StickerNameIsTheFileNameUpToItsFirstUnderscore)
{
    // The underscore in the folder name does not count, and of the two in the file name the first
    // one cuts. Without an underscore the name stays whole, extension included.
    EXPECT_EQ(VideoEditsTabs::stickerName(QStringLiteral("/a_b/heart_red_2.png")), QStringLiteral("heart"));
    EXPECT_EQ(VideoEditsTabs::stickerName(QStringLiteral("/a_b/heart.png")), QStringLiteral("heart.png"));
    EXPECT_EQ(VideoEditsTabs::stickerName(QStringLiteral("_x.png")), QString());
}

TEST(InspectorDragState, PhasesBecomeDragStates)
{
    // Phases 0, 1 and 2 move up by one to began, changed and ended. The numbers tried on either
    // side of them become 0, which is no drag state.
    const std::pair<int64_t, int> cases[] = {{-1, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 0}, {7, 0}};
    for (auto [phase, state] : cases)
        EXPECT_EQ(dragStateFromPhase(phase), state) << phase;
}

TEST(InspectorRowStore, FirstQueryStoresYesAndSetFalseSticks)
{
    auto& store = VideoEditsManager::manager();
    EXPECT_EQ(&store, &VideoEditsManager::manager());
    // The store is one object for the whole process, so the check of a first query holds only for
    // a key that no earlier test has asked for.
    const QString key = QStringLiteral("clip-7-inAnimator");
    EXPECT_TRUE(store.isExpandForKey(key));
    // The question itself writes an entry: a key not seen before is stored as YES and answered
    // with true, so reading is not free of side effects.
    EXPECT_EQ(store.expandKeyInfo().value(key), QStringLiteral("YES"));
    store.setExpandStatus(false, key);
    EXPECT_FALSE(store.isExpandForKey(key));
    EXPECT_EQ(store.expandKeyInfo().value(key), QStringLiteral("NO"));
    store.setExpandStatus(true, key);
    EXPECT_TRUE(store.isExpandForKey(key));
}

TEST(InspectorTabButton, TitlesIconsAndTheSelectedLookOfABarOfOne)
{
    EXPECT_EQ(EditTypeItem::stringFromType(14), QStringLiteral("Sound FX"));
    // A tab has either a title or an icon, and the one it lacks comes back empty: type 3 is drawn
    // with an icon, type 2 with a title.
    EXPECT_EQ(EditTypeItem::stringFromType(3), QString());
    EXPECT_EQ(EditTypeItem::imageNameFromType(18), QStringLiteral("ic_checker_Effect_nor"));
    EXPECT_EQ(EditTypeItem::selectImageNameFromType(6), QStringLiteral("ic_checker_tonal_sel"));
    EXPECT_EQ(EditTypeItem::imageNameFromType(2), QString());

    EditTypeItem titled;
    titled.resize(90, 40);
    // The item is told about the whole bar as well as its own type, because the number of tabs
    // decides whether it may look selected.
    titled.setTypesArr({1, 17, 2});
    titled.setType(17);
    EXPECT_FALSE(titled.titleField()->isHidden());
    EXPECT_EQ(titled.titleField()->text(), QStringLiteral("Effects"));
    EXPECT_TRUE(titled.shownImageName().isEmpty());

    EditTypeItem icon;
    icon.setTypesArr({3, 4});
    icon.setType(3);
    EXPECT_TRUE(icon.titleField()->isHidden());
    icon.setIsSelected(true);
    EXPECT_EQ(icon.shownImageName(), QStringLiteral("ic_checker_video_sel"));

    // A bar of one tab never looks selected.
    EditTypeItem alone;
    alone.setTypesArr({7});
    alone.setType(7);
    alone.setIsSelected(true);
    // The selected flag is kept as set; just the picture stays the normal one, since there is no
    // other tab to tell it apart from.
    EXPECT_TRUE(alone.isSelected());
    EXPECT_EQ(alone.shownImageName(), QStringLiteral("ic_checker_info_nor"));

    // Number 10 shows nothing but still runs its handler.
    EditTypeItem blank;
    blank.setType(10);
    int clicks = 0;
    // Comparison binds tighter than +=, so a call counts only if the handler is given this very
    // item.
    blank.setSelectedHandle([&](EditTypeItem* item) { clicks += item == &blank; });
    blank.typeItemClicked();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(blank.titleField()->isHidden());
    EXPECT_TRUE(blank.shownImageName().isEmpty());
}

TEST(InspectorShell, NoItemShowsProjectInfoOrTheEmptyState)
{
    RecordingDelegate delegate;
    VideoEditsView view;
    view.resize(310, 570);
    view.setDelegate(&delegate);
    view.setSource(nullptr);
    // Without an item the shell falls back to the single tab 7, and the line under the tabs goes
    // away as there is nothing to choose between.
    EXPECT_EQ(view.typeViewsArr(), (Tabs{7}));
    EXPECT_EQ(view.selViewType(), 7u);
    EXPECT_TRUE(view.typeLineView()->isHidden());
    ASSERT_EQ(view.typeItems().size(), 1u);
    EXPECT_TRUE(view.emptyView()->isHidden());

    delegate.empty = true;
    // The flag is asked for while the source is being set, so setting null once more is needed for
    // the changed answer to take effect.
    view.setSource(nullptr);
    EXPECT_FALSE(view.emptyView()->isHidden());
    EXPECT_TRUE(view.typeBGView()->isHidden());
    // 0 means that no tab is open; the tab bar's background is hidden along with it.
    EXPECT_EQ(view.selViewType(), 0u);
}

TEST(InspectorShell, RemembersTheTabPerItemClass)
{
    VideoEditsView view;
    view.resize(310, 570);
    auto first = std::make_shared<VEVideoSource>();
    view.setSource(first);
    EXPECT_EQ(view.selViewType(), 3u); // the first of the list
    // A copy of the item list for this clip. Another source may bring another set of tabs, so the
    // later steps ask the view for its items afresh.
    auto items = view.typeItems();
    ASSERT_EQ(items.size(), 5u);
    // The 310 points are shared out evenly over the five tabs, so the second one starts at 310 / 5
    // = 62.
    EXPECT_EQ(items[1]->x(), 62); // a fifth of 310
    items[1]->typeItemClicked();  // audio
    EXPECT_EQ(view.selViewType(), 4u);
    EXPECT_TRUE(items[1]->isSelected());

    // A text item opens on the first of its tabs, and choosing one there is
    // remembered for text items alone.
    view.setSource(std::make_shared<VETextSource>());
    EXPECT_EQ(view.selViewType(), 1u);
    // The third tab of a text item is number 2. It must not replace the 4 just remembered for
    // video clips.
    view.typeItems()[2]->typeItemClicked();
    EXPECT_EQ(view.selViewType(), 2u);

    // Another video clip opens on the tab remembered for video clips ...
    view.setSource(std::make_shared<VEVideoSource>());
    EXPECT_EQ(view.selViewType(), 4u);
    // ... unless it does not offer it: a separated clip opens on its first tab.
    auto separated = std::make_shared<VEVideoSource>();
    // Separating the audio takes 4 out of the list, so the remembered tab cannot be opened and the
    // first one, 3, is used.
    separated->setIsSeparateAudio(true);
    view.setSource(separated);
    EXPECT_EQ(view.typeViewsArr(), (Tabs{3, 16, 6, 7}));
    EXPECT_EQ(view.selViewType(), 3u);
    view.setSource(std::make_shared<VETextSource>());
    // The two video clips shown in between have left the text items' memory at 2.
    EXPECT_EQ(view.selViewType(), 2u);
}

TEST(InspectorShell, BackgroundModeOffersColourAndBlurOnTheFirstVideoTrackOnly)
{
    RecordingDelegate delegate;
    // Set before the view gets a source, because background mode changes which tabs a source is
    // given.
    delegate.background = true;
    VideoEditsView view;
    view.resize(310, 570);
    view.setDelegate(&delegate);

    auto project = VEProject::init();
    auto onFirstTrack = std::make_shared<VEVideoSource>();
    onFirstTrack->setProject(project);
    int64_t firstVideoTrack = -1;
    // Looks for the lowest place in the list with track type 1. The project may start without such
    // a track, in which case one is added below, so the test does not depend on what a new project
    // contains.
    for (const auto& track : project->tracks())
        if (track->trackType() == 1) {
            firstVideoTrack = track->trackIndex();
            break;
        }
    if (firstVideoTrack < 0)
        firstVideoTrack = project->addTrackWithType(1)->trackIndex();
    onFirstTrack->setTrackIndex(firstVideoTrack);
    view.setSource(onFirstTrack);
    EXPECT_EQ(view.typeViewsArr(), (Tabs{8, 11}));

    auto elsewhere = std::make_shared<VEVideoSource>();
    elsewhere->setProject(project);
    // Any index other than that of the first video track would do. The clip is otherwise set up
    // like the one before, so losing tab 11 comes from the track alone.
    elsewhere->setTrackIndex(firstVideoTrack + 5);
    view.setSource(elsewhere);
    EXPECT_EQ(view.typeViewsArr(), (Tabs{8}));
    view.setSource(std::make_shared<VETextSource>());
    EXPECT_EQ(view.typeViewsArr(), (Tabs{8}));
}

TEST(InspectorShell, ASelectedTransitionShowsTheTransitionPanelWiredToTheDelegate)
{
    RecordingDelegate delegate;
    VideoEditsView view;
    view.resize(310, 570);
    view.setDelegate(&delegate);
    auto transition = zone(VETrackTransition::kTail, {clipOf(4, nullptr, transitionOf(3, 1.5))}, 1.5);
    // The shell learns of a selected transition from this shared manager while the source is being
    // set, so the selection has to be in place before setSource.
    EditorSelectManager::manager().setSelectedData(transition);
    view.setSource(transition->transitionSources.front());
    // Emptied again at once, because the manager is shared by the whole process and a selection
    // left here would reach into later tests. The panel shown stays as it is.
    EditorSelectManager::manager().setSelectedData(std::monostate{});

    EXPECT_EQ(view.typeViewsArr(), (Tabs{18}));
    EXPECT_EQ(view.selViewType(), 18u);
    // Stops the test before the pointer is used below, in case no panel was made.
    ASSERT_NE(view.transitionView(), nullptr);
    EXPECT_EQ(view.shownPanel(), view.transitionView());
    EXPECT_EQ(view.transitionView()->trackTransition(), transition);
    EXPECT_EQ(view.transitionView()->typeNameLbl()->text(), QStringLiteral("Blend"));

    // Each button must reach the delegate through panel and shell exactly once, and each has a
    // counter of its own, so crossed wiring would show.
    view.transitionView()->refreshBtn()->click();
    view.transitionView()->visiableBtn()->click();
    view.transitionView()->deleteBtn()->click();
    EXPECT_EQ(delegate.resets, 1);
    EXPECT_EQ(delegate.toggles, 1);
    EXPECT_EQ(delegate.deletions, 1);

    // The panel is made once and kept.
    auto* panel = view.transitionView();
    // Another transition, at a clip's head this time, goes into the existing panel. Pointers to
    // its widgets and the handlers set on it therefore stay good.
    view.setTrackTransition(zone(VETrackTransition::kHead, {clipOf(2, transitionOf(1, 0.5), nullptr)}, 0.5));
    EXPECT_EQ(view.transitionView(), panel);
}

TEST(InspectorTransitionPanel, RoomNameAndSliderRange)
{
    // Room is the clip's length less the transition at its other end; at a joint the smaller of
    // the two sides counts. A 4 s clip beside a 3 s one with a 1 s tail gives min(4, 3 − 1) = 2.
    // With a 0.5 s head on the left and 9 s on the right it is min(4 − 0.5, 9) = 3.5. The
    // transition being edited is not taken off, and one of type 0 counts as absent.
    struct Case {
        const char* what;
        std::shared_ptr<VETrackTransition> transition;
        double room;
        const char* name;
    } cases[] = {
        {"between 4 s and 3 s", zone(2, {clipOf(4, nullptr, transitionOf(2, 1)), clipOf(3, transitionOf(2, 1), nullptr)}, 1),
         3, "Fade to Black"},
        {"right clip has a 1 s tail",
         zone(2, {clipOf(4, nullptr, transitionOf(2, 1)), clipOf(3, transitionOf(2, 1), transitionOf(5, 1))}, 1), 2,
         "Fade to Black"},
        {"left clip has a 0.5 s head",
         zone(2, {clipOf(4, transitionOf(5, 0.5), transitionOf(11, 1)), clipOf(9, transitionOf(2, 1), nullptr)}, 1),
         3.5, "Clock Wipe"},
        {"tail of a clip names the tail's type",
         zone(1, {clipOf(5, transitionOf(4, 1.25), transitionOf(9, 0.75))}, 0.75), 3.75, "Cross Zoom"},
        {"a typeless head transition takes no room",
         zone(1, {clipOf(5, transitionOf(0, 2), transitionOf(12, 0.75))}, 0.75), 5, "Transitions"},
        {"head of a clip", zone(0, {clipOf(2.5, transitionOf(10, 1), transitionOf(1, 1))}, 1), 1.5, "Spotlight"},
    };
    // The name follows the edited end. At a joint it comes from the left clip's tail, as the third
    // case shows, where the tail is type 11 and the right clip's head type 2. Type 12 falls back
    // to the general "Transitions".
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(VideoEdit_TransitionView::roomForTransition(*c.transition), c.room) << c.what;
        VideoEdit_TransitionView panel;
        panel.setTrackTransition(c.transition);
        EXPECT_EQ(panel.typeNameLbl()->text(), QString::fromLatin1(c.name)) << c.what;
        // The lower bound is the same 0.1 s for each case, while the upper one is the room just
        // worked out.
        EXPECT_DOUBLE_EQ(panel.sizeInputView()->minSize(), 0.1) << c.what;
        EXPECT_DOUBLE_EQ(panel.sizeInputView()->maxSize(), c.room) << c.what;
    }
}

TEST(InspectorTransitionPanel, SliderGestureReportsWithinAGuardedRange)
{
    // For the last case the range is 2.9 wide: 1.55 = 0.1 + 0.5 × 2.9 stands at 0.5, and three
    // quarters along is 0.1 + 0.75 × 2.9 = 2.275.
    struct Case {
        double room, duration;
        float position;
        double began, atThreeQuarters;
    } cases[] = {
        {0.05, 0.05, 0.f, 0.1, 0.1}, // less room than the minimum: one value, the minimum
        {0.1, 0.1, 0.f, 0.1, 0.1},   // exactly the minimum
        {3, 1.55, 0.5f, 1.55, 2.275}, // an exact half of 0.1 ... 3
    };
    for (const Case& c : cases) {
        VideoEdit_TransitionView panel;
        std::vector<std::pair<double, int>> reports;
        panel.setDurationChangedBlock([&](VideoEdit_TransitionView*, double d, int s) { reports.emplace_back(d, s); });
        // The clip has no head transition, so its length is the room itself.
        panel.setTrackTransition(zone(1, {clipOf(c.room, nullptr, transitionOf(3, c.duration))}, c.duration));
        // With a room of 0.05 or 0.1 the range runs from 0.1 to 0.1. A plain (value − min) / (max
        // − min) would be 0 / 0 there, so the position is expected to be a definite 0.
        EXPECT_FLOAT_EQ(panel.progressView()->currentValue(), c.position) << c.room;
        EXPECT_LE(panel.sizeInputView()->minSize(), panel.sizeInputView()->maxSize()) << c.room;

        ProgressView* slider = panel.progressView();
        slider->resize(220, 20);
        // Searches for the point instead of computing it, so the test need not know how the bar
        // lays out its track. It stops at the first quarter point that reaches the fraction, or at
        // the right edge if none does.
        auto pointAt = [&](double fraction) {
            double x = 0;
            while (x < slider->width() && slider->valueAt(QPointF(x, 10)) < fraction)
                x += 0.25;
            return QPointF(x, 10);
        };
        uievents::press(slider, pointAt(0.25));
        uievents::drag(slider, pointAt(0.75));
        uievents::release(slider, pointAt(0.75));
        // The release is at the same place as the drag, so it closes the gesture without adding
        // another change.
        ASSERT_EQ(reports.size(), 3u) << c.room;
        EXPECT_EQ(reports[0].second, EditDragStateBegan);
        EXPECT_NEAR(reports[0].first, c.began, 1e-6) << "began carries the duration before the press";
        EXPECT_EQ(reports[1].second, EditDragStateChanged);
        // The search may overshoot by up to a quarter point, about 0.25 / 220 × 2.9 = 0.003 s,
        // which the tolerance of 0.01 covers.
        EXPECT_NEAR(reports[1].first, c.atThreeQuarters, 0.01) << c.room;
        EXPECT_EQ(reports[2].second, EditDragStateEnded);
        // A collapsed range must not let a non-number out at any step, since a receiver would
        // write it into the transition.
        for (const auto& report : reports)
            EXPECT_TRUE(std::isfinite(report.first));
    }
}

namespace {

// Applies the text as the editor does and keeps one undo step per gesture.
struct TextEditor : VideoEditsViewDelegate {
    std::vector<std::pair<QString, int>> reports;
    QString keptOldText;
    // The clip is kept with the old text, so a test can tell which clip a step belongs to after
    // the selection has moved on.
    std::vector<std::pair<std::shared_ptr<VETextSource>, QString>> undoSteps;

    void videoEditsViewDidUpdateTextSourceString(VideoEditsView* view, const std::shared_ptr<VETextSource>& clip,
                                                 const QString& text, int state) override
    {
        reports.emplace_back(text, state);
        // The first report carries the text from before the edit, so this is the moment to keep
        // it; the next report already has the new text.
        if (state == EditDragStateBegan)
            keptOldText = text;
        clip->setText(text);
        if (state == EditDragStateEnded)
            undoSteps.emplace_back(clip, keptOldText);
        // The shell is told after the clip has its text, so whatever it reads again is the new
        // text. This happens during typing and must not disturb the box.
        view->updateSourceState(state);
    }
};

} // namespace

TEST(InspectorTextPanel, ATypedWordIsOneGestureHoldingTheOldText)
{
    TextEditor editor;
    VideoEditsView view;
    view.resize(310, 570);
    view.setDelegate(&editor);
    auto clip = std::make_shared<VETextSource>();
    clip->setText(QStringLiteral("TEXT"));
    view.setSource(clip);
    ASSERT_NE(view.textView(), nullptr);
    // The tab is shown on the next turn of the main queue.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return view.shownPanel() == view.textView(); }));
    // The box is fetched after the panel is on show, when it already holds the clip's text.
    QPlainTextEdit* box = view.textView()->textBox();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("TEXT"));

    box->moveCursor(QTextCursor::Start); // a caret move is no edit
    EXPECT_TRUE(editor.reports.empty());
    box->moveCursor(QTextCursor::End);
    // The first letter causes two reports, the opening one with the old text and the change; the
    // other two letters cause one change each.
    for (const char* letter : {" ", "o", "k"})
        box->insertPlainText(QString::fromLatin1(letter));
    EXPECT_TRUE(view.isTextEditing());
    // "TEXT ok" has 7 characters, so the caret is at the end. Filling the box anew with
    // setPlainText would have put it back to the start.
    EXPECT_EQ(box->textCursor().position(), 7) << "the applied text does not move the caret";
    // Closes the gesture with state 3 and the last text once more, which is what makes the editor
    // keep its undo step.
    view.finishEditing();
    EXPECT_FALSE(view.isTextEditing());

    const std::vector<std::pair<QString, int>> expected = {
        {"TEXT", 1}, {"TEXT ", 2}, {"TEXT o", 2}, {"TEXT ok", 2}, {"TEXT ok", 3}};
    EXPECT_EQ(editor.reports, expected);
    ASSERT_EQ(editor.undoSteps.size(), 1u);
    EXPECT_EQ(editor.undoSteps[0].second, QStringLiteral("TEXT"));
    EXPECT_EQ(clip->text(), QStringLiteral("TEXT ok"));

    // Undo restores the clip; the editor's re-read shows it in the box.
    clip->setText(editor.undoSteps[0].second);
    // Setting the clip's text does not reach the box by itself; the shell has to be asked to read
    // it again.
    view.updateSourceTextParameter();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("TEXT"));
}

TEST(InspectorTextPanel, TypingEndsOnTheClipItWasTypedIntoWhenTheSelectionMoves)
{
    TextEditor editor;
    VideoEditsView view;
    view.resize(310, 570);
    view.setDelegate(&editor);
    auto first = std::make_shared<VETextSource>();
    first->setText(QStringLiteral("one"));
    auto second = std::make_shared<VETextSource>();
    second->setText(QStringLiteral("two"));
    view.setSource(first);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return view.shownPanel() == view.textView(); }));
    view.textView()->textBox()->moveCursor(QTextCursor::End);
    view.textView()->textBox()->insertPlainText(QStringLiteral("!"));
    // No finishEditing comes first, so changing the source has to close the open gesture itself.
    // It must do so while the first clip is still the one reported, or "one!" would end up in the
    // second.
    view.setSource(second);

    ASSERT_EQ(editor.undoSteps.size(), 1u);
    // The step names the clip that was typed into, although the view is already on its way to the
    // other one.
    EXPECT_EQ(editor.undoSteps[0].first, first);
    EXPECT_EQ(first->text(), QStringLiteral("one!"));
    EXPECT_EQ(second->text(), QStringLiteral("two"));
    // The box takes the second text on a later turn of the queue, so the check waits for it.
    EXPECT_TRUE(testsupport::pumpMainUntil(
        [&] { return view.textView()->textBox()->toPlainText() == QStringLiteral("two"); }));
}

TEST(InspectorBlurPanel, ShowsRadiusOverTwoAndAHalfAndReportsTheSliderFraction)
{
    VideoEdit_FuzzyView panel;
    // The panel takes a fraction: 0.4 shows as 40 in the field and as 0.4 on the bar. 1.3 is held
    // at 1 in both, and that is also the value the first report below starts from.
    panel.setCurrentValue(0.4);
    EXPECT_DOUBLE_EQ(panel.blurInputView()->size(), 40);
    EXPECT_FLOAT_EQ(panel.blurProgressView()->currentValue(), 0.4f);
    panel.setCurrentValue(1.3);
    EXPECT_DOUBLE_EQ(panel.blurInputView()->size(), 100);
    EXPECT_FLOAT_EQ(panel.blurProgressView()->currentValue(), 1.f);

    std::vector<std::pair<int, double>> reports;
    panel.setValueHandle([&](int state, double value) { reports.emplace_back(state, value); });
    ProgressView* slider = panel.blurProgressView();
    slider->resize(220, 20);
    QPointF at(0, 10);
    // Moves right in steps of 0.05 until the bar reads 0.437. On a bar of 220 points the overshoot
    // is near 0.05 / 220, about 0.0002, well within the 0.002 allowed below.
    while (slider->valueAt(at) < 0.437f)
        at.rx() += 0.05;
    uievents::press(slider, at);
    uievents::release(slider, at);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].first, EditDragStateBegan);
    EXPECT_NEAR(reports[0].second, 1.0, 1e-6) << "began carries the fraction before the press";
    EXPECT_EQ(reports[1].first, EditDragStateEnded);
    EXPECT_NEAR(reports[1].second, 0.437, 0.002);
    // The field drops the fraction of a percent, 43.7 becoming 43, while the report keeps the full
    // value.
    EXPECT_DOUBLE_EQ(panel.blurInputView()->size(), 43);
}

TEST(InspectorShell, BlurTabFollowsTheClipsSwitchAndShowsItsRadius)
{
    // Answers yes to background mode for as long as it lives, so the shell asks about the tabs for
    // colour and blur from the first source on.
    struct Editor : VideoEditsViewDelegate {
        int sourceUpdates = 0;
        std::vector<std::pair<double, int>> fuzzy;
        bool videoEditsViewIsEditBackgroundInfo(VideoEditsView*) override { return true; }
        void videoEditsViewDidUpdateSource(VideoEditsView*, const std::shared_ptr<VESource>&) override
        {
            ++sourceUpdates;
        }
        void videoEditsViewDidUpdateProjectFuzzy(VideoEditsView*, double value, int state) override
        {
            fuzzy.emplace_back(value, state);
        }
    } editor;
    VideoEditsView view;
    view.resize(310, 570);
    view.setDelegate(&editor);
    auto project = VEProject::init();
    // Blur is offered on the first video track alone, so the clip has to be put there, and the
    // track is added if the new project has none.
    int64_t firstVideoTrack = -1;
    for (const auto& track : project->tracks())
        if (track->trackType() == 1) {
            firstVideoTrack = track->trackIndex();
            break;
        }
    if (firstVideoTrack < 0)
        firstVideoTrack = project->addTrackWithType(1)->trackIndex();
    auto clip = std::make_shared<VEVideoSource>();
    clip->setProject(project);
    clip->setTrackIndex(firstVideoTrack);
    auto filter = std::make_shared<VEBackgroundFilter>();
    // The panel shows the radius divided by 2.5, so 1.0 is expected to come out as 0.4.
    filter->setBlurRadius(1.0);
    // With the switch on, the shell opens on tab 11 although 8 comes first in the list. The filter
    // has to be complete before the clip is handed to the view.
    filter->setEnableBackGround(true);
    clip->renderParameter()->setBackgroundFilter(filter);

    view.setSource(clip);
    // The panel can be on show before it has its value, so the wait covers both. The first test
    // keeps the other two from using a panel not made yet.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        return view.fuzzyView() && view.shownPanel() == view.fuzzyView() &&
               view.fuzzyView()->currentValue() > 0;
    }));
    EXPECT_EQ(view.selViewType(), 11u);
    EXPECT_DOUBLE_EQ(view.fuzzyView()->currentValue(), 0.4);
    // The panel fills the visible part of the scroll view and is not left at a height of its own.
    EXPECT_EQ(view.fuzzyView()->height(), view.contendScrollView()->viewport()->height());
    // Opening the tab leaves the clip's switch as it was.
    EXPECT_TRUE(filter->enableBackGround());
    EXPECT_GE(editor.sourceUpdates, 1);
}

TEST(InspectorTimeField, ShowsClampsFiltersAndCommitsAsOneGesture)
{
    Edit_TimeInfoView field;
    // The bounds go in before the value, because setCurrentValue holds the value to the bounds in
    // force at that moment.
    field.setMinValue(0);
    field.setMaxValue(100);
    field.setCurrentValue(75.9);
    // The text drops the part of a second, 75.9 being 1 min 15 s, but the value itself is kept
    // whole. A later commit can thus report the exact old time.
    EXPECT_EQ(field.timeField()->text(), QStringLiteral("00:01:15"));
    EXPECT_DOUBLE_EQ(field.currentValue(), 75.9);
    field.setCurrentValue(120);
    EXPECT_EQ(field.timeField()->text(), QStringLiteral("00:01:40"));
    // An hour or more shows its hours.
    for (const auto& [seconds, text] : std::vector<std::pair<double, const char*>>{
             {3725, "01:02:05"}, {3599.5, "00:59:59"}, {3600, "01:00:00"}, {36125.25, "10:02:05"}})
        EXPECT_EQ(Edit_TimeInfoView::textForSeconds(seconds), QString::fromLatin1(text)) << seconds;
    // Widens the range for a moment: under the limit of 100 the 3725 would have been cut to
    // 00:01:40.
    field.setMaxValue(7200);
    field.setCurrentValue(3725);
    EXPECT_EQ(field.timeField()->text(), QStringLiteral("01:02:05"));
    field.setMaxValue(100);
    field.setCurrentValue(100);

    // The filter judges text that is still being typed, so parts may be empty or short as long as
    // both colons are there. More than two digits, a letter, or a time past the limit is turned
    // down; 00:01:40 is exactly 100 s and is still allowed.
    const struct {
        const char* text;
        bool accepted;
    } texts[] = {{"", true}, {"00:01:40", true}, {"00:01:41", false}, {"00:1:", true}, {"0:01", false},
                 {"000:00:01", false}, {"00:0a:01", false}, {"::", true}};
    for (const auto& t : texts)
        EXPECT_EQ(Edit_TimeInfoView::acceptsText(QString::fromLatin1(t.text), 0, 100), t.accepted) << t.text;

    std::vector<std::pair<int, double>> reports;
    // The phases count from 0 here, with 0 for the start and 2 for the end. dragStateFromPhase
    // turns these into 1 and 3.
    field.setUpdateHandle([&](int phase, double value) { reports.emplace_back(phase, value); });
    // Setting the value from code is not reported, as the list below holds only the two reports of
    // the commit.
    field.setCurrentValue(30.5);
    field.timeField()->setText(QStringLiteral("00:00:45"));
    field.commit();
    // One commit is a whole gesture: the old 30.5, with its half second, and then the typed 45.
    EXPECT_EQ(reports, (std::vector<std::pair<int, double>>{{0, 30.5}, {2, 45}}));
    reports.clear();
    field.timeField()->setText(QStringLiteral("garbage")); // not through the filter: a paste the owner forced
    field.commit();
    // Text that is no time keeps the value from before. The gesture is still reported, with 45 at
    // both ends, and the field gets its proper text back.
    EXPECT_EQ(reports, (std::vector<std::pair<int, double>>{{0, 45}, {2, 45}}));
    EXPECT_EQ(field.timeField()->text(), QStringLiteral("00:00:45"));

    field.setMinValue(10);
    // The bounds now cross, with the minimum at 10 and the maximum at 5. The upper one has the
    // last word: 7 is raised to 10 and then cut to 5. std::clamp would be undefined for such
    // bounds.
    field.setMaxValue(5);
    field.setCurrentValue(7);
    EXPECT_DOUBLE_EQ(field.currentValue(), 5);
}
