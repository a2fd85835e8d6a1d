#pragma once
// The engine's one service for edits that add, delete, move and trim clips
// and add, move and delete tracks on the current project of
// VEProjectManager. It picks where a new clip goes (a given track, a free
// track of its kind, or a new track while the limits allow), gives it its
// default duration and placement, and hands the change to the project's own
// clip and track operations. It also builds the engine timeline's context
// menus. It records no undo steps and posts no notifications: the
// `isUndoRedo` flags are accepted and ignored. Main thread only; every
// completion runs before the operation returns.

#include "Core/Project/VEContextMenu.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEvent;
class VEAnimation;
class VEFilterSource;
class VEProject;
class VESource;
class VETextSource;
class VETrackItem;
class VETransition;

class VEProjectEditManager {
public:
    using SourceList = std::vector<std::shared_ptr<VESource>>;
    using TrackList = std::vector<std::shared_ptr<VETrackItem>>;
    // Clip edits: outcome, the clips concerned, a new track (or none) and the
    // change set {"addSources", "changeSources", "removeSources"} (or none).
    using SourceCompletion = std::function<void(bool success, const SourceList& sources,
                                                const std::shared_ptr<VETrackItem>& track,
                                                const std::optional<QVariantMap>& changes)>;
    using TrackCompletion = std::function<void(bool success, const TrackList& tracks)>;
    // Menus: outcome, the clip or the track handed back, the action number
    // and the event the menu was shown for.
    using SourceMenuCompletion =
        std::function<void(bool success, const std::shared_ptr<VESource>& source, int action, QEvent* event)>;
    using TrackMenuCompletion =
        std::function<void(bool success, const std::shared_ptr<VETrackItem>& track, int action, QEvent* event)>;

    static constexpr int kMaximumVideoTracks = 5;
    static constexpr int kMaximumAudioTracks = 10;
    static constexpr double kDefaultSourceDuration = 4.0;

    static VEProjectEditManager& projectEditManager();

    // Always the current project of VEProjectManager; a value set here is kept but not answered.
    std::shared_ptr<VEProject> project() const;
    void setProject(std::shared_ptr<VEProject> value) { m_project = std::move(value); }
    // Always the current project's frame rate (0 without a project).
    double fps() const;
    void setFps(double value) { m_fps = value; }
    double zoom() const { return m_zoom; }
    void setZoom(double value) { m_zoom = value; }
    double widthOfSeconds() const { return m_widthOfSeconds; }
    void setWidthOfSeconds(double value) { m_widthOfSeconds = value; }
    const TrackList& currentTrackItems() const { return m_currentTrackItems; }
    void setCurrentTrackItems(TrackList value) { m_currentTrackItems = std::move(value); }
    const SourceList& currentSource() const { return m_currentSource; }
    void setCurrentSource(SourceList value) { m_currentSource = std::move(value); }

    // ---- Clip operations ------------------------------------------------------------

