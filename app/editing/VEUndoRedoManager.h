#pragma once
// The editor's one undo and redo history, shared by the editor and the
// projects window.
//
// The history is a stack of groups of steps. Every step registered while one
// pass of the event loop handles a user event joins one group, which one
// Undo reverses as a whole, the later step first; the group closes when the
// loop is about to wait for the next event (or when Undo or Redo runs). At
// most 30 groups are kept, the oldest dropped first. A step registered while
// a group is being undone goes to the redo side and one registered while
// redoing back to the undo side, so a step that registers its opposite can be
// undone and redone any number of times; a registration outside both empties
// the redo side.
//
// The forward methods below are called after their edit is made and only
// register the inverse; the inverse (`back...`) methods register their
// opposite, restore what they can, post "kUndoRedoManagerNotification" with a
// `VEUndoRedoModel` for the editor to redraw from, then the status
// notification. An inverse whose clip, track or project is gone restores
// nothing. Main thread only.
#include "editing/VEUndoRedoModel.h"
#include "projects/ProjectInfo_ZipModel.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class SourceChangeModel;
class VEProject;
class VESource;
class VESourceGroup;
class VEAnimation;
class VEFilterSource;
class VEKeyFramesPoint;
class VETransition;
class VETransitionParameter;
class VETrackTransition;
class VETrackItem;
struct TLMediaSource;
class TLFolder;
struct TrackMark;

class VEUndoRedoManager {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    using GroupList = std::vector<std::shared_ptr<VESourceGroup>>;
    using ChangeRecords = std::vector<std::shared_ptr<SourceChangeModel>>;
    using MediaList = std::vector<std::shared_ptr<TLMediaSource>>;
    using MarkList = std::vector<std::shared_ptr<TrackMark>>;
    using FilterList = std::vector<std::shared_ptr<VEFilterSource>>;
    using KeyframeList = std::vector<std::shared_ptr<VEKeyFramesPoint>>;
    using Action = std::function<void()>;
    // Where clips lay before a step took them out: the transition pairs of
    // the clips and their neighbours (the engine clears the halves a removed
    // clip shared) and each text, sticker or sound clip's layer position. A
    // clip that comes back takes its place again.
    struct KeptPlaces {
        std::vector<std::pair<std::shared_ptr<VESource>, std::shared_ptr<VETransitionParameter>>> transitions;
        std::vector<std::pair<std::shared_ptr<VESource>, size_t>> layers;
    };
    // Installs the group boundary: called once with the function that closes
    // the open group, to be run whenever a pass of the event loop ends. The
    // default runs it when the main thread's event dispatcher is about to block.
    using GroupBoundary = std::function<void(std::function<void()> closeGroup)>;

    static constexpr int kLevelsOfUndo = 30;
    static inline const QString kStatusChangeNotification = QStringLiteral("kUndoRedoManagerStatusChangeNotification");
    static inline const QString kUndoRedoNotification = QStringLiteral("kUndoRedoManagerNotification");

    static VEUndoRedoManager& shareInstance();

    // ---- The history --------------------------------------------------------------------

    bool canUndo() const;
    bool canRedo() const;
    bool isUndoing() const { return m_replay == Replay::Undoing; }
    bool isRedoing() const { return m_replay == Replay::Redoing; }
    // Undoable groups, the open one included.
    int undoCount() const;
    void undo();
    void redo();
    // Posts the status notification.
    void updateStatus();
    // Forgets every group; posts nothing.
    void clearActions();
    // Files one step in the history (see the top of this file).
    void registerUndo(Action action);
    void setGroupBoundary(GroupBoundary boundary);
    // Closes the open group, as the end of an event-loop pass does.
    void closeGroup();

    // ---- Project steps ------------------------------------------------------------------

