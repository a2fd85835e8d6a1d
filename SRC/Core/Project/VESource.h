#pragma once
// The base of every clip a project holds: the media file, identity, kind and
// role, the placement in time and on the canvas, the track, the visibility
// flag and the parameter objects the render and audio pipelines read at every
// frame. Kinds: VEVideoSource, VEImageSource, VEAudioSource, VETextSource and
// VEFilterSource; each adds fields and dictionary keys of its own.
//
// Record convention of the model: the default constructor is a new object's
// set-up; `dictionaryOfParameter()` is the stored form; `copy()` is a deep copy
// that shares no mutable part with the original. Clips are read through
// `sourceWithParameterDictionary`, which picks the class from "type" and runs
// that class's `readParameterDictionary`; a kind extends that step, the
// dictionary form and the copy (calling the base's first).

#include "Core/Project/VEProjectReadLock.h"
#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

class VEProject;
class VEContainer;
class VEAnimation;
class VESourceInfo;
class VECommentPoint;
class VERenderParameter;
class VEKeyFramesParameter;
class VETransformParameter;
class VETransitionParameter;
class VEParticleEffectView;
class VEAssetDecode;

// Clip kind ("type").
enum VESourceType : int32_t {
    VESourceTypeNone = 0,
    VESourceTypeVideo = 1,
    VESourceTypeImage = 2,
    VESourceTypeAudio = 3,
    VESourceTypeText = 4,
    VESourceTypeFilter = 5,
};

// Clip role ("subType").
enum VESourceSubType : int32_t {
    VESourceSubTypeVideo = 0,
    VESourceSubTypeImage = 1,
    VESourceSubTypeGif = 2,
    VESourceSubTypeSticker = 3,
    VESourceSubTypeMusic = 5,
    VESourceSubTypeRecord = 6,
    VESourceSubTypeAnimatedText = 7,
    VESourceSubTypeMosaic = 8,
    VESourceSubTypeMask = 9,
};

class VESource;
using VESourceList = std::vector<std::shared_ptr<VESource>>;

class VESource : public std::enable_shared_from_this<VESource> {
public:
    // A new clip: a new `sourceID`, a new `parameterFileName`, `isFileExist` YES.
    VESource();
    virtual ~VESource();

    VESource(const VESource&) = delete;
    VESource& operator=(const VESource&) = delete;

    // ---- Creation -----------------------------------------------------------

    // A new clip of the kind the file's extension selects, its path set and the
    // file probed; none for an empty path or an extension of no known kind.
    static std::shared_ptr<VESource> sourceWithFilePath(const QString& filePath);
    // The project reader's factory: "type" 1 video, 2 image, 3 audio, 4 text,
    // anything else a plain clip; the chosen class then reads the dictionary.
    // Filter clips have a factory of their own.
    static std::shared_ptr<VESource> sourceWithParameterDictionary(const QVariantMap& dictionary,
                                                                  const QString& projectPath,
                                                                  bool fetchData = true);
    static std::shared_ptr<VESource> sourceWithParameterDictionary(const foundation::PlistDictView& dictionary,
                                                                  const QString& projectPath,
                                                                  bool fetchData = true);

    // The reading step of `sourceWithParameterDictionary`. Identity, parameter
    // file name and facts come from the dictionary. The older per-clip
    // parameter file, when present, is preferred for the parameter objects.
    virtual void readParameterDictionary(const foundation::PlistDictView& dictionary, const QString& projectPath,
                                         bool fetchData);

    // ---- Persistence and copies ---------------------------------------------

    // The clip dictionary. Also deletes the older per-clip parameter file, so
    // the next load reads this dictionary.
    QVariantMap dictionaryOfParameter() const;
    // The same, as it is being made, for its text made later.
    foundation::PlistDictBuilder parameterDictionary() const;
    // The same, put as it is made: each kind adds its own entries, and a
    // file's writer writes them straight to XML without making the map.
    virtual void putParameters(foundation::PlistDictWriter& d) const;
    // The clip entry after which a kind's own entries stand in the file's
    // key order.
    enum class KindPlace { AfterAnimation, AfterInfo, AfterRenderParameter, AfterSourceID, AfterSubType };
    // A clip of the same class with a new identity and its own copies of the
    // parameter objects; no comments and no project.
    virtual std::shared_ptr<VESource> copy() const;
    // A copy whose `projectPath` is `folder`; with `isCopySourceFile` the media
    // file is copied into that folder too and the copy points at it.
    std::shared_ptr<VESource> copySourceWithProjectPath(const QString& folder, bool isCopySourceFile) const;