    // Places a new clip: on the given track (shortened to end where the next
    // clip of that track starts) or on a free or new track of its kind. At
    // the track limit the completion gets NO and nothing changes.
    void addSourceWithSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem,
                             int32_t subType, double startTime, const QString& assetName, bool isUndoRedo,
                             const SourceCompletion& completed);
    void addSourceWithFilePath(const QString& filePath, const std::shared_ptr<VETrackItem>& trackItem,
                               int32_t subType, double startTime, const QString& assetName, bool isUndoRedo,
                               const SourceCompletion& completed);
    // Copies a sticker picture into the project's "texture" folder (under a
    // free name when a different file already has its name) and places it
    // as role 2.
    void addTextureSourceWithFillePath(const QString& filePath, const std::shared_ptr<VETrackItem>& trackItem,
                                       double startTime, const QString& assetName, bool isUndoRedo,
                                       const SourceCompletion& completed);
    // Gives the text clip the animation and the text "TEXT", then places it.
    void addTextSourceWithSource(const std::shared_ptr<VETextSource>& source,
                                 const std::shared_ptr<VETrackItem>& trackItem,
                                 const std::shared_ptr<VEAnimation>& animation, double startTime,
                                 const QString& assetName, bool isUndoRedo, const SourceCompletion& completed);
    void addAudioWithSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem,
                            bool isUndoRedo, const SourceCompletion& completed);
    // Places a filter clip when no clip is given; applying a filter to a clip
    // is not done here, and the call then returns at once.
    void addFilterWithSource(const std::shared_ptr<VESource>& source,
                             const std::shared_ptr<VEFilterSource>& filterSource,
                             const std::shared_ptr<VETrackItem>& trackItem, bool isUndoRedo,
                             const SourceCompletion& completed);
    // Not provided by this service: returns at once.
    void addMosaicFilterWithStartTime(double startTime, bool isUndoRedo, const SourceCompletion& completed);
    // Copies the chosen in, out or cycle animation onto the clip.
    void addAnimationWithSource(const std::shared_ptr<VESource>& source,
                                const std::shared_ptr<VEAnimation>& animation, bool isUndoRedo,
                                const SourceCompletion& completed);
    void addSource(const std::shared_ptr<VESource>& source, bool isUndoRedo, const SourceCompletion& completed);
    void addSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem,
                   bool isUndoRedo, const SourceCompletion& completed);
    // Inserts clips that already hold their start and track.
    void addSources(const SourceList& sources, const std::shared_ptr<VETrackItem>& trackItem, bool isUndoRedo,
                    const SourceCompletion& completed);
    void deleteSources(const SourceList& sources, bool isUndoRedo, const SourceCompletion& completed);
    void moveSource(const std::shared_ptr<VESource>& source, const SourceList& multiSources, double startTime,
                    int64_t trackIndex, int64_t toTrackIndex, bool isUndoRedo, const SourceCompletion& completed);
    void trimSource(const std::shared_ptr<VESource>& source, double startTime, double trimTime, double duration,
                    bool isUndoRedo, const SourceCompletion& completed);

    // Replaces the clip's head or tail transition (none removes it) and
    // schedules a rewrite of the clip's project. The timeline writes its
    // transition choices and clean-ups through here.
    void setTransition(const std::shared_ptr<VETransition>& transition, bool isHead,
                       const std::shared_ptr<VESource>& source);

    // ---- Track operations ------------------------------------------------------------

    // Fewer than 5 video tracks (kind 1) or 10 audio tracks (kind 2).
    static bool isCanAddTrack(int64_t trackType);
    // The unlocked track of the kind on which no clip covers the time, or
    // none when a new track is needed.
    static std::shared_ptr<VETrackItem> needAddTrack(int64_t trackType, double startTime);
    // The free track, or a new one of the kind at `trackIndex`, added to the project.
    std::shared_ptr<VETrackItem> addAutoTrack(int64_t trackType, int64_t trackIndex, double startTime,
                                              const TrackCompletion& complete);
    // The track a clip added at the head of the timeline would go on; a new
    // track (not yet added) when none is free and the limit allows one.
    std::shared_ptr<VETrackItem> isCanAddSourceAtHeadWithTrackType(int64_t trackType,
                                                                   const TrackCompletion& complete);
    void addTracks(const TrackList& tracks, bool isUndoRedo, const TrackCompletion& complete);
    void deleteTracks(const TrackList& tracks, bool isUndoRedo, const TrackCompletion& complete);
    void moveTrackIndex(int64_t trackIndex, int64_t toTrackIndex, bool isUndoRedo, const TrackCompletion& complete);

    // Time codes at the current project's frame rate.
    QString timeStringWithSeconds(double seconds) const;
    QString timeIntervalToString(float seconds, const QString& format) const;

    // ---- Context menus ----------------------------------------------------------------

    // The clip menu for the clip and the shared selection; none for a media
    // clip whose file is missing.
    std::optional<VEContextMenu> sourceViewMenuWithSource(const std::shared_ptr<VESource>& source) const;
    // The clip menu's item handler: hands back the item's action number (0
    // for an item that carries none).
    void sourceViewRightMouseDown(const QVariantMap& item, const std::shared_ptr<VESource>& source, QEvent* event,
                                  const SourceMenuCompletion& completed) const;
    // The menu of a track row; "Paste" only for a click on the row itself.
    VEContextMenu trackCellMenuWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem, bool isTrackView,
                                             const SourceList& pasteSources) const;
    // The track-header button's menu: add a video or an audio track.
    VEContextMenu trackMenu() const;
    // Prepares the track a track action concerns and hands it back; an
    // action that is not allowed, or not a track action, hands nothing back.
    void trackHandleWithType(int action, const std::shared_ptr<VETrackItem>& trackItem, QEvent* event,
                             const TrackMenuCompletion& completed) const;
    void trackHandleWithItem(const QVariantMap& item, const std::shared_ptr<VETrackItem>& trackItem, QEvent* event,
                             const TrackMenuCompletion& completed) const;

    // A project keeps at least one audio and two video tracks.
    bool isCanDelete(const std::shared_ptr<VETrackItem>& trackItem) const;
    bool isCanDeleteEmptyTrack(const std::shared_ptr<VETrackItem>& trackItem) const;
    // Tracks move only within their own block: audio below, video above.
    bool isCanMoveUp(const std::shared_ptr<VETrackItem>& trackItem) const;
    bool isCanMoveDown(const std::shared_ptr<VETrackItem>& trackItem) const;

private:
    VEProjectEditManager() = default;

    std::shared_ptr<VEProject> m_project;
    double m_fps = 0;
    double m_zoom = 0;
    double m_widthOfSeconds = 0;
    TrackList m_currentTrackItems;
    SourceList m_currentSource;
};
