#pragma once
// The one service through which the editor changes the clips and tracks of
// the open project (the engine's current project, looked up on every call).
// It hands each edit to the engine's project operations and adds the
// editor's rules: where a new clip goes (the given track, a free track of
// its kind, or a new track while 5 video and 10 audio tracks are not
// reached), its default length and placement, one filter per category on a
// clip, the ripple-delete check, and the undo step. With `isUndoRedo` true an
// edit records its step; the history's replay passes false so that replaying
// never records. Every completion runs before the call returns; inserts,
// moves and trims then post "kSourceHandleNotification", track moves
// "kTrackeHandleNotification". Main thread only.
#include "Core/Project/VEProjectEditManager.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CustomMenu;
class QMouseEvent;
class QWidget;
class VEAnimation;
class VEFilterSource;
class VEProject;
class VESource;
class VETextSource;
class VETrackItem;

// The object of "kSourceHandleNotification": 1 inserted, 3 moved, 4 trimmed.
struct SourceHandleNotificationObject {
    std::vector<std::shared_ptr<VESource>> sources;
    int64_t sourceHandleType = 0;
};

// The object of "kTrackeHandleNotification": 1, a track moved, with the
// tracks now at the source and the target index.
struct TrackHandleNotificationObject {
    std::vector<std::shared_ptr<VETrackItem>> trackItems;
    int64_t trackHandleType = 0;
};

class ProjectEditManager {
public:
    using SourceList = VEProjectEditManager::SourceList;
    using TrackList = VEProjectEditManager::TrackList;
    using SourceCompletion = VEProjectEditManager::SourceCompletion;
    using TrackCompletion = VEProjectEditManager::TrackCompletion;
    using RippleCompletion = std::function<void(bool canRipple, double shift)>;

    static inline const QString kSourceHandleNotification = QStringLiteral("kSourceHandleNotification");
    static inline const QString kTrackeHandleNotification = QStringLiteral("kTrackeHandleNotification");
    static constexpr int kMaximumVideoTracks = VEProjectEditManager::kMaximumVideoTracks;
    static constexpr int kMaximumAudioTracks = VEProjectEditManager::kMaximumAudioTracks;

    static ProjectEditManager& projectEditManager();

    std::shared_ptr<VEProject> project() const;
    double fps() const;
    double widthOfSeconds() const { return m_widthOfSeconds; }
    // Written by the timeline whenever its scale changes.
    void setWidthOfSeconds(double value) { m_widthOfSeconds = value; }
    double zoom() const { return m_zoom; }
    void setZoom(double value) { m_zoom = value; }
    const TrackList& currentTrackItems() const { return m_currentTrackItems; }
    void setCurrentTrackItems(TrackList value) { m_currentTrackItems = std::move(value); }
    const SourceList& currentSource() const { return m_currentSource; }
    void setCurrentSource(SourceList value) { m_currentSource = std::move(value); }
    int64_t editModelType() const { return m_editModelType; }
    void setEditModelType(int64_t value) { m_editModelType = value; }
    bool isInspectoscopeOpen() const { return m_inspectoscopeOpen; }
    void setInspectoscopeOpen(bool value) { m_inspectoscopeOpen = value; }

    // ---- Placing new clips ------------------------------------------------------------

