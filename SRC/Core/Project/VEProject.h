#pragma once
// The engine's in-memory project: settings (frame rate, audio format, canvas,
// background), the four clip lists, the tracks, drawing tools, clip links and
// subtitle, plus a slot for the host's export settings. It lives in a working
// folder as "data.plist".
//
// Threads: the project owns one read-write lock. Edits run on the main thread
// and hold it exclusively (`EditLock`, re-entrant on the editing thread); the
// render and audio threads hold it shared (`readLock()`) while they read clip
// lists and parameter values for one frame or one buffer, and copy what they
// need. Nobody holds it across decoding, a GPU pass, a file write or a wait.

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include "Core/Project/SourceChangeModel.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <vector>

class QFont;
class VESource;
class VEFilterSource;
class VETrackItem;
class VEAspectRatio;
class VEBrush;
class VEProjectBackground;
class VEProjectSubtitle;
class VESourceLink;
class VETransition;
class VEKeyFramesPoint;
class EditorExport;

using VESourceList = std::vector<std::shared_ptr<VESource>>;
using VEFilterSourceList = std::vector<std::shared_ptr<VEFilterSource>>;
using VETrackList = std::vector<std::shared_ptr<VETrackItem>>;

// Preview visibility switches; never saved.
struct VEPreviewLayerConfig {
    bool isTextInvisible = false;    // text clips (type 4)
    bool isStickerInvisible = false; // roles 2 and 3
    bool isMusicInvisible = false;   // role 5
    bool isRecordInvisible = false;  // role 6
};

class VEProject : public std::enable_shared_from_this<VEProject> {
    struct Passkey {};

public:
    // Projects are always shared: clips and tracks point back to them.
    explicit VEProject(Passkey);
    ~VEProject();

    VEProject(const VEProject&) = delete;
    VEProject& operator=(const VEProject&) = delete;

    // ---- Creation and copying ------------------------------------------------

    // A new project: 25 fps, 44100 Hz stereo, a new ID, one video track (whose
    // insertion schedules a save).
    static std::shared_ptr<VEProject> init();
    // Opens a project folder from its "data.plist"; none when the file is
    // missing or not a dictionary. `isFetchData` is handed to every clip reader.
    static std::shared_ptr<VEProject> initWithFilePath(const QString& path, bool isFetchData = true);
    // A second project for rendering elsewhere (export); with the flag each
    // clip's media file is copied into the copy's folder too.
    std::shared_ptr<VEProject> copyProjectWithIsCopySourcePath(bool isCopySourcePath) const;
    // Empties every list and drops the media-type clips, releasing the clips'
    // and tracks' back references. Destruction does the same. A scheduled
    // rewrite still waiting takes its snapshot first, so it writes the
    // project as it was, not an empty one.
    void clear();

    // ---- Locking ---------------------------------------------------------------

    // Exclusive hold for an edit. Nested holds on the thread that already holds
    // it are free, so an edit may call other edits.
    class EditLock {
    public:
        explicit EditLock(const VEProject& project);
        ~EditLock();
        EditLock(const EditLock&) = delete;
        EditLock& operator=(const EditLock&) = delete;

    private:
        const VEProject& m_project;
        bool m_owner = false;
    };
    // Shared hold for a reader thread; free (not locked) on the thread that
    // holds the edit lock.
    std::shared_lock<std::shared_mutex> readLock() const;
    std::shared_mutex& mutex() const { return m_mutex; }

    // ---- Saving -------------------------------------------------------------------

