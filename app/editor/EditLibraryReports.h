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

    // Selections show their first item on the viewer's own project; an empty one leaves the preview.
    void librarySourceListViewDidselectTexts(LibrarySourceListView*, const QList<ResourceDragModel>& items) override;
    void librarySourceListViewDidselectSounds(LibrarySourceListView*,
                                              const QList<std::shared_ptr<SoundModel>>& items) override;
    void librarySourceListViewDidSelectStockFiles(LibrarySourceListView*, const QStringList& paths) override;
    void effectListViewDidSelectFilters(EffectListView*, const QVariantList& items) override;
    void effectListViewDidSelectTransitions(EffectListView*, const QVariantList& items) override;
    void effectListViewDidSelectMaskFilters(EffectListView*, const QVariantList& items) override;
    // A double click plays the item, shown first unless a library item is shown already.
    void librarySourceListViewDidTextDoubleClicked(LibrarySourceListView*, const ResourceDragModel& item) override;
    void librarySourceListViewDidDoubleClickedSound(LibrarySourceListView*,
                                                    const std::shared_ptr<SoundModel>& item) override;
    void librarySourceListViewDidDoubleClickStockFile(LibrarySourceListView*, const QString& path) override;
    void effectListViewDidDoubleClicked(EffectListView*, const QVariantMap& item) override;
    void effectListViewDidTransitionDoubleClicked(EffectListView*, const QVariantMap& item) override;
    void effectListViewDidMaskItemDoubleClicked(EffectListView*, const QVariantMap& item) override;
    // Downloaded stock items removed after a question: their files, and the clips made from the
    // project's copies of them (no undo step; the copies stay).
    void librarySourceListViewDidDeleteStockItems(LibrarySourceListView*, const QList<ThirdSourceModel::Ptr>& items,
                                                  bool all) override;
    // The question before a stock deletion (1: clips use the items, 2: none do); true deletes.
    // By default a sheet on the editor window.
    std::function<bool(int message)> deleteQuestion;
    // The project copy of a downloaded stock item: its class's folder, "texture", and the last
    // component of its download name only, so a name cannot reach outside the project folder.
    static QString projectCopyPath(const QString& projectFolder, const ThirdSourceModel& item);

private:
    // Shows one trial clip (or two for a transition) on the viewer; none leaves the preview.
    void preview(const std::vector<std::shared_ptr<VESource>>& clips, int32_t transitionType = 0);
    void leavePreview();
    void playShown();
    // Adds the item at the playhead, the track left to the edit service.
    void addAtPlayhead(const ResourceDragModel& item);
    EditViewController* editor_;
    // What the viewer shows in library-item mode, to play on a double click.
    std::vector<std::shared_ptr<VESource>> shown_;
    int32_t shownTransition_ = 0;
};