    void changeProjectVolume(const std::shared_ptr<VEProject>& project, float volume);
    void backChangeProjectVolume(const std::shared_ptr<VEProject>& project, float volume);
    void addMediaSource(const MediaList& items, const std::shared_ptr<VEProject>& project);
    void deleteMediaSources(const MediaList& items, const std::shared_ptr<VEProject>& project);
    void backRemoveMediaSource(const MediaList& items, const std::shared_ptr<VEProject>& project);
    void backAddMediaSource(const MediaList& items, const std::shared_ptr<VEProject>& project);
    void renameMediaSource(const std::shared_ptr<TLMediaSource>& item, const QString& newName, const QString& oldName);
    void backRenamemediaSource(const std::shared_ptr<TLMediaSource>& item, const QString& newName,
                               const QString& oldName);
    void renameProjectModel(const ProjectInfoRecord& record, const QString& newName, const QString& oldName);
    void backRenameProjectModel(const ProjectInfoRecord& record, const QString& newName, const QString& oldName);
    void removeEmptyTrack(const TrackList& tracks);
    void backRemoveEmptyTrack(const TrackList& tracks);
    void changeSourceLink(const GroupList& groups, const GroupList& changedGroups);
    void backChangeSourceLink(const GroupList& groups, const GroupList& changedGroups);
    void addSourceLinkGroup(const std::shared_ptr<VESourceGroup>& group);
    void deleteSourceLinkGroup(const std::shared_ptr<VESourceGroup>& group);
    void backAddSourceLinkGroup(const std::shared_ptr<VESourceGroup>& group);
    void backDeleteSourceLinkGroup(const std::shared_ptr<VESourceGroup>& group);
    // Timeline markers added or removed; undoing takes them out of the
    // project's markers or puts them back (the same objects).
    void addTrackMarks(const MarkList& marks, const std::shared_ptr<VEProject>& project);
    void removeTrackMarks(const MarkList& marks, const std::shared_ptr<VEProject>& project);
    void backAddTrackMarks(const MarkList& marks, const std::shared_ptr<VEProject>& project);
    void backRemoveTrackMarks(const MarkList& marks, const std::shared_ptr<VEProject>& project);
    // A media folder removed with the media items it held.
    void deleteTLFolder(const std::shared_ptr<TLFolder>& folder, const MediaList& items,
                        const std::shared_ptr<VEProject>& project);
    // Puts the folder back under its parent (or at the top level) and the
    // items not in the media list at its end, and saves the list.
    void backDeleteTLFolder(const std::shared_ptr<TLFolder>& folder, const MediaList& items,
                            const std::shared_ptr<VEProject>& project);
    // Removes the folder and the items again; the list file is written at
    // the next save of the editor state.
    void backAddTLFolder(const std::shared_ptr<TLFolder>& folder, const MediaList& items,
                         const std::shared_ptr<VEProject>& project);

    // ---- Clip placement steps -----------------------------------------------------------

