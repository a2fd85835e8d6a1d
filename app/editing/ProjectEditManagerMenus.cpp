// The time code text and the timeline's clip, track and add-track menus of
// the edit service. The menus change nothing: they offer and dim items and
// hand the chosen item's action code to the caller, which acts.
#include "editing/ProjectEditManager.h"

#include "uikit/CustomMenu.h"
#include "uikit/Localized.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Track codes are cast and passed to the engine unchanged, so both enums must agree on their
// numbers. These three pairs are compared at compile time: renumbering one of them on one side
// alone stops the build instead of letting a menu item trigger another action.
static_assert(unsigned(VETrackMenuActionAddVideoTrack) == ProjectEditManager::TrackActionAddVideoTrack
              && unsigned(VETrackMenuActionDeleteEmptyTrack) == ProjectEditManager::TrackActionDeleteEmptyTrack
              && unsigned(VETrackMenuActionPaste) == ProjectEditManager::TrackActionPaste,
              "the track menus answer with the engine's track action numbers");

// The item kind of every entry of these menus in the kit's menu.
constexpr unsigned kMenuItemType = 5;

// The title is only the lookup key for the translated text. The action code travels in the item's
// map under its own key, so translating or rewording a title cannot change what the item does. The
// code goes in after the kit has built the map.
QVariant menuItem(const char* title, unsigned code, bool enabled = true)
{
    QVariantMap item =
        CustomMenu::itemWithTitle(uikit::localizedString(QString::fromLatin1(title)), enabled, kMenuItemType);
    item.insert(ProjectEditManager::kItemActionCodeKey, code);
    return item;
}

// Matches on the index each track reports, not on its position in the list, so the list's order
// does not matter. Null entries are skipped, and an index no track has gives null, which callers
// must check.
std::shared_ptr<VETrackItem> trackAt(const VEProject& project, int64_t index)
{
    const auto& tracks = project.tracks();
    for (const auto& track : tracks)
        if (track && track->trackIndex() == index)
            return track;
    return nullptr;
}

std::unique_ptr<CustomMenu> filledMenu(const std::vector<QVariantList>& groups)
{
    auto menu = CustomMenu::menu();
    menu->clearAllItems();
    for (size_t g = 0; g < groups.size(); ++g) {
        for (const QVariant& item : groups[g])
            menu->addMenuItemWithDict(item.toMap());
        // Separators go between groups only: three groups get two. Comparing g + 1 with the size,
        // rather than g with size - 1, avoids the unsigned wrap-around of an empty list.
        if (g + 1 < groups.size())
            menu->addSepline();
    }
    return menu;
}

// An empty group would still get its separator in filledMenu and leave two of them side by side,
// so a group that may turn out empty goes through here.
void addGroup(std::vector<QVariantList>& groups, const QVariantList& items)
{
    if (!items.isEmpty())
        groups.push_back(items);
}

} // namespace

// ---- Time code ---------------------------------------------------------------------------------------

QString ProjectEditManager::timeStringWithSeconds(double seconds, double fps)
{
    // Written as a negated comparison so that NaN is caught too: NaN > 0 is false, whereas a plain
    // fps <= 0 test would let it through.
    if (!(fps > 0) || !std::isfinite(fps))
        return {};
    // This also makes the integer conversion below well defined, which it would not be for a
    // negative, infinite or NaN value.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    // Only the fraction is multiplied by the rate, so the seconds stay exact at fractional rates.
    // 3661.5 s at 25 fps splits into 3661 and 12.5 frames, which rounds to the even 12 and reads
    // 01:01:01:12.
    double whole = std::floor(seconds);
    // Half to even, as the frame field has always rounded; a fraction that
    // rounds to a full second is the next second's frame 0.
    double frames = std::nearbyint((seconds - whole) * fps);
    // The ceiling is the number of frame labels in one second: 25 at 25 fps, 30 at 29.97. The
    // small subtraction keeps a rate a hair above 25 from counting as 26. At 25 fps, 1.99 s gives
    // 24.75 frames, rounded to 25, so it carries and reads 00:00:02:00.
    if (frames >= std::ceil(fps - 1e-9)) {
        whole += 1;
        frames = 0;
    }
    const auto total = static_cast<unsigned long long>(whole);
    // Large enough for the worst case: four numbers of up to 20 digits, three colons and the
    // terminator need 84 bytes.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%02llu:%02llu:%02llu:%02llu", total / 3600, (total / 60) % 60, total % 60,
                  static_cast<unsigned long long>(frames));
    return QString::fromLatin1(buffer);
}