    // Writes at once: the calling thread takes the snapshot and waits until
    // the file is written (after any scheduled rewrite still being written).
    bool save();
    // `later` schedules a rewrite: the main queue takes the snapshot of the
    // project as it is then, and the writer queue serialises and writes it,
    // so a large project does not stall the interface. Requests made before
    // the snapshot, or while a rewrite is being written, are served by one
    // further rewrite of the latest state; every completion is called once,
    // on the main queue, with the outcome of the write that served it.
    void save(bool later);
    void save(bool later, std::function<void(bool)> complete);
    bool saveProjectInfo();
    // The writer: creates the folder, stamps the modification times, writes
    // "data.plist" atomically (the file on disk is always a complete
    // project) and reports the outcome.
    bool saveProjectInfo(const std::function<void(bool)>& complete);
    // A save made beside the thread that edits, so a large project does not
    // hold it: here, on that thread, the times are stamped and a rewrite
    // still waiting for its snapshot is taken into this save (its
    // completions get this save's outcome); the work returned, run on
    // another thread while this one goes on, reads the project under the
    // read lock and writes "data.plist" as `save()` does, after any rewrite
    // handed to the writer before, and says whether it was written. An edit
    // made while it runs gets a rewrite that lands after it.
    std::function<bool()> saveBeside();
    // How many rewrites edits have asked for so far: a count that moves
    // while a save runs beside means an edit that save may have missed.
    uint64_t requestedSaves() const;
    // Takes the snapshot of a scheduled rewrite still waiting for the main
    // queue now and waits until every rewrite of this project is on disk.
    void flushScheduledSaves();
    // The same for every project; the application calls it when it quits, so
    // the last edit is written.
    static void flushAllScheduledSaves();
    // The top-level dictionary of "data.plist" as the writer builds it.
    QVariantMap projectDictionary() const;

    // ---- Identity and times ----------------------------------------------------

    static QString randomProjectID();
    QString projectID() const { return m_projectID; }
    void setProjectID(const QString& value) { m_projectID = value; }
    int64_t createTime() const { return m_createTime; }
    void setCreateTime(int64_t value) { m_createTime = value; }
    // A time still 0 becomes the current time on first read.
    int64_t modifyTime();
    void setModifyTime(int64_t value) { m_modifyTime = value; }
    int64_t modifyVersion() const { return m_modifyVersion; }
    void setModifyVersion(int64_t value) { m_modifyVersion = value; }

    // ---- Settings with side effects ------------------------------------------

    QString projectPath() const { return m_projectPath; }
    // Also hands the path to the background.
    void setProjectPath(const QString& value);
    QString projectName() const { return m_projectName; }
    // Renames: moves the working folder to a sibling of the new name, points
    // clips whose files lay directly in it at the new folder and saves there.
    // Refuses names that are empty, ".", ".." or hold "/", and a target folder
    // that already exists; a failed move keeps everything as it was. A first
    // name, or the same name again, is only stored.
    bool setProjectName(const QString& name, QString* error = nullptr);
    QColor backgroundColor() const { return m_backgroundColor; }
    // Also makes the background a colour and drops the blur of clips that
    // cannot show a blurred background.
    void setBackgroundColor(const QColor& color);
    double blurRadius() const { return m_blurRadius; }
    // A non-zero radius goes to every clip of the lowest-indexed video track.
    void setBlurRadius(double radius);
    QSizeF videoSize() const;
    // Switches the aspect ratio to a custom size.
    void setVideoSize(const QSizeF& size);
    float volume() const { return m_volume; }
    void setVolume(float value) { m_volume = value; }
    std::shared_ptr<VESource> currentSource() const { return m_currentSource; }
    // Moves the selection flag from the previous current clip to the new one.
    void setCurrentSource(const std::shared_ptr<VESource>& source);

    // ---- Queries ---------------------------------------------------------------

    // Asset clips, then annotations, then filter clips; not the library.
    VESourceList allSources() const;
    void resetDuration();
    int32_t mediaTypeWithAssetClips();
    int32_t fetchMediaType();
    bool isSameFilePathWithSource(const std::shared_ptr<VESource>& source) const;
    std::shared_ptr<VESource> isSameAssetFileNameWithName(const QString& name) const;

    // ---- Subtitles -------------------------------------------------------------