    void addSources(const SourceList& sources, const QVariantMap& parameter);
    void deleteSources(const SourceList& sources);
    void backDeleteSources(const SourceList& sources, const QVariantMap& parameter);
    void backAddSources(const SourceList& sources, const QVariantMap& parameter,
                        const KeptPlaces& transitions = {});
    void addSourceAtTrackHead(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem,
                              const QVariantMap& parameter);
    void backAddSourceAtTrackHead(const std::shared_ptr<VESource>& source,
                                  const std::shared_ptr<VETrackItem>& trackItem, const QVariantMap& parameter);
    void backDeleteSourceAtTrackHead(const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VETrackItem>& trackItem, const QVariantMap& parameter);
    void addSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem);
    void backAddSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem);
    void backRemoveSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem);
    void moveSource(const std::shared_ptr<VESource>& source, const SourceList& multiSources, double startTime,
                    int64_t trackIndex, int64_t toTrackIndex, const QVariantMap& parameter);
    void backMoveSource(const std::shared_ptr<VESource>& source, const SourceList& multiSources, double startTime,
                        int64_t trackIndex, int64_t toTrackIndex, const QVariantMap& parameter);
    void trimSource(const std::shared_ptr<VESource>& source, double startTime, double trimTime, double duration,
                    const QVariantMap& parameter);
    void backTrimSource(const std::shared_ptr<VESource>& source, double startTime, double trimTime, double duration,
                        const QVariantMap& parameter);
    void changeSourceInOut(const std::shared_ptr<VESource>& source, double trimTime, double duration,
                           const QVariantMap& parameter);
    void backChangeSourceInOut(const std::shared_ptr<VESource>& source, double trimTime, double duration,
                               const QVariantMap& parameter);
    void cutSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VESource>& otherSource,
                   double cutTime);
    void backCutSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VESource>& otherSource,
                       double cutTime);
    // `hidden` holds each clip's own `hidden` value from before the change,
    // in list order, so undo gives a mixed selection back mixed.
    void changeSourcesVisible(const SourceList& sources, const std::vector<bool>& hidden);
    void backChangeSourcesVisible(const SourceList& sources, const std::vector<bool>& hidden);
    void separateVideoSource(const std::shared_ptr<VESource>& videoSource,
                             const std::shared_ptr<VESource>& audioSource, int64_t trackIndex, bool isAddTrack);
    void backSeparateVideoSource(const std::shared_ptr<VESource>& videoSource,
                                 const std::shared_ptr<VESource>& audioSource, int64_t trackIndex, bool isAddTrack);
    void rippleDeleteWithSource(const std::shared_ptr<VESource>& source, const ChangeRecords& changeSources,
                                const KeptPlaces& transitions = {});
    void backRippleDeleteWithSource(const std::shared_ptr<VESource>& source, const ChangeRecords& changeSources,
                                    const KeptPlaces& transitions = {});
    void deleteRippleSource(const std::shared_ptr<VESource>& source, const ChangeRecords& changeSources);
    void backDeleteRippleSource(const std::shared_ptr<VESource>& source, const ChangeRecords& changeSources);

    // ---- Clip look and sound steps ------------------------------------------------------

    // `isContainKeyframe`: the old values belong in a transform keyframe at
    // the clip time (true), or a keyframe there is to go (false).
    void changeSourceTransiform(const std::shared_ptr<VESource>& source, double time, const QPointF& scaleSize,
                                const QPointF& position, double rotation, bool isContainKeyframe);
    void backChangeSourceTransiform(const std::shared_ptr<VESource>& source, double time, const QPointF& scaleSize,
                                    const QPointF& position, double rotation, bool isContainKeyframe);
    void addTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t transitionType);
    void backAddTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t transitionType);
    void removeTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t transitionType);
    void backRemoveTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t transitionType);
    // The clip's two transitions as copies, with their types, before they were removed.
    void removeSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETransition>& headTransition,
                      int32_t headTransitionType, const std::shared_ptr<VETransition>& tailTransition,
                      int32_t tailTransitionType);
    void backRemoveSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETransition>& headTransition,
                          int32_t headTransitionType, const std::shared_ptr<VETransition>& tailTransition,
                          int32_t tailTransitionType);
    void backAddSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETransition>& headTransition,
                       int32_t headTransitionType, const std::shared_ptr<VETransition>& tailTransition,
                       int32_t tailTransitionType);
    void changeTrackTransitionDuration(const std::shared_ptr<VETrackTransition>& transition, double duration);
    void backChangeTrackTransitionDuration(const std::shared_ptr<VETrackTransition>& transition, double duration);
    // One end of a clip's transitions (its head or its tail) with a kind and a length.
    struct TransitionHalf {
        std::shared_ptr<VESource> source;
        bool isHead = false;
        int32_t transitionType = 0;
        double duration = 0;
    };
    using HalfList = std::vector<TransitionHalf>;
    // Shared halves an edit of this pass left without their partner were
    // cleared (given here as they were): the step joins that edit's open group
    // and files nothing when none is open. Its inverse puts the halves back
    // after the group's other steps have run (an undone trim clears its
    // neighbours' halves) and saves the project.
    void clearTransitionHalves(const HalfList& before);
    void backClearTransitionHalves(const HalfList& halves);
    void addFilter(const std::shared_ptr<VESource>& source, const FilterList& filters);
    void removeFilter(const std::shared_ptr<VESource>& source, const FilterList& filters);
    void backAddFilter(const std::shared_ptr<VESource>& source, const FilterList& filters);
    void backRemoveFilter(const std::shared_ptr<VESource>& source, const FilterList& filters);
    // `filter` holds the strength from before the change.
    void changeFilterIntensity(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEFilterSource>& filter);
    void backChangeFilterIntensity(const std::shared_ptr<VESource>& source,
                                   const std::shared_ptr<VEFilterSource>& filter);
    void replaceSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEFilterSource>& withFilter,
                       const std::shared_ptr<VEFilterSource>& originalFilter);
    void backReplaceSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEFilterSource>& withFilter,
                           const std::shared_ptr<VEFilterSource>& originalFilter);
    // `animation` is the clip's animation from before the change (a copy).
    void addAnimation(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEAnimation>& animation);
    void removeAnimation(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEAnimation>& animation);
    void changeAnimationDuration(const std::shared_ptr<VESource>& source,
                                 const std::shared_ptr<VEAnimation>& animation);
    void backAddAnimation(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEAnimation>& animation);
    void backRemoveAnimation(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEAnimation>& animation);
    void backChangeAnimationDuration(const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VEAnimation>& animation);
    void changeSpeed(const std::shared_ptr<VESource>& source, double speed, const QVariantMap& parameter);
    void backChangeSpeed(const std::shared_ptr<VESource>& source, double speed, const QVariantMap& parameter);
    void changeSourceVolume(const std::shared_ptr<VESource>& source, float volume);
    void backChangeSourceVolume(const std::shared_ptr<VESource>& source, float volume);
    void changeCropFilter(const std::shared_ptr<VESource>& source, double time, const QRectF& cropRect);
    void backChangeCropFilter(const std::shared_ptr<VESource>& source, double time, const QRectF& cropRect,
                              bool isContainKeyframe);
    void removeKeyframe(const std::shared_ptr<VESource>& source, const KeyframeList& keyframePoints);
    void backAddKeyframe(const std::shared_ptr<VESource>& source, const KeyframeList& keyframePoints);
    void backRemoveKeyframe(const std::shared_ptr<VESource>& source, const KeyframeList& keyframePoints);
    void addKeyframe(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEKeyFramesPoint>& keyframePoint,
                     int type);
    void removeKeyframe(const std::shared_ptr<VESource>& source,
                        const std::shared_ptr<VEKeyFramesPoint>& keyframePoint, int type);
    void backAddKeyframe(const std::shared_ptr<VESource>& source,
                         const std::shared_ptr<VEKeyFramesPoint>& keyframePoint, int type);
    void backRemoveKeyframe(const std::shared_ptr<VESource>& source,
                            const std::shared_ptr<VEKeyFramesPoint>& keyframePoint, int type);
    void removeSourceEffect(const std::shared_ptr<VESource>& source, const FilterList& filters,
                            const QVariantMap& animation);
    void backRemoveSourceEffect(const std::shared_ptr<VESource>& source, const FilterList& filters,
                                const QVariantMap& animation);
    void backAddSourceEffect(const std::shared_ptr<VESource>& source, const FilterList& filters,
                             const QVariantMap& animation);

    // ---- Typed clip values ----------------------------------------------------------------
    // `type` names the setting (value kinds 1 to 47); the step keeps the
    // value from before the change and every replay swaps it with the present one.

    void updateSource(const std::shared_ptr<VESource>& source, int64_t type, double oldFloatValue);
    void backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type, double oldFloatValue);
    void updateSource(const std::shared_ptr<VESource>& source, int64_t type, bool oldBoolValue);
    void backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type, bool oldBoolValue);
    void updateSource(const std::shared_ptr<VESource>& source, int64_t type, int32_t oldIntValue);
    void backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type, int32_t oldIntValue);
    void updateSource(const std::shared_ptr<VESource>& source, int64_t type, const QVariantMap& oldDict);
    void backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type, const QVariantMap& oldDict);
    void updateSource(const std::shared_ptr<VESource>& source, int64_t type, const QRectF& oldRect);
    void backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type, const QRectF& oldRect);
    void updateSource(const std::shared_ptr<VESource>& source, int64_t type, const QVariantList& oldValueArr);
    void backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type, const QVariantList& oldValueArr);
    void updateSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEKeyFramesPoint>& keyframe,
                      int64_t type, double oldFloatValue);
    void backUpdateSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEKeyFramesPoint>& keyframe,
                          int64_t type, double oldFloatValue);
    void updateSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEKeyFramesPoint>& keyframe,
                      int64_t type, const QRectF& oldRectValue);
    void backUpdateSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEKeyFramesPoint>& keyframe,
                          int64_t type, const QRectF& oldRectValue);
    void updateSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEKeyFramesPoint>& keyframe,
                      int64_t type, const QPointF& oldPointValue);
    void backUpdateSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEKeyFramesPoint>& keyframe,
                          int64_t type, const QPointF& oldPointValue);
    void updateTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int64_t type,
                               double oldFloatValue);
    void backUpdateTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int64_t type,
                                   double oldFloatValue);
    // The mask's old rectangle holds x, y, scale x and scale y.
    void changeMaskSourceTransform(const std::shared_ptr<VESource>& source, const QRectF& oldBaseFrame,
                                   const QPointF& sourceScale, const QRectF& oldMaskRect);
    void backChangeMaskSourceTransform(const std::shared_ptr<VESource>& source, const QRectF& oldBaseFrame,
                                       const QPointF& sourceScale, const QRectF& oldMaskRect);

    // ---- Track steps --------------------------------------------------------------------

    void addTracks(const TrackList& tracks);
    void backAddTracks(const TrackList& tracks);
    void deleteTracks(const TrackList& tracks);
    void backDeleteTracks(const TrackList& tracks, const std::vector<SourceList>& sources,
                          const KeptPlaces& transitions = {});
    void exchangeTrack(int64_t trackIndex, int64_t toTrackIndex);
    void backExchangeTrack(int64_t trackIndex, int64_t toTrackIndex);
    void changeTrackInfo(const std::shared_ptr<VETrackItem>& trackItem, const QVariantMap& trackItemInfo);
    void backChangeTrackInfo(const std::shared_ptr<VETrackItem>& trackItem, const QVariantMap& trackItemInfo);
    void deleteSpaceTrack(const TrackList& tracks);
    void backDeleteSpaceTrack(const TrackList& tracks);
    // Zoom changes never enter the history: both do nothing.
    void changeTrackTimeLineWithTime(double time, double scale, double oldScale);
    void backChangeTrackTimeLineWithTime(double time, double scale, double oldScale);

    // Change-set handling shared by the clip steps: swap every record's
    // current and original values; the reversing form also exchanges the
    // added and removed lists in a new dictionary.
    static void swapRecords(const QVariantMap& parameter, bool startOnly = false);
    static void swapRecords(const ChangeRecords& records);
    static QVariantMap reversedChangeSet(const QVariantMap& parameter);
    // The clips' places: see KeptPlaces.
    static KeptPlaces keepPlaces(const SourceList& sources);
    // Gives each kept clip that is in its project again its place back.
    static void restorePlaces(const KeptPlaces& transitions);