    void addSourceWithSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem,
                             int32_t subType, double startTime, const QString& assetName, bool isUndoRedo,
                             const SourceCompletion& completed);
    void addSourceWithFilePath(const QString& filePath, const std::shared_ptr<VETrackItem>& trackItem,
                               int32_t subType, double startTime, const QString& assetName, bool isUndoRedo,
                               const SourceCompletion& completed);
    // Copies the picture into the project's "texture" folder first; a copy
    // that fails fails the clip.
    void addTextureSourceWithFillePath(const QString& filePath, const std::shared_ptr<VETrackItem>& trackItem,
                                       double startTime, const QString& assetName, bool isUndoRedo,
                                       const SourceCompletion& completed);
    void addTextSourceWithSource(const std::shared_ptr<VETextSource>& source,
                                 const std::shared_ptr<VETrackItem>& trackItem,
                                 const std::shared_ptr<VEAnimation>& animation, double startTime,
                                 const QString& assetName, bool isUndoRedo, const SourceCompletion& completed);
    void addAudioWithSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem,
                            bool isUndoRedo, const SourceCompletion& completed);
    void addMosaicFilterWithStartTime(double startTime, bool isUndoRedo, const SourceCompletion& completed);
    // With a clip: puts the filter on it, replacing the clip's filter of the
    // same category. Without: places the filter as an effect clip.
    void addFilterWithSource(const std::shared_ptr<VESource>& source,
                             const std::shared_ptr<VEFilterSource>& filterSource,
                             const std::shared_ptr<VETrackItem>& trackItem, bool isUndoRedo,
                             const SourceCompletion& completed);
    void addAnimationWithSource(const std::shared_ptr<VESource>& source,
                                const std::shared_ptr<VEAnimation>& animation, bool isUndoRedo,
                                const SourceCompletion& completed);

    // ---- Inserting, deleting, moving, trimming ---------------------------------------

    void addSource(const std::shared_ptr<VESource>& source, bool isUndoRedo, const SourceCompletion& completed);
    void addSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem,
                   bool isUndoRedo, const SourceCompletion& completed);
    void addSources(const SourceList& sources, const std::shared_ptr<VETrackItem>& trackItem, bool isUndoRedo,
                    const SourceCompletion& completed);
    void deleteSources(const SourceList& sources, bool isUndoRedo, const SourceCompletion& completed);
    void moveSource(const std::shared_ptr<VESource>& source, const SourceList& multiSources, double startTime,
                    int64_t trackIndex, int64_t toTrackIndex, bool isUndoRedo, const SourceCompletion& completed);
    void trimSource(const std::shared_ptr<VESource>& source, double startTime, double trimTime, double duration,
                    bool isUndoRedo, const SourceCompletion& completed);
    void rippleDeleteWithSource(const std::shared_ptr<VESource>& source, bool isUndoRedo,
                                const SourceCompletion& completed);
    // `gap` is a clip of kind 0 whose start, length and track describe an empty stretch.
    void deleteRippleSource(const std::shared_ptr<VESource>& gap, bool isUndoRedo, const SourceCompletion& completed);
    // Whether the clips after the clip can move left by more than 0.01 s
    // without running into earlier clips of the other unlocked tracks, and by how much.
    bool canRippleDeleteWithSource(const std::shared_ptr<VESource>& source, const RippleCompletion& completed) const;

    // ---- Tracks ----------------------------------------------------------------------

    // The unlocked track of the kind (1 video, 2 audio) nearest the boundary
    // between the audio and the video tracks that is free over the span;
    // none when a new track is needed. A video track below `lowestIndex` is
    // never the answer.
    static std::shared_ptr<VETrackItem> needAddTrack(int64_t trackType, double startTime, double duration,
                                                     int64_t lowestIndex = 0);
    // The lowest track index a filter clip over the span may take: above
    // every video track that holds a clip during it, since a filter clip
    // changes only the picture of the tracks beneath it.
    static int64_t lowestFilterTrackIndex(double startTime, double duration);
    // Fewer than 5 video or 10 audio tracks.
    static bool isCanAddTrack(int64_t trackType);
    // The free track (at `lowestIndex` or above for video), else a new track
    // of the kind at `trackIndex` added to the project while the limit
    // allows; none at the limit.
    std::shared_ptr<VETrackItem> addAutoTrack(int64_t trackType, int64_t trackIndex, double startTime,
                                              double duration, const TrackCompletion& complete,
                                              int64_t lowestIndex = 0);
    std::shared_ptr<VETrackItem> isCanAddSourceAtHeadWithTrackType(int64_t trackType,
                                                                   const TrackCompletion& complete) const;
    void addTrackWithItems(const TrackList& tracks, bool isUndoRedo, const TrackCompletion& complete);
    void exchangeTrackIndex(int64_t trackIndex, int64_t toTrackIndex, bool isUndoRedo,
                            const TrackCompletion& complete);
    void deleteTracks(const TrackList& tracks, bool isUndoRedo, const TrackCompletion& complete);

    // ---- Time code and the timeline's menus (ProjectEditManagerMenus.cpp) ----------

    // "hh:mm:ss:ff" at the frame rate: hours not wrapped, the frame rounded
    // half to even, and a frame that rounds up to a whole second carried
    // into the seconds. Empty for a rate of 0 or less (no project); a
    // negative time reads as 0.
    static QString timeStringWithSeconds(double seconds, double fps);
    // The same at the current project's frame rate; the format is not read.
    QString timeStringWithSeconds(double seconds) const;
    QString timeIntervalToString(double seconds, const QString& format) const;

    // Menus answer with the action code the chosen item carries, never by
    // its (translated) title. A clip menu's completion gets every report,
    // code 0 when the menu closed; the track menus report only actions
    // that are allowed at the moment of the answer.
    using SourceMenuCompletion =
        std::function<void(bool success, const std::shared_ptr<VESource>& source, unsigned code, QEvent* event)>;
    using TrackMenuCompletion =
        std::function<void(bool success, const std::shared_ptr<VETrackItem>& track, unsigned code, QEvent* event)>;
    enum ClipAction : unsigned {
        ClipActionNone = 0,
        ClipActionDeleteClip = 1,
        ClipActionRippleDelete = 2,
        ClipActionCopy = 3,
        ClipActionCut = 4,
        ClipActionSplit = 6,
        ClipActionRemoveAnimation = 7,
        ClipActionRemoveTransition = 8,
        ClipActionRemoveEffects = 9,
        ClipActionSeparateVideoAndAudio = 10,
        ClipActionDeleteKeyFrame = 11,
        ClipActionHideOrShowClip = 12,
        ClipActionClipInfo = 13,
        ClipActionEditClip = 14,
        ClipActionMarkInOut = 15,
        ClipActionLink = 16,
    };
    // The engine's track action numbers.
    enum TrackAction : unsigned {
        TrackActionNone = 0,
        TrackActionAddVideoTrack = 1,
        TrackActionAddAudioTrack = 2,
        TrackActionAddAbove = 3,
        TrackActionAddBelow = 4,
        TrackActionMoveUp = 5,
        TrackActionMoveDown = 6,
        TrackActionDeleteTrack = 7,
        TrackActionDeleteEmptyTrack = 8,
        TrackActionPaste = 10,
    };
    // The key under which a menu item carries its action code.
    static inline const QString kItemActionCodeKey = QStringLiteral("ItemMenuActionKey");

    // The item groups of the clip menu; none for a video, audio or image
    // clip whose file is missing.
    std::optional<std::vector<QVariantList>> sourceViewMenuGroups(const std::shared_ptr<VESource>& source) const;
    std::vector<QVariantList> trackCellMenuGroups(const std::shared_ptr<VETrackItem>& trackItem, bool isTrackView,
                                                  const SourceList& pasteSources) const;
    std::vector<QVariantList> trackMenuGroups() const;
    // The menus, shown; each returns the menu it popped up (none when no menu is shown).
    std::unique_ptr<CustomMenu> showSourceViewMenuWithSource(const std::shared_ptr<VESource>& source,
                                                             QMouseEvent* event, QWidget* contentView,
                                                             const SourceMenuCompletion& completed);
    std::unique_ptr<CustomMenu> showTrackCellMenuWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem,
                                                               QMouseEvent* event, bool isTrackView,
                                                               const SourceList& pasteSources, QWidget* contentView,
                                                               const TrackMenuCompletion& completed);
    // At the right edge of the button, at the height of its bottom edge.
    std::unique_ptr<CustomMenu> showTrackMenuWithTrackItem(const std::shared_ptr<VETrackItem>& ignored,
                                                           QWidget* sender, QWidget* contentView,
                                                           const TrackMenuCompletion& completed);
    // The answers: the item (none when the menu closed) turned into its code.
    void sourceViewRightMouseDown(const std::optional<QVariantMap>& item, const std::shared_ptr<VESource>& source,
                                  QEvent* event, const SourceMenuCompletion& completed) const;
    void trackHandleWithType(const std::optional<QVariantMap>& item, const std::shared_ptr<VETrackItem>& trackItem,
                             QEvent* event, const TrackMenuCompletion& completed) const;
    // The code an item carries; 0 for none.
    static unsigned actionCodeOfItem(const QVariantMap& item);

    bool isCanDelete(const std::shared_ptr<VETrackItem>& trackItem) const { return engine().isCanDelete(trackItem); }
    bool isCanDeleteEmptyTrack(const std::shared_ptr<VETrackItem>& trackItem) const
    {
        return engine().isCanDeleteEmptyTrack(trackItem);
    }
    bool isCanMoveUp(const std::shared_ptr<VETrackItem>& trackItem) const { return engine().isCanMoveUp(trackItem); }
    bool isCanMoveDown(const std::shared_ptr<VETrackItem>& trackItem) const
    {
        return engine().isCanMoveDown(trackItem);
    }

    // Rebuilds every track's clip list of the project.
    static void settleTracks(VEProject& project);
    // Rebuilds the clip lists of the tracks at the indexes, renumbers the
    // clips of the others and re-sorts the project's lists only when out of order.
    static void settleTracks(VEProject& project, const std::set<int64_t>& touched);

private:
    // One of the engine's clip makers, handed the track the clip goes on.
    using EngineMaker = std::function<void(const std::shared_ptr<VETrackItem>& track, const SourceCompletion& done)>;

    ProjectEditManager() = default;
    // Chooses the track of a new clip (the given one, a free one over the
    // clip's span, else a new one while the limits allow), lets the engine's
    // maker prepare and insert the clip there, re-places it by the editor's
    // rules, and records and announces the insert.
    void placeWithEngine(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETrackItem>& trackItem,
                         double startTime, bool isUndoRedo, const SourceCompletion& completed,
                         const EngineMaker& make);
    void finishInsert(const SourceList& clips, const std::shared_ptr<VETrackItem>& trackItem,
                      const QVariantMap& changes, bool isUndoRedo, const SourceCompletion& completed);
    void postSources(const SourceList& sources, int64_t type) const;

    VEProjectEditManager& engine() const { return VEProjectEditManager::projectEditManager(); }

    double m_widthOfSeconds = 0;
    double m_zoom = 0;
    TrackList m_currentTrackItems;
    SourceList m_currentSource;
    int64_t m_editModelType = 0;
    bool m_inspectoscopeOpen = false;
};