    void addSubtitlesFormFilePath(const QString& path, float startTime, const QFont& font, const QFont& subFont,
                                  const QColor& color, float alpha, int64_t layerIndex);
    void addSubtitlesFormFilePath(const QString& path, float startTime, const QFont& font, const QFont& subFont,
                                  const QColor& color, int64_t layerIndex);

    // ---- Library -----------------------------------------------------------------

    void addSourceToLibrary(const std::shared_ptr<VESource>& source);
    void removeSourceAtLibrary(const std::shared_ptr<VESource>& source);

    // ---- Files -------------------------------------------------------------------

    static bool isExistsAtPath(const QString& path);
    // The working folder's own files and folders ("data.plist", the
    // application's lists, the background picture ...): names read from a
    // file never stand for them, since cover and per-clip files get deleted.
    static bool isFolderOwnFileName(const QString& fileName);
    static bool removeFileWithPath(const QString& path);
    // Removes the clip's older per-clip parameter file from the project folder.
    void removeFileWithSource(const std::shared_ptr<VESource>& source) const;

    // ---- Cover picture -----------------------------------------------------------

    QImage coverImage();
    void refreshCoverImage(std::function<void(const QImage&)> complete);
    // A null image only removes the cover.
    void saveCoverImage(const QImage& image);
    // The cover's file name, made on first read.
    QString coverImageName() const;
    void setCoverImageName(const QString& value) { m_coverImageName = value; }

    // ---- Tracks ------------------------------------------------------------------

    std::shared_ptr<VETrackItem> addTrack();
    std::shared_ptr<VETrackItem> addTrackWithType(int64_t trackType);
    std::shared_ptr<VETrackItem> addTrackAtIndex(int64_t index);
    std::shared_ptr<VETrackItem> addTrackAtIndex(int64_t index, int64_t trackType);
    // Binds the track and inserts it at the position of its `trackIndex`;
    // nothing else is renumbered.
    void addTrack(const std::shared_ptr<VETrackItem>& track);
    // Makes room at the track's index without inserting it.
    void addTrackWithItem(const std::shared_ptr<VETrackItem>& track);
    void addTracks(const VETrackList& tracks);
    void removeTrackAtIndex(int64_t index);
    void removeTracks(const VETrackList& tracks);
    void moveTrackIndex(int64_t from, int64_t to);

    // ---- Clip operations --------------------------------------------------------------
    // Every placing and removing operation keeps the three clip lists, each
    // track's clip list, the clips' container positions and the duration in
    // step, and schedules a save. Where a placed or moved clip lands over
    // others, handle type 3 (overwrite) resolves it: the placed clip stays
    // whole; clips under it are cut, split or removed, and the callback
    // receives what was added, removed and changed, inside the operation.
    static constexpr int64_t kHandleTypeOverwrite = 3;
    static constexpr int64_t kHandleTypeReplaceKeepDuration = 4;