private:
    enum class Replay { None, Undoing, Redoing };
    using Group = std::vector<Action>;

    VEUndoRedoManager() = default;
    // A record of the family's kind with the replay direction filled in.
    std::shared_ptr<VEUndoRedoModel> record(int64_t type) const;
    void post(const std::shared_ptr<VEUndoRedoModel>& model);
    // Posts a clip step (kind 1) with its handle (a VEUndoRedoModel::ClipStep) and objects, then the status.
    void postClipStep(int64_t handle, std::any data, std::any parameter = {}, std::any data2 = {});
    // The record of a typed clip value (handle kValue with the value kind).
    void postValueStep(int64_t type, std::any data);
    void replay(std::deque<Group>& from, std::deque<Group>& to, Replay direction);
    // During a replay the work runs once the group's steps have all run; otherwise at once.
    void afterGroupSteps(Action work);
    void installBoundary();
    // Puts a link group back into the clip-link model or takes it out, and
    // files the opposite.
    void replayLinkGroup(const std::shared_ptr<VESourceGroup>& group, bool add);
    // Puts markers back into the project's list or takes them out, and files the opposite.
    void replayTrackMarks(const MarkList& marks, const std::shared_ptr<VEProject>& project, bool add);
    // Puts media items back into the project's list (a deleted thumbnail written again) or
    // takes them out with their thumbnails, saves the list, and files the opposite.
    void replayMediaSources(const MediaList& items, const std::shared_ptr<VEProject>& project, bool add);
    // The record of a folder step (handle 8): the project, and the folder to show.
    void postFolderStep(const std::shared_ptr<TLFolder>& folder, const std::shared_ptr<VEProject>& project);

    std::deque<Group> m_undo;
    std::deque<Group> m_redo;
    Group m_open;
    // The group being filed by the replay now running.
    Group* m_filing = nullptr;
    // Work of the replay now running that waits for the group's steps (afterGroupSteps).
    std::vector<Action> m_afterSteps;
    Replay m_replay = Replay::None;
    GroupBoundary m_boundary;
    bool m_boundaryInstalled = false;
    // Takes the default boundary off the event dispatcher again.
    std::function<void()> m_uninstall;
};