QString ProjectEditManager::timeStringWithSeconds(double seconds) const
{
    return timeStringWithSeconds(seconds, fps());
}

QString ProjectEditManager::timeIntervalToString(double seconds, const QString&) const
{
    return timeStringWithSeconds(seconds);
}

// ---- Menus ---------------------------------------------------------------------------------------------

unsigned ProjectEditManager::actionCodeOfItem(const QVariantMap& item)
{
    bool ok = false;
    // A missing key or a value that is not a number leaves ok false and becomes 0, the "none" code
    // of both the clip and the track actions.
    const unsigned code = item.value(kItemActionCodeKey).toUInt(&ok);
    return ok ? code : 0;
}

std::optional<std::vector<QVariantList>> ProjectEditManager::sourceViewMenuGroups(
    const std::shared_ptr<VESource>& source) const
{
    if (!source)
        return std::nullopt;
    const int32_t kind = source->sourceType();
    const bool media = kind == VESourceTypeVideo || kind == VESourceTypeAudio || kind == VESourceTypeImage;
    // Only kinds backed by a media file are checked on disk. The answer is nullopt rather than an
    // empty list, which tells the caller to show no menu at all.
    if (media && !QFileInfo::exists(source->filePath()))
        return std::nullopt;

    // The size of the shared selection, not of anything tied to the clicked clip, decides the
    // layout: two or more gives the short menu, exactly one adds Split and Edit Clip, none leaves
    // those out.
    const size_t n = VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources().size();
    const bool canRipple = canRippleDeleteWithSource(source, nullptr);
    // The title names what a click would do, but both titles carry the same code, so whoever acts
    // on it must read the clip's link state itself. The same holds for Show Clip and Hide Clip.
    const QVariant link = menuItem(source->isLink() ? "Remove Link" : "Add Link", ClipActionLink, n >= 2);
    const QVariant visibility = menuItem(source->hidden() ? "Show Clip" : "Hide Clip", ClipActionHideOrShowClip);
    const QVariant deleteClip = menuItem("Delete Clip", ClipActionDeleteClip);
    const QVariant rippleDelete = menuItem("Ripple Delete", ClipActionRippleDelete, canRipple);

    std::vector<QVariantList> groups;
    // The range tests here and below rely on the numeric order of the source kinds. For a kind
    // outside it, ripple delete is left out when impossible, while the full menu keeps it dimmed.
    if (kind < VESourceTypeVideo || kind > VESourceTypeFilter) {
        QVariantList only{deleteClip};
        if (canRipple)
            only << rippleDelete;
        groups.push_back(only);
        return groups;
    }
    if (n >= 2) {
        groups.push_back({menuItem("Copy", ClipActionCopy), menuItem("Cut", ClipActionCut)});
        groups.push_back({link, visibility});
        groups.push_back({deleteClip});
        return groups;
    }

    if (n == 1) {
        const auto current = project();
        const double t = current ? current->currentTime() : 0;
        const auto own = source->project();
        // The clip's own project supplies the frame rate, with the current project as fallback. A
        // rate of 0 makes the margin 0 instead of dividing by it.
        const double rate = own ? own->fps() : fps();
        const double frame = rate > 0 ? 1 / rate : 0;
        // The playhead must lie more than one frame inside both ends, so neither half becomes a
        // sliver. For a clip from 2 s to 5 s at 25 fps, Split is enabled strictly between 2.04 s
        // and 4.96 s.
        const bool inside = source->startTime() + frame < t && t < source->endTime() - frame;
        groups.push_back({menuItem("Split", ClipActionSplit, inside)});
        if (kind >= VESourceTypeVideo && kind <= VESourceTypeText)
            groups.push_back({menuItem("Edit Clip", ClipActionEditClip, !isInspectoscopeOpen())});
    }
    groups.push_back({menuItem("Copy", ClipActionCopy), menuItem("Cut", ClipActionCut), deleteClip, rippleDelete});

    QVariantList marks;
    const bool canMark = editModelType() != 2;
    if (kind == VESourceTypeVideo) {
        const auto video = std::dynamic_pointer_cast<VEVideoSource>(source);
        // Separation needs an audio stream that has not been split off already and a file that is
        // not mkv. The suffix is lowered first, so MKV is refused as well.
        const bool separable = source->info() && source->info()->isContainAudio() && !(video && video->isSeparateAudio())
            && QFileInfo(source->filePath()).suffix().toLower() != QLatin1String("mkv");
        marks << menuItem("Mark In & Out", ClipActionMarkInOut, canMark)
              << menuItem("Separate Video and Audio", ClipActionSeparateVideoAndAudio, separable);
    } else if (kind == VESourceTypeAudio) {
        marks << menuItem("Mark In & Out", ClipActionMarkInOut, canMark);
    }
    // The stream operator appends to marks itself. For kinds without mark items the group still
    // holds link and visibility, so it is never empty.
    groups.push_back(marks << link << visibility);

    // Unlike the dimmed items above, the remove items appear only when there is something to
    // remove. A parameter object may exist with type 0, which counts as nothing set, so testing
    // the pointer alone would not do.
    if (source->isClipSource()) {
        QVariantList effects;
        if (source->animation() && source->animation()->animationType() != 0)
            effects << menuItem("Remove Animation", ClipActionRemoveAnimation);
        if (const auto transitions = source->transitionParameter()) {
            const auto head = transitions->headTransition();
            const auto tail = transitions->tailTransition();
            // One item covers both ends: a transition at either the head or the tail is enough to
            // offer it.
            if ((head && head->transitionType() != 0) || (tail && tail->transitionType() != 0))
                effects << menuItem("Remove Transition", ClipActionRemoveTransition);
        }
        if (const auto render = source->renderParameter()) {
            const auto& filters = render->filters();
            if (!filters.empty() && filters.front() && filters.front()->filterType() != 0)
                effects << menuItem("Remove Effects", ClipActionRemoveEffects);
        }
        addGroup(groups, effects);
    }
    // Tested outside the block above, so clips that are not clip sources can offer it too.
    if (source->keyFramesParameter() && !source->keyFramesParameter()->keyframePoints().empty())
        groups.push_back({menuItem("Delete Key Frame", ClipActionDeleteKeyFrame)});
    if (kind == VESourceTypeVideo || kind == VESourceTypeAudio
        || (kind == VESourceTypeImage && source->subType() == VESourceSubTypeImage))
        groups.push_back({menuItem("Clip Info", ClipActionClipInfo)});
    return groups;
}