    // Places the clip at the start on the track (clamped to the existing
    // tracks); a duration of exactly 0 becomes 4 s. Without tracks nothing is placed.
    bool addSource(const std::shared_ptr<VESource>& source, double startTime, int64_t trackIndex,
                   int64_t handleType, const SourceChangeCallback& callBack);
    // Moves the primary clip and its companions by the same time and track
    // offsets. The time offset is clamped so no clip starts before 0; a
    // track offset that would take a clip off the tracks refuses the move
    // (false, nothing changes, no callback). Moved clips never cut each other.
    bool moveSource(const std::shared_ptr<VESource>& source, double startTime, int64_t trackIndex,
                    int64_t toTrackIndex, int64_t handleType, const SourceChangeCallback& callBack);
    bool moveSource(const std::shared_ptr<VESource>& source, double startTime, int64_t trackIndex,
                    int64_t toTrackIndex, int64_t handleType, bool isMoveAfterSource,
                    const SourceChangeCallback& callBack);
    bool moveSource(const std::shared_ptr<VESource>& source, const VESourceList& multiSources, double startTime,
                    int64_t trackIndex, int64_t toTrackIndex, int64_t handleType, bool isMoveAfterSource,
                    const SourceChangeCallback& callBack);
    // Splits the clip `atTime` seconds after its start (0 < atTime < duration)
    // and returns the new second part; none otherwise.
    std::shared_ptr<VESource> cutSource(const std::shared_ptr<VESource>& source, double atTime, int64_t handleType);
    // Takes the clips off the project's lists and their tracks, deletes their
    // per-clip parameter files and lets go of their overlay views; the
    // library keeps its copies. The touching neighbours' halves of
    // transitions shared with a removed clip are cleared.
    void removeSource(const std::shared_ptr<VESource>& source, int64_t handleType);
    void removeSources(const VESourceList& sources, int64_t handleType);
    // Removes the clip (a record of kind 0 stands for a gap and is not
    // removed) and closes the gap on every unlocked track, by no more than
    // any unlocked track can give.
    void rippleDeleteWithSource(const std::shared_ptr<VESource>& source, const SourceChangeCallback& callBack);
    // Moves the clips of the gap record's track that start at or after it left by its length.
    void deleteRippleSource(const std::shared_ptr<VESource>& source, const SourceChangeCallback& callBack);
    // Puts the new clip in the old one's place, position and start.
    void replaceSource(const std::shared_ptr<VESource>& source, const std::shared_ptr<VESource>& withSource,
                       int64_t handleType);
    // Swaps the clips at two positions of the clip's own track (its clip
    // sources in track order) and lays the later ones end to end.
    void exchangeSource(const std::shared_ptr<VESource>& source, int64_t containerIndex, int64_t toContainerIndex,
                        const SourceChangeCallback& callBack);
    // A constant speed, or a speed curve; the later clips of the track
    // follow the clip's new end.
    void modifyClipSourceSpeed(double speed, const std::shared_ptr<VESource>& source);
    void modifyClipSourceSpeeds(const std::vector<std::shared_ptr<VEKeyFramesPoint>>& speeds,
                                const std::shared_ptr<VESource>& source);
    // Shifts the clips after the clip on its track by the offset; an offset
    // of exactly −1 closes them up end to end instead.
    void updateSourceWithStartTime(double startTime, const std::shared_ptr<VESource>& source, float offset);
    // Resolves the clip's overlaps on its track; the start argument and the
    // flag are not used. No callback for an absent clip or a missing track.
    void updateSourceWithStartTime(double startTime, const std::shared_ptr<VESource>& source,
                                   const VESourceList& multiSources, int64_t handleType,
                                   const SourceChangeCallback& callBack);
    void updateSourceWithStartTime(double startTime, const std::shared_ptr<VESource>& source,
                                   const VESourceList& multiSources, int64_t handleType, bool isMoveAfterSource,
                                   const SourceChangeCallback& callBack);
    // Re-sorts the clip's list by start (annotations keep their order); the
    // containers keep their places on the tracks. Returns the list.
    VESourceList updateSourceOrder(const std::shared_ptr<VESource>& source);
    // The clips of all three lists on the track, by start time.
    VESourceList fetchSourcesAtTrackIndex(int64_t trackIndex) const;
    // The clip sources on the track by start time (their containers untouched).
    VESourceList fetchClipSourcesAtTrackIndex(int64_t trackIndex);
    // Position among fetchSourcesAtTrackIndex, or that list's count.
    int64_t fetchSourceIndex(const std::shared_ptr<VESource>& source, int64_t trackIndex) const;
    // The visible annotations spanning the time (ends included), highest layer first.
    VESourceList fetchAnnotationsAtTime(double time) const;
    // Refreshes the clips' link marks against this project's clips.
    void updateSourceLink();
    // Called by a clip bound to this project when its start or duration
    // changes (`from` = `to`) or when it moves from track `from` to `to`:
    // the ordered lists, the track lists and the duration bring in only the
    // clips reported since they were last brought up to date.
    void sourcePlacementChanged(const VESource* source, int64_t from, int64_t to);
    // Orders the asset and filter lists by start as a stable sort would,
    // placing again only the clips reported since the last time.
    void sortClipListsByStart();
    // VETrackItem::resetSources: the track's clips of the three lists by
    // start, their containers numbered by place. The track's previous list
    // is brought up to date with the clips reported since it was made, and
    // only the places that changed are numbered again.
    void gatherTrackSources(VETrackItem& track);

