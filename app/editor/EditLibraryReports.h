#pragma once
// The editor's answers to the Resources and Effects browsers: whether an
// item's add button may show, and what an added, selected or double-clicked
// item does. Adds land at the playhead on a track the edit service chooses;
// a selected item is shown on the viewer's own project until the selection
// empties.

#include "resources/EffectListView.h"
#include "resources/LibrarySourceListView.h"

class EditViewController;
class VESource;

class EditLibraryReports : public LibrarySourceListViewDelegate, public EffectListViewDelegate {
public:
    explicit EditLibraryReports(EditViewController* editor) : editor_(editor) {}

    // Whether an item `seconds` long fits at the playhead on a track of the kind (1 video, 2 audio),
    // or a track of that kind may still be added.
    static bool canAddItemOfTrackKind(int64_t trackType, double playhead, double seconds = 4.0);
    // Whether an animation may go onto the clip: a plain text or a clip of the image kind that is
    // not a still picture.
    static bool takesAnimation(const VESource* clip);

    std::optional<bool> librarySourceListViewShouldShowTextAddBtn(LibrarySourceListView*) override;
    std::optional<bool> librarySourceListViewShouldShowSoundAddBtn(LibrarySourceListView*) override;
    std::optional<bool> librarySourceListViewShouldShowStickerAddBtn(LibrarySourceListView*) override;
    std::optional<bool> librarySourceListViewShouldShowStockAddBtn(LibrarySourceListView*) override;
    void librarySourceListViewDidAddText(LibrarySourceListView*, const ResourceDragModel& item) override;
    void librarySourceListViewDidAddSound(LibrarySourceListView*, const ResourceDragModel& item) override;
    void librarySourceListViewDidAddSticker(LibrarySourceListView*, const ResourceDragModel& item) override;
    void librarySourceListViewDidAddFile(LibrarySourceListView*, const ResourceDragModel& item) override;

    std::optional<bool> effectListViewCanAddFilter(EffectListView*) override;
    std::optional<bool> effectListViewCanAddTransition(EffectListView*) override { return false; }
    std::optional<bool> effectListViewCanAddDynamic(EffectListView*) override;
    std::optional<bool> effectListViewShouldShowMaskItemAddedBtn(EffectListView*) override;
    void effectListViewDidAddedMaskFilter(EffectListView*, const ResourceDragModel& item) override;

private:
    // Adds the item at the playhead, the track left to the edit service.
    void addAtPlayhead(const ResourceDragModel& item);
    EditViewController* editor_;
};