std::vector<QVariantList> ProjectEditManager::trackCellMenuGroups(const std::shared_ptr<VETrackItem>& trackItem,
                                                                  bool isTrackView,
                                                                  const SourceList& pasteSources) const
{
    std::vector<QVariantList> groups;
    if (!trackItem)
        return groups;
    const auto current = project();
    if (isTrackView) {
        // A clip may be pasted onto a row of the kind of track it was taken from.
        const bool pasteEnabled = current && std::any_of(pasteSources.begin(), pasteSources.end(), [&](const auto& s) {
                                      // The clip's stored track index is looked up in the project
                                      // as it is now, so a clip whose track index no longer exists
                                      // does not count. One matching clip is enough to enable
                                      // Paste.
                                      const auto home = s ? trackAt(*current, s->trackIndex()) : nullptr;
                                      return home && home->trackType() == trackItem->trackType();
                                  });
        groups.push_back({menuItem("Paste", TrackActionPaste, pasteEnabled)});
    }
    // The limit asked about is that of the clicked track's kind, so a full set of video tracks
    // does not dim these items on an audio track.
    const bool canAdd = isCanAddTrack(trackItem->trackType());
    groups.push_back({menuItem("Add Above The Current Track", TrackActionAddAbove, canAdd),
                      menuItem("Add Below The Current Track", TrackActionAddBelow, canAdd)});
    groups.push_back({menuItem("Move Up", TrackActionMoveUp, isCanMoveUp(trackItem)),
                      menuItem("Move Down", TrackActionMoveDown, isCanMoveDown(trackItem))});
    groups.push_back({menuItem("Delete Track", TrackActionDeleteTrack, isCanDelete(trackItem)),
                      menuItem("Delete Empty Track", TrackActionDeleteEmptyTrack, isCanDeleteEmptyTrack(trackItem))});
    return groups;
}

std::vector<QVariantList> ProjectEditManager::trackMenuGroups() const
{
    return {{menuItem("Add Video Track", TrackActionAddVideoTrack, isCanAddTrack(VETrackTypeVideo)),
             menuItem("Add Audio Track", TrackActionAddAudioTrack, isCanAddTrack(VETrackTypeAudio))}};
}