    // ---- Transitions ---------------------------------------------------------------------
    // A shared transition also gives the touching neighbour on the track its
    // half; removing a shared half removes the neighbour's too.
    void addTransitionWithType(int32_t type, float duration, bool isHead, bool isBetweenTwoSources,
                               const std::shared_ptr<VESource>& source);
    void addTransition(const std::shared_ptr<VETransition>& transition, bool isHead,
                       const std::shared_ptr<VESource>& source);
    void addTransition(const std::shared_ptr<VETransition>& transition, bool isHead,
                       const std::shared_ptr<VESource>& source, double duration);
    void deleteTransitionIsHead(bool isHead, const std::shared_ptr<VESource>& source);

    // ---- Fields ----------------------------------------------------------------

    const VESourceList& assetClips() const { return m_assetClips; }
    VESourceList& assetClips() { return m_assetClips; }
    void setAssetClips(VESourceList value) { m_assetClips = std::move(value); }
    const VESourceList& annotations() const { return m_annotations; }
    VESourceList& annotations() { return m_annotations; }
    void setAnnotations(VESourceList value) { m_annotations = std::move(value); }
    const VEFilterSourceList& filterSources() const { return m_filterSources; }
    VEFilterSourceList& filterSources() { return m_filterSources; }
    void setFilterSources(VEFilterSourceList value) { m_filterSources = std::move(value); }
    const VESourceList& sourceLibrary() const { return m_sourceLibrary; }
    VESourceList& sourceLibrary() { return m_sourceLibrary; }
    void setSourceLibrary(VESourceList value) { m_sourceLibrary = std::move(value); }
    const VETrackList& tracks() const { return m_tracks; }
    VETrackList& tracks() { return m_tracks; }
    void setTracks(VETrackList value) { m_tracks = std::move(value); }

    double duration() const { return m_duration; }
    void setDuration(double value) { m_duration = value; }
    std::shared_ptr<VESource> tmpAudioSource() const { return m_tmpAudioSource; }
    std::shared_ptr<VESource> tmpVideoSource() const { return m_tmpVideoSource; }
    int32_t mediaType() const { return m_mediaType; }
    double fps() const { return m_fps; }
    // A frame rate of 0 or below is refused: timing code divides by it.
    void setFps(double value);
    float scale() const { return m_scale; }
    void setScale(float value) { m_scale = value; }
    float currentTime() const { return m_currentTime; }
    void setCurrentTime(float value) { m_currentTime = value; }
    int32_t sampleRate() const { return m_sampleRate; }
    void setSampleRate(int32_t value) { m_sampleRate = value; }
    int32_t channels() const { return m_channels; }
    void setChannels(int32_t value) { m_channels = value; }

