#pragma once
// The timeline's clip operations: adding media, text, stickers, filters,
// masks and animations, deleting (also the gap of a ripple), splitting,
// moving and trimming clips, the clipboard, and a video's sound separated
// into a clip of its own. Each goes through the edit service with its undo
// step, and the panes are told what changed.

#include "editor/EditContext.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class VEFilterSource;
class VETrackItem;
class VETrackTransition;
struct AnimationDragModel;
struct FilterDragModel;
struct MaskFilterDragModel;
struct StickerDragModel;
struct TextDragModel;

class EditTimelineController : public QObject {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;

    explicit EditTimelineController(const EditContext& context) : context_(context) {}

    // The clip's role is its engine sub type: VESourceSubTypeVideo, ...Image, ...Gif or ...Music.
    void addSourceFilePath(const QString& filePath, int subType, const std::shared_ptr<VETrackItem>& track,
                           double startTime);
    void addSoundWithPath(const QString& filePath, const QString& fileName, const std::shared_ptr<VETrackItem>& track,
                          double startTime);
    void addMosicSource();
    void addTextSource(const TextDragModel& model, const std::shared_ptr<VETrackItem>& track, double startTime);
    void addStickerSource(const StickerDragModel& model, const std::shared_ptr<VETrackItem>& track, double startTime);
    void addAnimation(const AnimationDragModel& model, const std::shared_ptr<VESource>& source);
    // A filter (or mask, `mask`) on the clip, or a filter clip when there is none.
    void addFilterSource(const FilterDragModel& model, const std::shared_ptr<VESource>& source,
                         const std::shared_ptr<VETrackItem>& track, double startTime);
    void addMaskSource(const MaskFilterDragModel& model, const std::shared_ptr<VESource>& source,
                       const std::shared_ptr<VETrackItem>& track, double startTime);
    void addSources(const SourceList& sources, bool isUndoRedo);
    void updateAddSources(const SourceList& sources);
    // By value: the editor's selection, handed in by most callers, is replaced
    // while the clips go (the editor selects what is left), and the delete and
    // what it tells the views keep to the clips it took.
    void deleteSources(SourceList sources, bool isUndoRedo);
    void deleteRippleSource(const std::shared_ptr<VESource>& gap, bool isUndoRedo);
    void rippleDeleteWithSource(const std::shared_ptr<VESource>& source);
    void cutSource(const std::shared_ptr<VESource>& source, double time);
    void sourceMove(const std::shared_ptr<VESource>& source, const SourceList& multiSources, double startTime,
                    int64_t toTrackIndex, bool isUndoRedo);
    void sourceTrim(const std::shared_ptr<VESource>& source, double startTime, double trimTime, double duration,
                    bool isUndoRedo);
    void changeTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t type,
                               int64_t locationType);

    // The clipboard and sound separation.
    void shortcutsShear();
    void shortcutsCopy();
    void shortcutsPaste(const SourceList& sources, double startTime, int64_t trackIndex);
    void separateVideoSource(const std::shared_ptr<VESource>& source);

    const SourceList& pasteSources() const { return pasteSources_; }

    // What the clip and track-row menus choose (`pasteTime`: where the track-row menu's Paste lays
    // the clips, the time under the pointer).
    void sourceViewMenuWithSource(const std::shared_ptr<VESource>& source, int action);
    void trackViewMenuWithTrackItem(const std::shared_ptr<VETrackItem>& track, const SourceList& sources, int action,
                                    double pasteTime);
    // Shows a clip operation's change set ("addSources", "changeSources", "removeSources") in the panes.
    void changeSourceState(const std::shared_ptr<VESource>& source, const std::optional<QVariantMap>& changes,
                           bool isRefreshPreview);
    void removeSourceEffects(const std::shared_ptr<VESource>& source);
    void removeAllKeyframeWithSource(const std::shared_ptr<VESource>& source);
    // The add's failure, said over the window.
    void showToast(const QString& text);
    // Ends when the separation's run ends (the clip added or not).
    std::function<void(bool added)> separationFinished;

private:
    EditViewController& editor() const { return context_.editor(); }
    // Clip Info shows the info page, Edit Clip the page of the current clip's kind.
    void showInspectorPageLater(bool info);
    void addCompletion(bool success, const SourceList& sources, const std::shared_ptr<VETrackItem>& track,
                       const QString& failureText);
    void refreshAfterDelete(const SourceList& deleted, const SourceList& passed);
    void placeFilter(const std::shared_ptr<VEFilterSource>& filter, const std::shared_ptr<VESource>& source,
                     const std::shared_ptr<VETrackItem>& track, double startTime, bool mask);
    void removeSourceTransitions(const std::shared_ptr<VESource>& source);
    void removeSourceAnimation(const std::shared_ptr<VESource>& source);
    void changeSourcesVisible(const std::shared_ptr<VESource>& clicked);

    EditContext context_;
    SourceList pasteSources_;
};