std::unique_ptr<CustomMenu> ProjectEditManager::showSourceViewMenuWithSource(const std::shared_ptr<VESource>& source,
                                                                            QMouseEvent* event, QWidget* contentView,
                                                                            const SourceMenuCompletion& completed)
{
    const auto groups = sourceViewMenuGroups(source);
    if (!groups)
        return nullptr;
    auto menu = filledMenu(*groups);
    // The event is only handed back; it is not kept past the press that showed the menu.
    menu->setClickHandle([source, completed](CustomMenu*, const std::optional<QVariantMap>& item) {
        // The handler holds its own copies of the clip pointer and the callback, so both outlive
        // this call, and it reaches the service through the singleton instead of capturing this.
        projectEditManager().sourceViewRightMouseDown(item, source, nullptr, completed);
    });
    menu->popUpWithEvent(event, contentView);
    // The caller owns the menu and has to keep the pointer while the menu is in use; dropping it
    // destroys the menu.
    return menu;
}

void ProjectEditManager::sourceViewRightMouseDown(const std::optional<QVariantMap>& item,
                                                  const std::shared_ptr<VESource>& source, QEvent* event,
                                                  const SourceMenuCompletion& completed) const
{
    // Success is true even when the menu closed without a choice, so callers must look at the code
    // to tell the two apart.
    if (completed)
        completed(true, source, item ? actionCodeOfItem(*item) : ClipActionNone, event);
}

std::unique_ptr<CustomMenu> ProjectEditManager::showTrackCellMenuWithTrackItem(
    const std::shared_ptr<VETrackItem>& trackItem, QMouseEvent* event, bool isTrackView,
    const SourceList& pasteSources, QWidget* contentView, const TrackMenuCompletion& completed)
{
    if (!trackItem)
        return nullptr;
    auto menu = filledMenu(trackCellMenuGroups(trackItem, isTrackView, pasteSources));
    menu->setClickHandle([trackItem, completed](CustomMenu*, const std::optional<QVariantMap>& item) {
        projectEditManager().trackHandleWithType(item, trackItem, nullptr, completed);
    });
    menu->popUpWithEvent(event, contentView);
    return menu;
}

std::unique_ptr<CustomMenu> ProjectEditManager::showTrackMenuWithTrackItem(const std::shared_ptr<VETrackItem>&,
                                                                          QWidget* sender, QWidget* contentView,
                                                                          const TrackMenuCompletion& completed)
{
    if (!sender)
        return nullptr;
    auto menu = filledMenu(trackMenuGroups());
    menu->setClickHandle([completed](CustomMenu*, const std::optional<QVariantMap>& item) {
        projectEditManager().trackHandleWithType(item, nullptr, nullptr, completed);
    });
    // mapTo needs an ancestor of the button, so a given contentView has to be in the same window
    // as the sender.
    QWidget* window = (contentView ? contentView : sender)->window();
    // The button's bottom-right corner, y up in the window, as the kit's menu takes it.
    const QPoint corner = sender->mapTo(window, QPoint(sender->width(), sender->height()));
    // Qt counts y downward, hence the subtraction: in a window 800 high, a bottom edge at 60
    // becomes 740. The empty rectangle serves as a plain anchor point.
    menu->showWithRect(QRectF(corner.x(), window->height() - corner.y(), 0, 0), sender);
    return menu;
}

void ProjectEditManager::trackHandleWithType(const std::optional<QVariantMap>& item,
                                             const std::shared_ptr<VETrackItem>& trackItem, QEvent* event,
                                             const TrackMenuCompletion& completed) const
{
    const unsigned code = item ? actionCodeOfItem(*item) : TrackActionNone;
    // Here a closed menu ends in silence: the completion is not called, unlike the clip menu's, so
    // a caller must not wait for it to clean up.
    if (code == TrackActionNone)
        return;
    // The track codes are the engine's: it builds the record and checks the
    // move, delete and add against the track list of the moment.
    engine().trackHandleWithType(int(code), trackItem, event,
                                 [&completed](bool ok, const std::shared_ptr<VETrackItem>& record, int action, QEvent* e) {
                                     // The callback is captured by reference, which is valid only
                                     // because the engine answers before its call returns. Were
                                     // the answer ever deferred, it would have to be captured by
                                     // value.
                                     if (completed)
                                         completed(ok, record, unsigned(action), e);
                                 });
}