    std::shared_ptr<VEAspectRatio> aspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(std::shared_ptr<VEAspectRatio> value) { m_aspectRatio = std::move(value); }
    std::shared_ptr<VEBrush> brush() const { return m_brush; }
    void setBrush(std::shared_ptr<VEBrush> value) { m_brush = std::move(value); }
    std::shared_ptr<VEProjectBackground> projectBackground() const { return m_projectBackground; }
    void setProjectBackground(std::shared_ptr<VEProjectBackground> value);
    std::shared_ptr<VEProjectSubtitle> subtitle() const { return m_subtitle; }
    void setSubtitle(std::shared_ptr<VEProjectSubtitle> value) { m_subtitle = std::move(value); }
    std::shared_ptr<VESourceLink> sourceLink() const { return m_sourceLink; }
    void setSourceLink(std::shared_ptr<VESourceLink> value) { m_sourceLink = std::move(value); }
    // The host's export settings; the engine never reads them and does not save them.
    std::shared_ptr<EditorExport> editorExport() const { return m_editorExport; }
    void setEditorExport(std::shared_ptr<EditorExport> value) { m_editorExport = std::move(value); }

    VEPreviewLayerConfig& previewLayerConfig() { return m_previewLayerConfig; }
    const VEPreviewLayerConfig& previewLayerConfig() const { return m_previewLayerConfig; }
    int64_t projectEditAnnotationType() const { return m_projectEditAnnotationType; }
    void setProjectEditAnnotationType(int64_t value) { m_projectEditAnnotationType = value; }
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool value) { m_isPlaying = value; }
    // While set, rotation keyframes evaluate to 0.
    bool isCropState() const { return m_isCropState; }
    void setIsCropState(bool value) { m_isCropState = value; }

    static constexpr double kDefaultFps = 25.0;
    static constexpr double kDefaultClipDuration = 4.0;

