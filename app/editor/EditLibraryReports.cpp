#include "editor/EditLibraryReports.h"

#include "editor/EditViewController.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "editing/ProjectEditManager.h"
#include "media/DragModel.h"
#include "shell/TLTrackEventManager.h"

namespace {

void trackTool(const char* tool)
{
    TLTrackEventManager::manager().trackOnceEvent(
        QStringLiteral("Features"), QVariantMap{{QStringLiteral("M_Tools"), QString::fromLatin1(tool)}});
}

} // namespace

bool EditLibraryReports::canAddItemOfTrackKind(int64_t trackType, double playhead, double seconds)
{
    return ProjectEditManager::needAddTrack(trackType, playhead, seconds) != nullptr ||
        ProjectEditManager::isCanAddTrack(trackType);
}

bool EditLibraryReports::takesAnimation(const VESource* clip)
{
    if (!clip)
        return false;
    const int64_t kind = clip->sourceType();
    if (kind == VESourceTypeText)
        return clip->subType() != 7;
    return kind == VESourceTypeImage && clip->subType() != 1;
}

std::optional<bool> EditLibraryReports::librarySourceListViewShouldShowTextAddBtn(LibrarySourceListView*)
{
    return canAddItemOfTrackKind(VETrackTypeVideo, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::librarySourceListViewShouldShowSoundAddBtn(LibrarySourceListView*)
{
    return canAddItemOfTrackKind(VETrackTypeAudio, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::librarySourceListViewShouldShowStickerAddBtn(LibrarySourceListView*)
{
    return canAddItemOfTrackKind(VETrackTypeVideo, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::librarySourceListViewShouldShowStockAddBtn(LibrarySourceListView*)
{
    return canAddItemOfTrackKind(VETrackTypeVideo, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::effectListViewCanAddFilter(EffectListView*)
{
    return canAddItemOfTrackKind(VETrackTypeVideo, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::effectListViewShouldShowMaskItemAddedBtn(EffectListView*)
{
    return canAddItemOfTrackKind(VETrackTypeVideo, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::effectListViewCanAddDynamic(EffectListView*)
{
    return takesAnimation(editor_->currentSource().get());
}

void EditLibraryReports::addAtPlayhead(const ResourceDragModel& item)
{
    if (item.model())
        editor_->sourceViewDragObjectHandle({}, nullptr, *item.model(), editor_->currentTime(), nullptr);
}

void EditLibraryReports::librarySourceListViewDidAddText(LibrarySourceListView*, const ResourceDragModel& item)
{
    addAtPlayhead(item);
}

void EditLibraryReports::librarySourceListViewDidAddSound(LibrarySourceListView*, const ResourceDragModel& item)
{
    trackTool("Sound");
    addAtPlayhead(item);
}

void EditLibraryReports::librarySourceListViewDidAddSticker(LibrarySourceListView*, const ResourceDragModel& item)
{
    trackTool("Sticker");
    addAtPlayhead(item);
}

void EditLibraryReports::librarySourceListViewDidAddFile(LibrarySourceListView*, const ResourceDragModel& item)
{
    addAtPlayhead(item);
}

void EditLibraryReports::effectListViewDidAddedMaskFilter(EffectListView*, const ResourceDragModel& item)
{
    // A mask from the list's button is a mask clip of its own, never a mask on the current clip.
    addAtPlayhead(item);
}