    // ---- Kind and class rules ------------------------------------------------

    // Fixed by the class: 0 for a plain clip; the saved "type" only picks the class.
    virtual int32_t sourceType() const { return VESourceTypeNone; }
    // Video clips, image clips of role 1 and plain clips: the members of the
    // project's `assetClips`.
    bool isClipSource() const;
    double endTime() const { return m_startTime + m_duration; }
    // The clip lies on the first video track (audio tracks take the lowest indexes).
    bool canUseBackBlur() const;

    static QStringList supportedFileTypes();
    static QStringList supportedFileTypesWithClips();
    static QStringList supportedFileTypesWithSourceType(int32_t sourceType);

    // Transition rules on a transition type number.
    static bool isBlendTransition(int type);
    static bool isCrossTransition(int type);
    static bool isFilterTransition(int type);
    static bool isOnlyLastTransition(int type);
    static bool enableOnlyHeadTransition(int type);
    static bool isSupportReverseOrder(int type);
    static int preTransitionTypeWithAsset(const VESource* asset, const VESource* otherAsset, int transitionType,
                                          double currentAspect);
    static int nextTransitionTypeWithAsset(const VESource* asset, const VESource* otherAsset, int transitionType,
                                           double currentAspect);
    static double preAspectWithAsset(const VESource* asset, const VESource* otherAsset, int transitionType,
                                     double currentAspect);
    static double nextAspectWithAsset(const VESource* asset, const VESource* otherAsset, int transitionType,
                                      double currentAspect);

    // ---- Geometry --------------------------------------------------------------

    // The stored placement when it is a proper rectangle, else computed from
    // the project's canvas and stored.
    QRectF baseFrame() const;
    void setBaseFrame(const QRectF& value);
    QRectF fetchBaseFrame() const;
    // Whether the clip has a picture size, which its project's canvas places
    // (`fetchBaseFrame` asks the project only then).
    bool placedOnCanvas() const;
    // The largest rectangle of the media's aspect that fits, centred; the unit
    // rectangle when the media size is unknown.
    QRectF frameWithContainerSize(const QSizeF& size) const;
    // A rectangle of exactly `size` centred in the project's canvas.
    QRectF frameWithDataSize(const QSizeF& size) const;

    // ---- Media facts -------------------------------------------------------------

    void fetchSourceBaseInfo();
    void fetchSourceBaseInfoWithFilePath(const QString& path);
    // Probes again; the kinds extend it to reload what they derive from the file.
    virtual void resetData();

    // Media lies at the path: an absolute path to a regular file (a link is
    // followed). A folder, a device or a FIFO there counts as missing media.
    static bool isMediaFileAt(const QString& path);
    // Where a stored media path that no longer exists is looked for again:
    // under the folders above the project folder, longest matching tail first.
    static QString relocatedFilePath(const QString& storedPath, const QString& projectFolder);

    // Path of the older per-clip parameter file ("%@.plist" of
    // `parameterFileName` in the project folder), or empty when the name is
    // not a bare file name or there is no folder.
    QString parameterFilePath() const;
    // A bare file name that is none of the working folder's own files.
    static bool isUsableParameterFileName(const QString& name);
    // `parameterFilePath` where a regular file is there, else empty.
    QString olderParameterFilePath() const;
    // While one lives, whether a clip of `folder` has its older parameter
    // file there is answered from one listing of the folder, made when it
    // was made, in place of a look-up a clip: held while all of a project's
    // clips are read, or asked for their older files before a save. While it
    // lives, the clips read for the
    // folder also share the answers of whether their media files are there:
    // a file that many clips name (a clip and its library copy) is asked of
    // the system once.
    class ParameterFileListing {
    public:
        explicit ParameterFileListing(const QString& folder);
        ~ParameterFileListing();
        // False where the listing shows no file any clip could name.
        bool mayHoldClipFiles() const;
        // The clip's `olderParameterFilePath`, from this listing's names
        // where the clip is of its folder.
        QString olderParameterFilePathOf(const VESource& clip) const;
        ParameterFileListing(const ParameterFileListing&) = delete;
        ParameterFileListing& operator=(const ParameterFileListing&) = delete;

    private:
        QString m_folder;
        bool m_held = false;
        // The held listing's names, which never change while it is held.
        QSet<QString> m_clipFiles;
    };

    // ---- Fields ----------------------------------------------------------------