private:
    struct SaveState;
    // Clip-list helpers of the clip operations.
    void appendToClipList(const std::shared_ptr<VESource>& source);
    bool eraseFromClipList(const std::shared_ptr<VESource>& source);
    void resetTrackSources(int64_t trackIndex);
    void resortClipLists();
    void addLibraryCopy(const std::shared_ptr<VESource>& source);
    // Clears the touching neighbours' halves of transitions shared with the clip.
    void releaseSharedTransitions(const std::shared_ptr<VESource>& source);
    // Moves the clips after the clip on its track by the offset and brings
    // the lists, the duration and the file up to date.
    void shiftFollowingSources(const std::shared_ptr<VESource>& source, double offset);
    // Reads the top level of "data.plist" into this zero-valued project.
    void readProjectDictionary(const QVariantMap& dictionary, bool isFetchData);
    // Renumbers a track and the clips of its clip list.
    static void setTrackIndexFollowingClips(VETrackItem& track, int64_t index);
    void scheduleSave(std::function<void(bool)> complete = {});
    // Runs on the main queue: hands the project to the writer, which reads it
    // under the read lock; with `now` the dictionary is taken on the calling
    // thread instead (a flush, a clear).
    void takeScheduledSnapshot(bool now = false);
    // The writer queue's part: the dictionary (when not taken already) and the file.
    static void writeLatest(const std::shared_ptr<SaveState>& state);
    // Waits for the writer queue unless this thread holds the edit lock.
    void waitForWriter() const;
    // Stamps the modification times; false when the project has nowhere to write.
    bool stampSaveTimes();
    // `save()`'s first half: the folder and the stamp; false when the
    // project has nowhere to write or its writes are switched off.
    bool prepareSave();
    // Its second half: makes and writes the file.
    bool writeStamped();
    // Takes the requests waiting for a scheduled snapshot; `waiting` says
    // whether one was queued.
    std::vector<std::function<void(bool)>> takeWaitingRequests(bool* waiting = nullptr);
    // How `projectDictionary` gives the clips of the file's lists: as
    // dictionaries; as their parts of the file's XML text, made now on
    // several threads (each kept by its clip); for the scheduled rewrite, as
    // the part a clip kept while it has not changed since, the others as
    // dictionaries that `fillPendingParts` turns into parts after the lock is
    // let go; or, for a save, as late parts: every clip's part made by
    // `saveProjectInfo` while the file is written, the pending part's index
    // its id.
    enum class ClipForm { Dictionaries, Parts, KeptParts, LateParts };
    struct PendingPart;
    QVariantMap projectDictionary(ClipForm form, std::vector<PendingPart>* pending = nullptr) const;
    static void fillPendingParts(QVariantMap& dictionary, std::vector<PendingPart>& pending);
    // One clip read for its part, under the lock the caller holds.
    static void readClip(PendingPart& p);
    // One clip's part from its dictionary, kept by the clip where it may be.
    static void makePart(PendingPart& p);
    // One clip read and written as its part at once, under the lock the
    // caller holds, without its dictionary; kept by the clip where it may be.
    static void writeClip(PendingPart& p);
    // Asks memory ahead for the objects of a clip about to be written, and
    // notes those that point on to more.
    static void prefetchClipObjects(PendingPart& p);
    static void keepPart(PendingPart& p);
    // The same, with the clip's lock held.
    static void keepPartHeld(PendingPart& p);
    // `clear` without taking a waiting snapshot (the destructor's).
    void clearLists();
    // Stamps the modification times and builds the file's dictionary, or
    // nothing when the project has nowhere to write; with the older
    // parameter files of its clips.
    std::optional<QVariantMap> saveSnapshot(std::vector<QByteArray>& olderFiles);
    // The older parameter files of the lists' clips that are there, under
    // the lock the caller holds. Each is removed only once a file holding
    // its clip's dictionary is on disk: until then, the next open still
    // reads what only it holds.
    std::vector<QByteArray> olderParameterFiles() const;
    static void removeOlderParameterFiles(const std::vector<QByteArray>& paths);

    std::shared_ptr<SaveState> m_saveState;
    // What the clips have reported since the lists were last brought up to date.
    struct PlacementState;
    std::unique_ptr<PlacementState> m_placement;
    // With the state's mutex held: when the three lists are not as last
    // seen, every list is rebuilt whole next time.
    void checkPlacementShape();
    // The project's own insertion or removal of the clip (its list already changed).
    void clipListChanged(const VESource& clip, bool added);
    // Clears so far (under the edit lock): a writer handed the project before
    // a clear does not write the emptied project.
    uint64_t m_clears = 0;

    mutable std::shared_mutex m_mutex;
    mutable std::atomic<std::thread::id> m_writer{};
    mutable int m_writerDepth = 0;

    VESourceList m_assetClips;
    VESourceList m_annotations;
    VEFilterSourceList m_filterSources;
    VESourceList m_sourceLibrary;
    VETrackList m_tracks;
    double m_duration = 0;
    std::shared_ptr<VESource> m_tmpAudioSource;
    std::shared_ptr<VESource> m_tmpVideoSource;
    mutable QString m_coverImageName; // made on first read
    int32_t m_mediaType = 0;
    QString m_projectID;
    QString m_projectPath;
    QString m_projectName;
    double m_fps = 0;
    float m_scale = 0;
    float m_currentTime = 0;
    int64_t m_createTime = 0;
    int64_t m_modifyTime = 0;
    int64_t m_modifyVersion = 0;
    float m_volume = 1;
    std::shared_ptr<VEAspectRatio> m_aspectRatio;
    std::shared_ptr<VEBrush> m_brush;
    int64_t m_projectEditAnnotationType = 0;
    VEPreviewLayerConfig m_previewLayerConfig;
    std::shared_ptr<VEProjectBackground> m_projectBackground;
    QColor m_backgroundColor;
    double m_blurRadius = 0;
    std::shared_ptr<VEProjectSubtitle> m_subtitle;
    std::shared_ptr<VESourceLink> m_sourceLink;
    bool m_isPlaying = false;
    std::shared_ptr<VESource> m_currentSource;
    bool m_isCropState = false;
    std::shared_ptr<EditorExport> m_editorExport;
    int32_t m_sampleRate = 0;
    int32_t m_channels = 0;
    // Set on copies made for rendering elsewhere: they share their source's
    // folder and must never write into it.
    bool m_writesDisabled = false;
};