    QString filePath() const { return m_filePath; }
    // Also names the clip after the file while it has no name.
    virtual void setFilePath(const QString& value);
    QString sourceID() const { return m_sourceID; }
    void setSourceID(const QString& value) { m_sourceID = value; markChanged(); }
    int32_t subType() const { return m_subType; }
    void setSubType(int32_t value) { m_subType = value; markChanged(); }
    double startTime() const { return m_startTime; }
    void setStartTime(double value);
    double duration() const { return m_duration; }
    void setDuration(double value);
    double trimLocation() const { return m_trimLocation; }
    void setTrimLocation(double value) { m_trimLocation = value; markChanged(); }
    QSizeF originalSize() const { return m_originalSize; }
    void setOriginalSize(const QSizeF& value) { m_originalSize = value; markChanged(); }
    int64_t annotaionLayerIndex() const { return m_annotaionLayerIndex; }
    void setAnnotaionLayerIndex(int64_t value) { m_annotaionLayerIndex = value; markChanged(); }
    int64_t trackIndex() const { return m_trackIndex; }
    void setTrackIndex(int64_t value);
    // Own flag, or the project's preview switches hiding the clip's category.
    bool hidden() const;
    bool ownHidden() const { return m_hidden; }
    void setHidden(bool value) { m_hidden = value; markChanged(); }
    QString parameterFileName() const { return m_parameterFileName; }
    void setParameterFileName(const QString& value) { m_parameterFileName = value; markChanged(); }

    // The parameter objects: each made on first use, so never absent.
    std::shared_ptr<VEContainer> container() const;
    void setContainer(std::shared_ptr<VEContainer> value);
    std::shared_ptr<VEAnimation> animation() const;
    void setAnimation(std::shared_ptr<VEAnimation> value);
    std::shared_ptr<VESourceInfo> info() const;
    void setInfo(std::shared_ptr<VESourceInfo> value);
    const std::vector<std::shared_ptr<VECommentPoint>>& comments() const { markChanged(); return m_comments; }
    void setComments(std::vector<std::shared_ptr<VECommentPoint>> value)
    {
        m_comments = std::move(value);
        markChanged();
    }
    std::shared_ptr<VERenderParameter> renderParameter() const;
    void setRenderParameter(std::shared_ptr<VERenderParameter> value);
    std::shared_ptr<VEKeyFramesParameter> keyFramesParameter() const;
    void setKeyFramesParameter(std::shared_ptr<VEKeyFramesParameter> value);
    std::shared_ptr<VETransformParameter> transformParameter() const;
    void setTransformParameter(std::shared_ptr<VETransformParameter> value);
    std::shared_ptr<VETransitionParameter> transitionParameter() const;
    void setTransitionParameter(std::shared_ptr<VETransitionParameter> value);
    // Free-form settings the application attaches (property-list values).
    QVariantMap customParameter() const;
    void setCustomParameter(const QVariantMap& value);

    // ---- Change reporting ----------------------------------------------------------

    // Counts the changes that may reach the clip's saved form: every setter of
    // a saved field and every hand-out of a parameter object (its holder may
    // change it) counts one. The project's scheduled rewrite reuses the part
    // of the file it made of the clip while the count stays where it was.
    void markChanged() const { m_changes.fetch_add(1, std::memory_order_relaxed); }
    // A new start, duration or track is also reported to the clip's project
    // (VEProject::sourcePlacementChanged), which keeps its ordered lists,
    // track lists and duration from it instead of reading every clip again.

    // ---- Runtime fields, never saved ---------------------------------------------

    // Read by the render and sound threads to find the lock to take, while
    // the main thread adds the clip to a project under that lock: so the
    // link has a lock of its own.
    std::shared_ptr<VEProject> project() const;
    void setProject(const std::shared_ptr<VEProject>& value);
    // The clip's own folder, else its project's, else the current project's.
    QString projectPath() const;
    void setProjectPath(const QString& value) { m_projectPath = value; }
    // The media length from the facts (single precision).
    double originalDuration() const;
    void setOriginalDuration(double value) { m_originalDuration = value; }
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double value) { m_currentTime = value; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool value) { m_selected = value; }
    bool isLink() const { return m_isLink; }
    void setIsLink(bool value) { m_isLink = value; }
    bool isFileExist() const { return m_isFileExist; }
    void setIsFileExist(bool value) { m_isFileExist = value; }

    // Attachments of the render and player code; neither saved nor copied.
    int64_t renderIndex() const { return m_renderIndex; }
    void setRenderIndex(int64_t value) { m_renderIndex = value; }
    int32_t currentEffect() const { return m_currentEffect; }
    void setCurrentEffect(int32_t value) { m_currentEffect = value; }
    std::shared_ptr<VEParticleEffectView> particleView() const { return m_particleView; }
    void setParticleView(std::shared_ptr<VEParticleEffectView> value) { m_particleView = std::move(value); }
    std::shared_ptr<VEAssetDecode> assetDecode() const { return m_assetDecode; }
    void setAssetDecode(std::shared_ptr<VEAssetDecode> value) { m_assetDecode = std::move(value); }

protected:
    // A kind's own entries that stand at `place`, put in key order after its
    // base kind's there: the clip's dictionary is then put in its file's
    // order, which its writer lays as it comes. Put with the clip's lock
    // held (`putParameters`): nothing here may ask the clip for what takes it.
    virtual void putKindParameters(foundation::PlistDictWriter& d, KindPlace place) const;
    // Whether a parameter object of the clip is held outside it at this
    // moment, so that it may still change without a count: the rewrite then
    // keeps no part of the clip. Kinds with objects of their own extend it.
    // Asked with the clip's lock held, under which the part is kept.
    virtual bool sharesParts() const;
    // The base steps of `copy()`: the persistent fields and own copies of the
    // parameter objects, into a clip made by the kind's constructor.
    void copySourceFieldsTo(VESource& target) const;
    // The older per-clip parameter file's dictionary, when it exists and reads as one.
    std::optional<QVariantMap> parameterFileDictionary() const;
    // While the clip is read: that dictionary as the base read found it, for
    // a kind's own read, so the folder is asked about the file once a clip.
    const std::optional<QVariantMap>& readOlderParameters() const { return m_readOlder; }
    // Made by `sourceWithParameterDictionary` to be read: a kind's constructor
    // leaves out the set-up of a new clip that the read replaces.
    bool madeToBeRead() const { return m_madeToBeRead; }
    // Whether the read keeps a stored speed list of fewer than two points; a
    // kind that makes its lone speed point again from its own speed has it
    // left unread (each is a point and its three parts, read and let go).
    virtual bool keepsLoneSpeedPoint() const { return true; }

private:
    // The picture size of a probe's answer, turned upright.
    static QSizeF pictureSizeOf(const QVariantMap& answer);
    QString m_filePath;
    QString m_sourceID;
    int32_t m_subType = 0;
    double m_startTime = 0;
    double m_duration = 0;
    double m_trimLocation = 0;
    mutable QRectF m_baseFrame;
    QSizeF m_originalSize{0, 0};
    int64_t m_annotaionLayerIndex = 0;
    int64_t m_trackIndex = 0;
    bool m_hidden = false;
    bool m_madeToBeRead = false;
    QString m_parameterFileName;
    // Set by the base read, let go once the kind's read is done.
    std::optional<QVariantMap> m_readOlder;

    // The scheduled rewrite's part of the file for the clip and the change
    // count it was made at (guarded by m_lazyMutex); see VEProject's saving.
    friend class VEProject;
    mutable std::atomic<uint64_t> m_changes{0};
    mutable QVariant m_savedPart;
    mutable uint64_t m_savedPartChanges = 0;

    // Made on first use, possibly from a reader thread: guarded.
    mutable std::mutex m_lazyMutex;
    mutable std::shared_ptr<VEContainer> m_container;
    mutable std::shared_ptr<VEAnimation> m_animation;
    mutable std::shared_ptr<VESourceInfo> m_info;
    mutable std::shared_ptr<VERenderParameter> m_renderParameter;
    mutable std::shared_ptr<VEKeyFramesParameter> m_keyFramesParameter;
    mutable std::shared_ptr<VETransformParameter> m_transformParameter;
    mutable std::shared_ptr<VETransitionParameter> m_transitionParameter;
    mutable std::optional<QVariantMap> m_customParameter;
    std::vector<std::shared_ptr<VECommentPoint>> m_comments;

    mutable std::mutex m_projectMutex;
    std::weak_ptr<VEProject> m_project; // under m_projectMutex
    QString m_projectPath;
    double m_originalDuration = 0;
    double m_currentTime = 0;
    bool m_selected = false;
    bool m_isLink = false;
    bool m_isFileExist = true;
    int64_t m_renderIndex = 0;
    int32_t m_currentEffect = 0;
    std::shared_ptr<VEParticleEffectView> m_particleView;
    std::shared_ptr<VEAssetDecode> m_assetDecode;
};

// The read lock of the project a clip belongs to, held while the clip's
// fields are read off the main thread; none for a clip of no project.
VEProjectReadLock readLockOf(const std::shared_ptr<VESource>& source);
