#include "Core/Project/VEProject.h"
#include "platform/foundation/FileNames.h"

#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Player/VEVideoCustomConfig.h"
#include "Core/Project/EditorExport.h"
#include "Core/Project/VAGeneral.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEBrush.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Project/ProjectPlacement.h"
#include "Core/Project/ProjectRewriteNotice.h"
#include "Core/Project/VEProjectBackground.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETIFFData.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoGeneral.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Subtitle/VEProjectSubtitle.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QRandomGenerator>
#include <QVariantList>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numeric>

using namespace veplist;

namespace {

const QString kDataFileName = QStringLiteral("data.plist");
// The top-level lists of clips in "data.plist".
const QStringList kClipListKeys{QStringLiteral("assets"), QStringLiteral("annotations"), QStringLiteral("sourceLibrary")};
// Where a clip's dictionary stands in "data.plist": in a list of the top dictionary.
constexpr int kClipDepth = 2;
const QString kOldCoverFileName = QStringLiteral("coverThumbnail.png");

int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

template <typename List, typename T>
bool eraseFrom(List& list, const std::shared_ptr<T>& item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

// The state of the scheduled rewrites (see Scheduled rewrites below).
struct VEProject::SaveState {
    using Completions = std::vector<std::function<void(bool)>>;
    std::mutex mutex;
    bool snapshotQueued = false; // a snapshot waits on the main queue
    uint64_t requested = 0;      // rewrites asked for so far
    Completions waiting;         // requests that snapshot will serve
    bool writerQueued = false;   // a write waits on the writer queue
    // What that write will write: the project itself, read by the writer
    // under the read lock, or a dictionary taken already (by a flush or a
    // clear, which cannot wait for the writer).
    std::shared_ptr<VEProject> latestProject;
    uint64_t latestClears = 0; // the project's clears when it was handed over
    std::optional<QVariantMap> latest;
    bool reading = false; // the writer is reading the project
    QString latestFolder;
    // The older parameter files of the clips in `latest`, for removal once it is written.
    std::vector<QByteArray> latestOlderFiles;
    Completions latestCompletions;
};

// A clip whose part of the file is still to be made: where it goes in the
// file's dictionary, its dictionary as read under the lock, and its change
// count then (read after the dictionary, whose reading counts too).
struct VEProject::PendingPart {
    PendingPart(const QString& list, qsizetype index, const VESource* clip, std::shared_ptr<const VESource> held = {})
        : list(list), index(index), clip(clip), held(std::move(held))
    {
    }

    QString list;
    qsizetype index = 0;
    // Held by the project's list while the lock is; a part made after the
    // lock is let go (the scheduled rewrite's) holds it too. Only looked at
    // otherwise: a count taken and dropped on every clip of a large project,
    // one after another, is a wait on memory for each.
    const VESource* clip = nullptr;
    std::shared_ptr<const VESource> held;
    foundation::PlistDictBuilder dictionary;
    uint64_t changes = 0;
    // No parameter object of the clip was held elsewhere: the part may be
    // kept for the next rewrite.
    bool keep = false;
    QVariant part;
    // Read with the clip's objects ahead of its writing, for the objects
    // they point to in turn (kept by the clip for the save's length).
    const VERenderParameter* render = nullptr;
    const VEKeyFramesParameter* keyframes = nullptr;
    // The clip's older parameter file, asked as the clip is written.
    QByteArray olderFile;
};

namespace {

// The part of the file a clip kept, when nothing has changed it since.
// The part and its count are read under the clip's lock, as they are written.
QVariant keptPart(std::mutex& mutex, const QVariant& part, const uint64_t& partChanges,
                  const std::atomic<uint64_t>& changes)
{
    std::lock_guard lock(mutex);
    return part.isValid() && partChanges == changes.load(std::memory_order_relaxed) ? part : QVariant();
}

// The clips a save is about to write are cold (the file's text streams
// through the cache between two saves), and their objects are read one
// pointer after another: asked of memory ahead, in two steps, the clip
// first and the objects it points to once its own lines are in.
// Those objects point on to more, a level further each step: the render
// parameter's crop and background, and the keyframe lists, their points and
// the points' parts (every clip has its speed's point).
constexpr size_t kClipLinesAhead = 16;
constexpr size_t kClipObjectsAhead = 8;
constexpr size_t kClipListsAhead = 6;
constexpr size_t kClipPointsAhead = 4;
constexpr size_t kClipPointPartsAhead = 2;

void prefetchLines(const void* at, size_t bytes)
{
    const char* from = static_cast<const char*>(at);
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(from + offset);
}

// A filter's own fields, after its base clip's (most of the object).
template <typename Filter>
void prefetchFilterFields(const Filter* filter)
{
    if (filter)
        prefetchLines(reinterpret_cast<const char*>(filter) + sizeof(VEFilterSource),
                      sizeof(Filter) - sizeof(VEFilterSource));
}

template <typename Each>
void forEachKeyframeList(const VEKeyFramesParameter& k, const Each& each)
{
    for (const VEKeyFramesPointList* list :
         {&k.anchorPointArray(), &k.audioLevelArray(), &k.keyframePoints(), &k.opacityArray(), &k.positionArray(),
          &k.rotateArray(), &k.scaleArray(), &k.speedArray(), &k.tailorArray()})
        if (!list->empty())
            each(*list);
}

void prefetchRenderParts(const VERenderParameter* render)
{
    if (!render)
        return;
    prefetchFilterFields(render->backgroundFilter().get());
    prefetchFilterFields(render->cropFilter().get());
}

void prefetchKeyframeLists(const VEKeyFramesParameter* keyframes)
{
    if (keyframes)
        forEachKeyframeList(*keyframes, [](const VEKeyFramesPointList& list) {
            prefetchLines(list.data(), list.size() * sizeof(list[0]));
        });
}

void prefetchKeyframePoints(const VEKeyFramesParameter* keyframes)
{
    if (keyframes)
        forEachKeyframeList(*keyframes, [](const VEKeyFramesPointList& list) {
            for (const auto& point : list)
                prefetchLines(point.get(), sizeof(VEKeyFramesPoint));
        });
}

void prefetchKeyframePointParts(const VEKeyFramesParameter* keyframes)
{
    if (keyframes)
        forEachKeyframeList(*keyframes, [](const VEKeyFramesPointList& list) {
            for (const auto& point : list) {
                __builtin_prefetch(point->audio().get());
                __builtin_prefetch(point->tailor().get());
                prefetchLines(point->transform().get(), sizeof(VEKeyFramesTransform));
            }
        });
}

} // namespace

// ---- Locking -------------------------------------------------------------------------

VEProject::EditLock::EditLock(const VEProject& project)
    : m_project(project)
{
    if (project.m_writer.load() == std::this_thread::get_id()) {
        ++project.m_writerDepth;
        return;
    }
    project.m_mutex.lock();
    project.m_writer.store(std::this_thread::get_id());
    project.m_writerDepth = 1;
    m_owner = true;
}

VEProject::EditLock::~EditLock()
{
    if (!m_owner) {
        --m_project.m_writerDepth;
        return;
    }
    m_project.m_writer.store(std::thread::id());
    m_project.m_writerDepth = 0;
    m_project.m_mutex.unlock();
}

std::shared_lock<std::shared_mutex> VEProject::readLock() const
{
    if (m_writer.load() == std::this_thread::get_id())
        return std::shared_lock<std::shared_mutex>(m_mutex, std::defer_lock);
    return std::shared_lock<std::shared_mutex>(m_mutex);
}

// ---- Creation --------------------------------------------------------------------------

VEProject::VEProject(Passkey)
    : m_saveState(std::make_shared<SaveState>())
    , m_placement(std::make_unique<PlacementState>())
{
}

VEProject::~VEProject()
{
    clearLists();
}

std::shared_ptr<VEProject> VEProject::init()
{
    auto project = std::make_shared<VEProject>(Passkey{});
    project->m_projectID = randomProjectID();
    project->m_fps = kDefaultFps;
    project->m_scale = 1;
    project->m_createTime = nowSeconds();
    project->m_modifyTime = project->m_createTime;
    project->m_aspectRatio = std::make_shared<VEAspectRatio>();
    project->m_brush = std::make_shared<VEBrush>();
    project->m_projectBackground = std::make_shared<VEProjectBackground>();
    project->m_sourceLink = std::make_shared<VESourceLink>();
    project->m_editorExport = std::make_shared<EditorExport>();
    project->m_sampleRate = 44100;
    project->m_channels = 2;
    project->addTrack();
    return project;
}

std::shared_ptr<VEProject> VEProject::initWithFilePath(const QString& path, bool isFetchData)
{
    if (path.isEmpty())
        return nullptr;
    QString error;
    const VESource::ParameterFileListing parameterFiles(path);
    const VEImageSource::PictureReadHold pictures;
    // The clips are most of a large file: each becomes its clip as it is
    // read, on several threads, straight from its place in the document, so
    // the file is never one value tree and a clip's values never one either.
    const auto clip = [&](int, const foundation::PlistValueView& element) -> QVariant {
        const auto dictionary = element.dict();
        if (!dictionary)
            return {};
        return QVariant::fromValue(VESource::sourceWithParameterDictionary(*dictionary, path, isFetchData));
    };
    const auto dictionary = foundation::PropertyList::readDictionary(
        QDir(path).filePath(kDataFileName), kClipListKeys, clip, &error);
    if (!dictionary) {
        foundation::log("VEProject", QStringLiteral("cannot open project %1: %2").arg(path, error),
                        foundation::LogLevel::Error);
        return nullptr;
    }
    auto project = std::make_shared<VEProject>(Passkey{});
    // The background learns the folder when the host sets the path again.
    project->m_projectPath = path;
    project->readProjectDictionary(*dictionary, isFetchData);
    return project;
}

void VEProject::readProjectDictionary(const QVariantMap& d, bool isFetchData)
{
    auto self = shared_from_this();
    m_projectID = stringValue(d.value(QStringLiteral("projectId")));
    if (m_projectID.isEmpty())
        m_projectID = randomProjectID();
    m_fps = floatValue(d.value(QStringLiteral("fps")));
    // Frame times divide by the rate: a project stored without a usable one
    // opens at the default.
    if (!(m_fps > 0))
        m_fps = kDefaultFps;
    m_scale = floatValue(d.value(QStringLiteral("scale")));
    m_sampleRate = intValue(d.value(QStringLiteral("sampleRate")));
    m_channels = intValue(d.value(QStringLiteral("channels")));
    m_backgroundColor = VAGeneral::colorWithHexString(stringValue(d.value(QStringLiteral("backgroundColor"))));
    m_projectName = stringValue(d.value(QStringLiteral("projectName")));
    // The cover file is deleted and rewritten by name: only a bare file name
    // inside the project folder is taken.
    const QString cover = stringValue(d.value(QStringLiteral("coverImageName")));
    m_coverImageName = foundation::isSafeFileName(cover) && !isFolderOwnFileName(cover) ? cover : QString();
    m_duration = doubleValue(d.value(QStringLiteral("duration")));

    // A list's entries are the clips' dictionaries, or the clips read from them already.
    auto readClips = [&](const QString& key, VESourceList& list) {
        const QVariantList entries = listValue(d.value(key));
        list.reserve(list.size() + size_t(entries.size()));
        for (const QVariant& entry : entries) {
            std::shared_ptr<VESource> source;
            if (entry.metaType() == QMetaType::fromType<std::shared_ptr<VESource>>())
                source = entry.value<std::shared_ptr<VESource>>();
            else if (const auto dictionary = mapValue(entry))
                source = VESource::sourceWithParameterDictionary(*dictionary, m_projectPath, isFetchData);
            if (!source)
                continue;
            source->setProject(self);
            list.push_back(std::move(source));
        }
    };
    readClips(kClipListKeys.at(0), m_assetClips);
    readClips(kClipListKeys.at(1), m_annotations);
    readClips(kClipListKeys.at(2), m_sourceLibrary);
    for (const QVariant& entry : listValue(d.value(QStringLiteral("filters")))) {
        const auto dictionary = mapValue(entry);
        if (!dictionary)
            continue;
        auto filter = VEFilterSource::filterWithParameter(*dictionary);
        if (!filter)
            continue;
        filter->setProject(self);
        m_filterSources.push_back(std::move(filter));
    }

    const QVariant tracks = d.value(QStringLiteral("tracks"));
    if (tracks.typeId() == QMetaType::QVariantList) {
        for (const QVariant& entry : tracks.toList()) {
            const auto dictionary = mapValue(entry);
            if (!dictionary)
                continue;
            auto track = VETrackItem::initWithParameterDictionary(dictionary);
            track->setProject(self);
            track->resetSources();
            m_tracks.push_back(std::move(track));
        }
    } else {
        addTrack();
    }

    if (const int64_t v = int64Value(d.value(QStringLiteral("createTime"))))
        m_createTime = v;
    if (const int64_t v = int64Value(d.value(QStringLiteral("modifyTime"))))
        m_modifyTime = v;
    if (const int64_t v = int64Value(d.value(QStringLiteral("modifyVersion"))))
        m_modifyVersion = v;

    m_aspectRatio = VEAspectRatio::initWithParameterDictionary(mapValue(d.value(QStringLiteral("aspectRatio"))));
    m_sourceLink = VESourceLink::initWithParameterDictionary(mapValue(d.value(QStringLiteral("sourceLink"))), allSources());
    m_brush = VEBrush::initWithParameterDictionary(mapValue(d.value(QStringLiteral("brush"))));
    m_subtitle = VEProjectSubtitle::initWithParameterDictionary(mapValue(d.value(QStringLiteral("subtitle"))));
    m_projectBackground = VEProjectBackground::initWithParameterDictionary(
        mapValue(d.value(QStringLiteral("projectBackground"))));
    m_volume = 1;
    resetDuration();
}

std::shared_ptr<VEProject> VEProject::copyProjectWithIsCopySourcePath(bool isCopySourcePath) const
{
    // The copy is rendered elsewhere and never saved: it starts from a plain
    // new project and takes this project's folder only as the place its clips
    // refer to; its writes are switched off, so neither a scheduled save nor a
    // stray explicit one can put the copy's state into this project's file.
    auto copy = init();
    copy->m_writesDisabled = true;
    copy->removeTracks(copy->m_tracks);

    auto lock = readLock();
    copy->m_fps = m_fps;
    copy->m_scale = m_scale;
    copy->m_sampleRate = m_sampleRate;
    copy->m_channels = m_channels;
    copy->setBackgroundColor(m_backgroundColor);
    copy->m_brush = m_brush ? m_brush->copy() : std::make_shared<VEBrush>();
    copy->m_aspectRatio = m_aspectRatio ? m_aspectRatio->copy() : std::make_shared<VEAspectRatio>();
    copy->m_sourceLink = m_sourceLink ? m_sourceLink->copy() : std::make_shared<VESourceLink>();
    copy->m_duration = m_duration;
    copy->m_projectPath = m_projectPath;
    copy->m_projectName = m_projectName;

    auto copyClips = [&](const VESourceList& from, VESourceList& to, bool bind, bool copyFile) {
        for (const auto& source : from) {
            auto clip = source->copySourceWithProjectPath(copy->m_projectPath, copyFile);
            if (bind)
                clip->setProject(copy);
            to.push_back(std::move(clip));
        }
    };
    copyClips(m_assetClips, copy->m_assetClips, true, isCopySourcePath);
    copyClips(m_annotations, copy->m_annotations, true, isCopySourcePath);
    for (const auto& filter : m_filterSources) {
        auto clip = std::dynamic_pointer_cast<VEFilterSource>(filter->copySourceWithProjectPath(copy->m_projectPath, isCopySourcePath));
        if (!clip)
            continue;
        clip->setProject(copy);
        copy->m_filterSources.push_back(std::move(clip));
    }
    copyClips(m_sourceLibrary, copy->m_sourceLibrary, false, false);
    for (const auto& track : m_tracks) {
        auto trackCopy = track->copy();
        trackCopy->setProject(copy);
        trackCopy->resetSources();
        copy->m_tracks.push_back(std::move(trackCopy));
    }
    return copy;
}

void VEProject::clear()
{
    // A rewrite still waiting for its snapshot writes what the project held
    // before it was emptied, not an empty project.
    takeScheduledSnapshot(true);
    clearLists();
}

void VEProject::clearLists()
{
    EditLock lock(*this);
    ++m_clears;
    m_assetClips.clear();
    m_annotations.clear();
    m_sourceLibrary.clear();
    m_filterSources.clear();
    m_tracks.clear();
    m_tmpAudioSource.reset();
    m_tmpVideoSource.reset();
}

// ---- Saving ---------------------------------------------------------------------------

bool VEProject::save()
{
    return saveProjectInfo();
}

void VEProject::save(bool later)
{
    save(later, {});
}

void VEProject::save(bool later, std::function<void(bool)> complete)
{
    if (later)
        scheduleSave(std::move(complete));
    else
        saveProjectInfo(complete);
}

bool VEProject::saveProjectInfo()
{
    return saveProjectInfo({});
}

// ---- Scheduled rewrites ----------------------------------------------------------------
//
// A scheduled rewrite has two halves: the snapshot (the file's dictionary,
// built on the main queue, where every edit runs, so it sees one consistent
// state) and the write (serialising that dictionary and replacing the file,
// on one writer queue shared by all projects, so files reach the disk in the
// order their snapshots were taken). Requests made before the snapshot is
// taken share it; a snapshot taken while an older one still waits for the
// writer replaces it, so a slow write is followed by one write of the latest
// state, never by a queue of stale ones.


namespace {

std::shared_ptr<foundation::DispatchQueue> writerQueue()
{
    static const auto queue = foundation::DispatchQueue::serial(QStringLiteral("ProjectSave"));
    return queue;
}

// Projects with a snapshot waiting on the main queue, for the flush at quit.
std::mutex gQueuedMutex;
std::vector<std::weak_ptr<VEProject>> gQueuedProjects;

bool logWrite(bool ok, const QString& error)
{
    if (!ok)
        foundation::log("VEProject", QStringLiteral("cannot save project: %1").arg(error), foundation::LogLevel::Error);
    return ok;
}

bool writeDataFile(const QVariantMap& dictionary, const QString& folder)
{
    QString error;
    return logWrite(foundation::PropertyList::writeFile(dictionary, QDir(folder).filePath(kDataFileName),
                                                        foundation::PlistFormat::Xml, &error),
                    error);
}

// The same with the clips' parts made as it writes: `part(id)` waits for one.
bool writeDataFile(const QVariantMap& dictionary, const QString& folder,
                   const std::function<QVariant(qsizetype id)>& part)
{
    QString error;
    return logWrite(
        foundation::PropertyList::writeFile(dictionary, QDir(folder).filePath(kDataFileName), part, &error), error);
}

void callAll(const std::vector<std::function<void(bool)>>& completions, bool ok)
{
    for (const auto& complete : completions)
        if (complete)
            complete(ok);
}

} // namespace

void VEProject::scheduleSave(std::function<void(bool)> complete)
{
    std::lock_guard lock(m_saveState->mutex);
    ++m_saveState->requested;
    m_saveState->waiting.push_back(std::move(complete));
    if (m_saveState->snapshotQueued)
        return;
    m_saveState->snapshotQueued = true;
    {
        std::lock_guard queued(gQueuedMutex);
        gQueuedProjects.push_back(weak_from_this());
    }
    // The block keeps the project until its snapshot is taken, so an edit
    // made just before the project is let go is still written.
    foundation::DispatchQueue::main()->async([project = shared_from_this()] { project->takeScheduledSnapshot(); });
}

bool VEProject::stampSaveTimes()
{
    if (m_writesDisabled)
        return false;
    EditLock lock(*this);
    m_modifyTime = nowSeconds();
    m_modifyVersion = m_modifyTime;
    // Made here, under the edit lock, so the writer's read of it changes nothing.
    (void)coverImageName();
    return !m_projectPath.isEmpty();
}

std::optional<QVariantMap> VEProject::saveSnapshot(std::vector<QByteArray>& olderFiles)
{
    if (!stampSaveTimes())
        return std::nullopt;
    auto lock = readLock();
    olderFiles = olderParameterFiles();
    return projectDictionary(ClipForm::Parts);
}

std::vector<QByteArray> VEProject::olderParameterFiles() const
{
    std::vector<QByteArray> paths;
    const VESource::ParameterFileListing listing(m_projectPath);
    if (!listing.mayHoldClipFiles())
        return paths;
    for (const VESourceList* list : {&m_assetClips, &m_annotations, &m_sourceLibrary})
        for (const auto& clip : *list)
            if (const QString path = clip->olderParameterFilePath(); !path.isEmpty())
                paths.push_back(foundation::fileSystemName(path));
    return paths;
}

void VEProject::removeOlderParameterFiles(const std::vector<QByteArray>& paths)
{
    // By their bytes: Qt's own removal cannot name a file whose name is not UTF-8 text.
    for (const QByteArray& path : paths)
        ::unlink(path.constData());
}

uint64_t VEProject::requestedSaves() const
{
    std::lock_guard lock(m_saveState->mutex);
    return m_saveState->requested;
}

VEProject::SaveState::Completions VEProject::takeWaitingRequests(bool* waiting)
{
    SaveState::Completions completions;
    bool queued = false;
    {
        std::lock_guard lock(m_saveState->mutex);
        queued = m_saveState->snapshotQueued;
        m_saveState->snapshotQueued = false;
        completions.swap(m_saveState->waiting);
    }
    if (queued) {
        std::lock_guard lock(gQueuedMutex);
        const auto self = weak_from_this();
        std::erase_if(gQueuedProjects, [&](const std::weak_ptr<VEProject>& other) {
            return other.expired() || (!other.owner_before(self) && !self.owner_before(other));
        });
    }
    if (waiting)
        *waiting = queued;
    return completions;
}

void VEProject::takeScheduledSnapshot(bool now)
{
    const auto state = m_saveState;
    bool waiting = false;
    SaveState::Completions completions = takeWaitingRequests(&waiting);
    if (now) {
        // The dictionary is taken here and now: by a flush, which may not
        // wait for a writer that wants the lock this thread may hold, and by
        // a clear, which must not let the writer read the emptied project.
        // A hand-over the writer has not finished is taken here too.
        bool handedOver = false;
        {
            std::lock_guard lock(state->mutex);
            handedOver = state->latestProject != nullptr || state->reading;
        }
        if (!waiting && !handedOver)
            return;
        std::vector<QByteArray> olderFiles;
        auto snapshot = saveSnapshot(olderFiles);
        std::unique_lock lock(state->mutex);
        state->latestProject.reset();
        if (!snapshot) {
            completions.insert(completions.end(), state->latestCompletions.begin(), state->latestCompletions.end());
            state->latestCompletions.clear();
            lock.unlock();
            callAll(completions, false);
            return;
        }
        state->latest = std::move(*snapshot);
        state->latestOlderFiles = std::move(olderFiles);
    } else {
        if (!waiting)
            return; // taken already, by a flush or by clear()
        if (!stampSaveTimes()) {
            callAll(completions, false);
            return;
        }
        // The main queue only stamps the times: the writer reads the project
        // under the read lock, so a large project does not hold up the
        // window for its whole dictionary.
        std::lock_guard lock(state->mutex);
        state->latestProject = shared_from_this();
        state->latestClears = m_clears;
        state->latest.reset();
        state->latestOlderFiles.clear();
    }
    std::lock_guard lock(state->mutex);
    state->latestFolder = m_projectPath;
    state->latestCompletions.insert(state->latestCompletions.end(), completions.begin(), completions.end());
    if (state->writerQueued)
        return;
    state->writerQueued = true;
    writerQueue()->async([state] { writeLatest(state); });
}

void VEProject::writeLatest(const std::shared_ptr<SaveState>& state)
{
    std::shared_ptr<VEProject> project;
    uint64_t clears = 0;
    std::optional<QVariantMap> dictionary;
    QString folder;
    std::vector<QByteArray> olderFiles;
    SaveState::Completions served;
    {
        std::lock_guard lock(state->mutex);
        state->writerQueued = false;
        project.swap(state->latestProject);
        state->reading = project != nullptr;
        clears = state->latestClears;
        dictionary.swap(state->latest);
        folder.swap(state->latestFolder);
        olderFiles.swap(state->latestOlderFiles);
        served.swap(state->latestCompletions);
    }
    if (project) {
        std::vector<PendingPart> pending;
        {
            // Only the clips changed since the last rewrite are read whole
            // under the lock, so the next edit hardly waits; their text is
            // made after it is let go.
            auto lock = project->readLock();
            // A clear since the hand-over took its own snapshot of what the
            // project held, written next; this one would be of the emptied project.
            if (project->m_clears == clears) {
                dictionary = project->projectDictionary(ClipForm::KeptParts, &pending);
                olderFiles = project->olderParameterFiles();
            }
        }
        if (dictionary)
            fillPendingParts(*dictionary, pending);
        {
            std::lock_guard lock(state->mutex);
            state->reading = false;
        }
        // The project is let go on the main queue, where its owners live.
        foundation::DispatchQueue::main()->async([project = std::move(project)] {});
        if (!dictionary) {
            std::lock_guard lock(state->mutex);
            state->latestCompletions.insert(state->latestCompletions.begin(), served.begin(), served.end());
            return;
        }
    }
    const bool ok = dictionary && writeDataFile(*dictionary, folder);
    if (ok)
        removeOlderParameterFiles(olderFiles);
    // The editor tells the user, as it does of a save that fails.
    if (dictionary && !ok)
        foundation::DispatchQueue::main()->async([folder] {
            foundation::NotificationCenter::defaultCenter().post(kProjectRewriteFailedNotification,
                                                                 QVariantMap{{QStringLiteral("folder"), folder}});
        });
    if (std::any_of(served.begin(), served.end(), [](const auto& complete) { return bool(complete); }))
        foundation::DispatchQueue::main()->async([served = std::move(served), ok] { callAll(served, ok); });
}

void VEProject::flushScheduledSaves()
{
    takeScheduledSnapshot(true);
    waitForWriter();
}

void VEProject::flushAllScheduledSaves()
{
    std::vector<std::weak_ptr<VEProject>> projects;
    {
        std::lock_guard lock(gQueuedMutex);
        projects.swap(gQueuedProjects);
    }
    for (const auto& weak : projects)
        if (auto project = weak.lock())
            project->takeScheduledSnapshot(true);
    writerQueue()->sync([] {});
}

void VEProject::waitForWriter() const
{
    // A writer reading this project waits for the edit lock this thread
    // holds: it finishes once the edit ends.
    if (m_writer.load() == std::this_thread::get_id())
        return;
    writerQueue()->sync([] {});
}

bool VEProject::saveProjectInfo(const std::function<void(bool)>& complete)
{
    auto finish = [&](bool ok) {
        if (complete)
            complete(ok);
        return ok;
    };
    return finish(prepareSave() && writeStamped());
}

bool VEProject::prepareSave()
{
    if (m_writesDisabled)
        return false;
    if (!m_projectPath.isEmpty() && !foundation::fileExists(m_projectPath))
        QDir().mkpath(m_projectPath);
    return stampSaveTimes();
}

std::function<bool()> VEProject::saveBeside()
{
    // Served by this save: a rewrite handed to the writer already lands before it.
    SaveState::Completions served = takeWaitingRequests();
    const bool stamped = prepareSave();
    return [project = shared_from_this(), served = std::move(served), stamped, requested = requestedSaves()] {
        const bool ok = stamped && project->writeStamped();
        // An edit made meanwhile may be in a rewrite read after this save
        // and written before it: one more brings the file up to the project.
        if (ok && project->requestedSaves() != requested)
            project->scheduleSave();
        if (std::any_of(served.begin(), served.end(), [](const auto& complete) { return bool(complete); }))
            foundation::DispatchQueue::main()->async([served, ok] { callAll(served, ok); });
        return ok;
    };
}

bool VEProject::writeStamped()
{
    // The clips' parts are made here, on several threads under the read
    // lock, while the writer queue puts the file's text on disk as they come
    // in order: a large project's writing and flushing overlap its making.
    // Through the writer queue, so a scheduled rewrite of an older snapshot
    // never lands after this one.
    std::vector<PendingPart> parts;
    QVariantMap dictionary;
    std::vector<std::atomic<bool>> made;
    // Where the writer is, as a place in the order the parts are made in
    // (`placeOf` a part's). A part is made no further than kMadeAhead places
    // ahead of it: the makers (one for each of the machine's processors)
    // would otherwise take the writer's share of a process held to a few,
    // make the whole file first and leave most of its writing alone at the
    // end. The part the writer waits for is never held back, whatever order
    // it asks in. All of it kept while the writer runs, past the read lock.
    constexpr size_t kMadeAhead = 512;
    std::vector<size_t> placeOf;
    std::atomic<size_t> writing{0};
    const auto moveWriter = [&writing](size_t place) {
        writing.store(place, std::memory_order_release);
        writing.notify_all();
    };
    bool ok = false;
    foundation::DispatchSemaphore written(0);
    QString folder;
    {
        // Not held when this thread holds the edit lock.
        const auto lock = readLock();
        folder = m_projectPath;
        // Each clip asks after its older file as it is written, from the
        // listing held here: asked of every clip before the making, on this
        // thread alone, it held the writer back.
        const VESource::ParameterFileListing listing(m_projectPath);
        const bool olderFilesMayBe = listing.mayHoldClipFiles();
        parts.reserve(m_assetClips.size() + m_annotations.size() + m_sourceLibrary.size());
        dictionary = projectDictionary(ClipForm::LateParts, &parts);
        made = std::vector<std::atomic<bool>>(parts.size());
        // Made in the order the file asks for them: its keys' order, the lists' own within each.
        std::vector<size_t> order(parts.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return parts[a].list < parts[b].list; });
        placeOf.resize(parts.size());
        for (size_t at = 0; at < order.size(); ++at)
            placeOf[order[at]] = at;
        writerQueue()->async([&] {
            ok = writeDataFile(dictionary, folder, [&](qsizetype id) {
                std::atomic<bool>& ready = made[size_t(id)];
                // Told at every wait, else a part in 64: the makers held back wake a few times a window.
                const size_t place = placeOf[size_t(id)];
                if (!ready.load(std::memory_order_acquire) || place % 64 == 0)
                    moveWriter(place);
                else
                    writing.store(place, std::memory_order_release);
                ready.wait(false, std::memory_order_acquire);
                // Let go once written, beside the writing, not by this
                // thread after it (the clip keeps its own where it may).
                return std::move(parts[size_t(id)].part);
            });
            // Done, or failed before the end: nothing waits for it any more.
            moveWriter(SIZE_MAX - kMadeAhead);
            written.signal();
        });
        foundation::apply(order.size(), [&](size_t at) {
            for (size_t seen = writing.load(std::memory_order_acquire); at >= seen + kMadeAhead;
                 seen = writing.load(std::memory_order_acquire))
                writing.wait(seen, std::memory_order_acquire);
            if (at + kClipLinesAhead < order.size())
                prefetchLines(parts[order[at + kClipLinesAhead]].clip, sizeof(VESource) + 128);
            if (at + kClipObjectsAhead < order.size())
                prefetchClipObjects(parts[order[at + kClipObjectsAhead]]);
            if (at + kClipListsAhead < order.size()) {
                const PendingPart& ahead = parts[order[at + kClipListsAhead]];
                prefetchRenderParts(ahead.render);
                prefetchKeyframeLists(ahead.keyframes);
            }
            if (at + kClipPointsAhead < order.size())
                prefetchKeyframePoints(parts[order[at + kClipPointsAhead]].keyframes);
            if (at + kClipPointPartsAhead < order.size())
                prefetchKeyframePointParts(parts[order[at + kClipPointPartsAhead]].keyframes);
            const size_t i = order[at];
            writeClip(parts[i]);
            if (olderFilesMayBe)
                if (const QString path = parts[i].clip->olderParameterFilePath(); !path.isEmpty())
                    parts[i].olderFile = foundation::fileSystemName(path);
            made[i].store(true, std::memory_order_release);
            made[i].notify_one();
        });
    }
    written.wait();
    if (ok) {
        std::vector<QByteArray> olderFiles;
        for (const PendingPart& p : parts)
            if (!p.olderFile.isEmpty())
                olderFiles.push_back(p.olderFile);
        removeOlderParameterFiles(olderFiles);
    }
    return ok;
}

QVariantMap VEProject::projectDictionary() const
{
    return projectDictionary(ClipForm::Dictionaries);
}

void VEProject::readClip(PendingPart& p)
{
    p.dictionary = p.clip->parameterDictionary();
    p.changes = p.clip->m_changes.load(std::memory_order_relaxed);
    p.keep = !p.clip->sharesParts();
}

void VEProject::makePart(PendingPart& p)
{
    // Written straight from the dictionary being made: its map is never built.
    auto part = foundation::PropertyList::xmlFragment(p.dictionary, kClipDepth);
    if (!part) {
        // Stays a dictionary, so the file's write fails as it would have.
        p.part = p.dictionary.toMap();
        p.dictionary = {};
        return;
    }
    // Let go here, on the thread that made it: a large project's
    // dictionaries are many small blocks.
    p.dictionary = {};
    p.part = std::move(*part);
    keepPart(p);
}

void VEProject::prefetchClipObjects(PendingPart& p)
{
    constexpr size_t kObjectBytes = 256;
    const VESource& clip = *p.clip;
    std::lock_guard lock(clip.m_lazyMutex);
    p.render = clip.m_renderParameter.get();
    p.keyframes = clip.m_keyFramesParameter.get();
    for (const void* object : {static_cast<const void*>(clip.m_animation.get()), static_cast<const void*>(clip.m_container.get()),
                               static_cast<const void*>(clip.m_info.get()), static_cast<const void*>(clip.m_keyFramesParameter.get()),
                               static_cast<const void*>(clip.m_renderParameter.get()),
                               static_cast<const void*>(clip.m_transformParameter.get()),
                               static_cast<const void*>(clip.m_transitionParameter.get())})
        if (object)
            prefetchLines(object, kObjectBytes);
}

void VEProject::writeClip(PendingPart& p)
{
    const VESource& clip = *p.clip;
    // The clip's part of the last save, which this one replaces: written
    // over where nothing else holds it (a rewrite being written still may).
    // Until this part is kept, a rewrite reads the clip whole.
    QVariant earlier;
    {
        std::lock_guard lock(clip.m_lazyMutex);
        earlier.swap(clip.m_savedPart);
    }
    auto part = foundation::PropertyList::xmlFragment(
        std::move(earlier), kClipDepth, [&clip](foundation::PlistDictWriter& d) { clip.putParameters(d); });
    p.changes = clip.m_changes.load(std::memory_order_relaxed);
    p.keep = !clip.sharesParts();
    if (!part) {
        // Stays a dictionary, so the file's write fails as it would have.
        p.part = clip.dictionaryOfParameter();
        return;
    }
    p.part = std::move(*part);
    keepPart(p);
}

void VEProject::keepPart(PendingPart& p)
{
    if (!p.keep)
        return;
    std::lock_guard lock(p.clip->m_lazyMutex);
    if (p.changes >= p.clip->m_savedPartChanges) {
        p.clip->m_savedPart = p.part;
        p.clip->m_savedPartChanges = p.changes;
    }
}

void VEProject::fillPendingParts(QVariantMap& dictionary, std::vector<PendingPart>& pending)
{
    if (pending.empty())
        return;
    foundation::apply(pending.size(), [&](size_t i) { makePart(pending[i]); });
    QString key;
    QVariantList list;
    for (PendingPart& p : pending) {
        if (p.list != key) {
            if (!key.isEmpty())
                dictionary.insert(key, list);
            key = p.list;
            list = dictionary.take(key).toList();
        }
        list[p.index] = std::move(p.part);
    }
    dictionary.insert(key, list);
}

QVariantMap VEProject::projectDictionary(ClipForm form, std::vector<PendingPart>* pending) const
{
    QVariantMap d;
    if (!m_projectID.isNull())
        d.insert(QStringLiteral("projectId"), m_projectID);
    if (!m_projectName.isNull())
        d.insert(QStringLiteral("projectName"), m_projectName);
    d.insert(QStringLiteral("coverImageName"), coverImageName());
    d.insert(QStringLiteral("fps"), m_fps);
    d.insert(QStringLiteral("scale"), static_cast<double>(m_scale));
    d.insert(QStringLiteral("sampleRate"), static_cast<qlonglong>(m_sampleRate));
    d.insert(QStringLiteral("channels"), static_cast<qlonglong>(m_channels));
    if (m_backgroundColor.isValid())
        d.insert(QStringLiteral("backgroundColor"), VAGeneral::hexStringWithAlphaColor(m_backgroundColor));
    d.insert(QStringLiteral("duration"), m_duration);

    auto clipList = [form, pending](const VESourceList& list, const QString& key) {
        QVariantList out;
        if (form == ClipForm::Dictionaries) {
            // Each clip's map made on several threads, as its part is for a
            // save: the editor makes this whole dictionary on its thread at
            // every open, save and close.
            out.resize(qsizetype(list.size()));
            QVariant* cells = out.data(); // unshared: written in place by index
            foundation::apply(list.size(), [&](size_t i) { cells[i] = list[i]->dictionaryOfParameter(); });
            return out;
        }
        // Each clip written as its part of the file, on several threads: the
        // clips are most of a large project, and the text is the same as the
        // whole written at once. The clips are read under the lock the
        // caller holds. A clip that cannot be written stays a dictionary, so
        // the file's write fails as it would have.
        if (form == ClipForm::LateParts) {
            out.reserve(qsizetype(list.size()));
            for (size_t i = 0; i < list.size(); ++i) {
                out.append(foundation::PropertyList::latePart(kClipDepth, qsizetype(pending->size())));
                pending->emplace_back(key, qsizetype(i), list[i].get());
            }
            return out;
        }
        std::vector<QVariant> parts(list.size());
        std::vector<PendingPart> made;
        if (form == ClipForm::KeptParts) {
            // The scheduled rewrite: what has not changed since its part was
            // made is not read again, and the rest only as dictionaries.
            for (size_t i = 0; i < list.size(); ++i) {
                const VESource& clip = *list[i];
                parts[i] = keptPart(clip.m_lazyMutex, clip.m_savedPart, clip.m_savedPartChanges, clip.m_changes);
                if (!parts[i].isValid())
                    made.emplace_back(key, qsizetype(i), list[i].get(), list[i]);
            }
        } else {
            made.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i)
                made.emplace_back(key, qsizetype(i), list[i].get());
        }
        foundation::apply(made.size(), [&](size_t i) {
            // Written at once, from the clip itself: no clip's dictionary is
            // made; the scheduled rewrite's are made after the lock is let go.
            if (form == ClipForm::Parts)
                writeClip(made[i]);
            else
                readClip(made[i]);
        });
        if (form == ClipForm::Parts)
            for (PendingPart& p : made)
                parts[size_t(p.index)] = std::move(p.part);
        out.reserve(qsizetype(parts.size()));
        for (QVariant& part : parts)
            out.append(std::move(part));
        if (form == ClipForm::KeptParts)
            pending->insert(pending->end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
        return out;
    };
    d.insert(kClipListKeys.at(0), clipList(m_assetClips, kClipListKeys.at(0)));
    d.insert(kClipListKeys.at(1), clipList(m_annotations, kClipListKeys.at(1)));
    QVariantList filters;
    for (const auto& filter : m_filterSources)
        filters << filter->filterParameter();
    d.insert(QStringLiteral("filters"), filters);
    d.insert(kClipListKeys.at(2), clipList(m_sourceLibrary, kClipListKeys.at(2)));
    QVariantList tracks;
    for (const auto& track : m_tracks)
        tracks << track->dictionaryOfParameter();
    d.insert(QStringLiteral("tracks"), tracks);

    d.insert(QStringLiteral("projectBackground"),
             (m_projectBackground ? *m_projectBackground : VEProjectBackground()).dictionaryOfParameter());
    d.insert(QStringLiteral("brush"), (m_brush ? m_brush : std::make_shared<VEBrush>())->dictionaryOfParameter());
    d.insert(QStringLiteral("aspectRatio"),
             (m_aspectRatio ? *m_aspectRatio : VEAspectRatio()).dictionaryOfParameter());
    d.insert(QStringLiteral("sourceLink"), (m_sourceLink ? *m_sourceLink : VESourceLink()).dictionaryOfParameter());
    d.insert(QStringLiteral("createTime"), static_cast<qlonglong>(m_createTime));
    d.insert(QStringLiteral("modifyTime"), static_cast<qlonglong>(m_modifyTime));
    d.insert(QStringLiteral("modifyVersion"), static_cast<qlonglong>(m_modifyVersion));
    if (m_subtitle)
        d.insert(QStringLiteral("subtitle"), m_subtitle->dictionaryOfParameter());
    return d;
}

// ---- Identity and times -----------------------------------------------------------------

QString VEProject::randomProjectID()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"))
        + QString::number(QRandomGenerator::global()->bounded(1000000));
}

int64_t VEProject::modifyTime()
{
    if (m_modifyTime == 0)
        m_modifyTime = nowSeconds();
    return m_modifyTime;
}

// ---- Settings with side effects --------------------------------------------------------

void VEProject::setProjectPath(const QString& value)
{
    EditLock lock(*this);
    m_projectPath = value;
    if (m_projectBackground)
        m_projectBackground->setProjectPath(value);
}

void VEProject::setProjectBackground(std::shared_ptr<VEProjectBackground> value)
{
    m_projectBackground = std::move(value);
    if (m_projectBackground)
        m_projectBackground->setProjectPath(m_projectPath);
}

bool VEProject::setProjectName(const QString& name, QString* error)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        foundation::log("VEProject", message, foundation::LogLevel::Error);
        return false;
    };
    if (m_projectName.isEmpty() || name == m_projectName || m_projectPath.isEmpty()) {
        EditLock lock(*this);
        m_projectName = name;
        return true;
    }
    // The name becomes a folder beside the working folder.
    if (!foundation::isSafeFileName(name))
        return fail(QStringLiteral("invalid project name \"%1\"").arg(name));

    const QString oldPath = QDir::cleanPath(QFileInfo(m_projectPath).absoluteFilePath());
    const QString newPath = QDir::cleanPath(QFileInfo(oldPath).dir().filePath(name));
    if (newPath != oldPath) {
        // Never adopt a folder that belongs to another project.
        if (foundation::fileExists(newPath))
            return fail(QStringLiteral("a file or folder \"%1\" already exists").arg(newPath));
        if (!QDir().rename(oldPath, newPath))
            return fail(QStringLiteral("cannot move %1 to %2").arg(oldPath, newPath));
    }
    {
        EditLock lock(*this);
        for (VESourceList* list : {&m_assetClips, &m_annotations}) {
            for (const auto& source : *list) {
                const QFileInfo file(source->filePath());
                if (!source->filePath().isEmpty() && QDir::cleanPath(file.absolutePath()) == oldPath)
                    source->setFilePath(QDir(newPath).filePath(file.fileName()));
            }
        }
        setProjectPath(newPath);
        m_projectName = name;
    }
    saveProjectInfo();
    return true;
}

void VEProject::setBackgroundColor(const QColor& color)
{
    EditLock lock(*this);
    m_backgroundColor = color;
    if (!m_projectBackground)
        m_projectBackground = std::make_shared<VEProjectBackground>();
    m_projectBackground->setBackgroundType(1);
    m_projectBackground->setColor(color);
    for (const auto& track : m_tracks) {
        if (track->trackType() != VETrackTypeVideo)
            continue;
        for (const auto& source : track->sources()) {
            if (!source->isClipSource())
                continue;
            const auto& background = source->renderParameter()->backgroundFilter();
            if (background && (!source->canUseBackBlur() || background->blurRadius() <= 0))
                background->setBlurRadius(0);
        }
    }
}

void VEProject::setBlurRadius(double radius)
{
    EditLock lock(*this);
    m_blurRadius = radius;
    if (radius == 0)
        return;
    auto it = std::find_if(m_tracks.begin(), m_tracks.end(),
                           [](const auto& track) { return track->trackType() == VETrackTypeVideo; });
    if (it == m_tracks.end())
        return;
    for (const auto& source : (*it)->sources()) {
        if (!source->isClipSource())
            continue;
        if (const auto& background = source->renderParameter()->backgroundFilter())
            background->setBlurRadius(radius);
    }
}

QSizeF VEProject::videoSize() const
{
    const QSizeF size = m_aspectRatio ? m_aspectRatio->videoSize() : QSizeF();
    // A project stored without a canvas rule still gets a canvas to draw on.
    if (!VEVideoGeneral::isNormalSize(size))
        return VEAspectRatio().videoSize();
    return size;
}

void VEProject::setVideoSize(const QSizeF& size)
{
    EditLock lock(*this);
    if (!m_aspectRatio)
        m_aspectRatio = std::make_shared<VEAspectRatio>();
    m_aspectRatio->setIsCustomVideoSize(true);
    m_aspectRatio->setCustomVideoSize(size);
}

void VEProject::setFps(double value)
{
    if (!(value > 0) || !std::isfinite(value))
        return;
    EditLock lock(*this);
    m_fps = value;
}

void VEProject::setCurrentSource(const std::shared_ptr<VESource>& source)
{
    EditLock lock(*this);
    if (m_currentSource)
        m_currentSource->setSelected(false);
    if (source)
        source->setSelected(true);
    m_currentSource = source;
}

// ---- Queries -------------------------------------------------------------------------

VESourceList VEProject::allSources() const
{
    VESourceList all;
    all.reserve(m_assetClips.size() + m_annotations.size() + m_filterSources.size());
    all.insert(all.end(), m_assetClips.begin(), m_assetClips.end());
    all.insert(all.end(), m_annotations.begin(), m_annotations.end());
    all.insert(all.end(), m_filterSources.begin(), m_filterSources.end());
    return all;
}

int32_t VEProject::mediaTypeWithAssetClips()
{
    bool audio = false;
    bool video = false;
    for (const auto& source : m_assetClips) {
        if (audio && video)
            break;
        if (std::dynamic_pointer_cast<VEAudioSource>(source)) {
            audio = true;
            m_tmpAudioSource = source;
        } else if (std::dynamic_pointer_cast<VEVideoSource>(source)) {
            video = true;
            m_tmpVideoSource = source;
        }
    }
    m_mediaType = video ? 3 : (audio ? 1 : 0);
    return m_mediaType;
}

int32_t VEProject::fetchMediaType()
{
    mediaTypeWithAssetClips();
    return m_mediaType;
}

bool VEProject::isSameFilePathWithSource(const std::shared_ptr<VESource>& source) const
{
    if (!source)
        return false;
    const VESourceList& list = source->isClipSource() ? m_assetClips : m_annotations;
    return std::any_of(list.begin(), list.end(), [&](const auto& other) {
        return other != source && other->filePath() == source->filePath();
    });
}

std::shared_ptr<VESource> VEProject::isSameAssetFileNameWithName(const QString& name) const
{
    for (const auto& source : m_assetClips)
        if (source->info()->assetName() == name)
            return source;
    return nullptr;
}

// ---- Subtitles ---------------------------------------------------------------------------

void VEProject::addSubtitlesFormFilePath(const QString& path, float /*startTime*/, const QFont& font,
                                         const QFont& /*subFont*/, const QColor& color, float alpha,
                                         int64_t /*layerIndex*/)
{
    auto subtitle = std::make_shared<VEProjectSubtitle>();
    subtitle->setFilePath(path);
    subtitle->setFont(font);
    subtitle->setColor(color);
    subtitle->setAlpha(alpha);
    subtitle->setAlignmentType(2);
    EditLock lock(*this);
    m_subtitle = std::move(subtitle);
}

void VEProject::addSubtitlesFormFilePath(const QString& path, float startTime, const QFont& font,
                                         const QFont& subFont, const QColor& color, int64_t layerIndex)
{
    addSubtitlesFormFilePath(path, startTime, font, subFont, color, 1.0f, layerIndex);
}

// ---- Library -------------------------------------------------------------------------------

void VEProject::addSourceToLibrary(const std::shared_ptr<VESource>& source)
{
    if (!source)
        return;
    {
        EditLock lock(*this);
        // Bound like the library clips the reader loads, so both place
        // themselves on this project's canvas.
        auto copy = source->copy();
        copy->setProject(shared_from_this());
        m_sourceLibrary.push_back(std::move(copy));
    }
    scheduleSave();
}

void VEProject::removeSourceAtLibrary(const std::shared_ptr<VESource>& source)
{
    {
        EditLock lock(*this);
        eraseFrom(m_sourceLibrary, source);
    }
    removeFileWithSource(source);
    scheduleSave();
}

// ---- Files ----------------------------------------------------------------------------------

bool VEProject::isFolderOwnFileName(const QString& fileName)
{
    static const QStringList own{kDataFileName,
                                 QStringLiteral("VAProject.plist"),
                                 QStringLiteral("mediaSource.plist"),
                                 QStringLiteral("folderInfo.plist"),
                                 QStringLiteral("trackmarkInfo.plist"),
                                 VEProjectBackground::kBackgroundImageName,
                                 QStringLiteral("texture"),
                                 QStringLiteral("EditorSound"),
                                 QStringLiteral("SeparateAudio")};
    return own.contains(fileName, Qt::CaseInsensitive);
}

bool VEProject::isExistsAtPath(const QString& path)
{
    return !path.isEmpty() && foundation::fileExists(path);
}

bool VEProject::removeFileWithPath(const QString& path)
{
    if (!isExistsAtPath(path))
        return false;
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

void VEProject::removeFileWithSource(const std::shared_ptr<VESource>& source) const
{
    if (!source)
        return;
    // The clip's own folder may differ from ours; only ours is looked in.
    const QString name = source->parameterFileName();
    if (m_projectPath.isEmpty() || !foundation::isSafeFileName(name)
        || isFolderOwnFileName(name + QStringLiteral(".plist")))
        return;
    const QString path = QDir(m_projectPath).filePath(name + QStringLiteral(".plist"));
    if (foundation::isRegularFile(path))
        QFile::remove(path);
}

// ---- Cover picture ---------------------------------------------------------------------------

QString VEProject::coverImageName() const
{
    if (m_coverImageName.isEmpty())
        m_coverImageName = randomProjectID() + QStringLiteral(".png");
    return m_coverImageName;
}

QImage VEProject::coverImage()
{
    if (m_projectPath.isEmpty())
        return {};
    const QString path = QDir(m_projectPath).filePath(coverImageName());
    if (!m_assetClips.empty() && !m_assetClips.front()->filePath().isEmpty()) {
        // Written as TIFF whatever the name says: read by content.
        return imageWithContentsOfFile(path);
    }
    if (foundation::isRegularFile(path))
        QFile::remove(path);
    return {};
}

void VEProject::saveCoverImage(const QImage& image)
{
    if (m_projectPath.isEmpty())
        return;
    const QDir folder(m_projectPath);
    for (const QString& name : {coverImageName(), kOldCoverFileName}) {
        const QString path = folder.filePath(name);
        if (foundation::isRegularFile(path))
            QFile::remove(path);
    }
    if (image.isNull())
        return;
    foundation::writeFileAtomically(folder.filePath(coverImageName()), tiffRepresentation(image));
}

void VEProject::refreshCoverImage(std::function<void(const QImage&)> complete)
{
    coverImageName();
    const auto first = m_assetClips.empty() ? nullptr : m_assetClips.front();
    if (!first) {
        saveCoverImage(QImage());
        if (complete)
            complete(QImage());
        return;
    }
    if (auto image = std::dynamic_pointer_cast<VEImageSource>(first)) {
        const QImage thumbnail = image->thumbnail();
        saveCoverImage(thumbnail);
        if (complete)
            complete(thumbnail);
        return;
    }
    auto video = std::dynamic_pointer_cast<VEVideoSource>(first);
    if (!video) {
        if (complete)
            complete(QImage());
        return;
    }
    std::weak_ptr<VEProject> weak = weak_from_this();
    video->fetchVideoThumbnailComplete([weak, complete = std::move(complete)](const QImage& image) {
        if (auto project = weak.lock())
            project->saveCoverImage(image);
        if (complete)
            complete(image);
    });
}

// ---- Tracks -------------------------------------------------------------------------------------

void VEProject::setTrackIndexFollowingClips(VETrackItem& track, int64_t index)
{
    track.setTrackIndex(index);
    for (const auto& source : track.sources())
        source->setTrackIndex(index);
}

std::shared_ptr<VETrackItem> VEProject::addTrack()
{
    return addTrackWithType(VETrackTypeVideo);
}

std::shared_ptr<VETrackItem> VEProject::addTrackWithType(int64_t trackType)
{
    return addTrackAtIndex(static_cast<int64_t>(m_tracks.size()), trackType);
}

std::shared_ptr<VETrackItem> VEProject::addTrackAtIndex(int64_t index)
{
    return addTrackAtIndex(index, VETrackTypeVideo);
}

std::shared_ptr<VETrackItem> VEProject::addTrackAtIndex(int64_t index, int64_t trackType)
{
    if (index < 0 || index > static_cast<int64_t>(m_tracks.size()))
        return nullptr;
    auto track = std::make_shared<VETrackItem>();
    {
        EditLock lock(*this);
        for (size_t position = static_cast<size_t>(index); position < m_tracks.size(); ++position)
            m_tracks[position]->setTrackIndex(m_tracks[position]->trackIndex() + 1);
        for (const auto& source : allSources())
            if (source->trackIndex() >= index)
                source->setTrackIndex(source->trackIndex() + 1);
        track->setTrackIndex(index);
        track->setTrackType(trackType);
    }
    addTrack(track);
    return track;
}

void VEProject::addTrack(const std::shared_ptr<VETrackItem>& track)
{
    if (!track)
        return;
    {
        EditLock lock(*this);
        track->setProject(shared_from_this());
        const int64_t position = std::clamp<int64_t>(track->trackIndex(), 0, static_cast<int64_t>(m_tracks.size()));
        m_tracks.insert(m_tracks.begin() + position, track);
    }
    scheduleSave();
}

void VEProject::addTrackWithItem(const std::shared_ptr<VETrackItem>& track)
{
    if (!track)
        return;
    EditLock lock(*this);
    const int64_t index = std::max<int64_t>(track->trackIndex(), 0);
    for (size_t position = static_cast<size_t>(index); position < m_tracks.size(); ++position)
        setTrackIndexFollowingClips(*m_tracks[position], m_tracks[position]->trackIndex() + 1);
}

void VEProject::addTracks(const VETrackList& tracks)
{
    EditLock lock(*this);
    for (const auto& track : tracks)
        addTrack(track);
    for (size_t position = 0; position < m_tracks.size(); ++position)
        setTrackIndexFollowingClips(*m_tracks[position], static_cast<int64_t>(position));
    for (const auto& track : m_tracks)
        track->resetSources();
}

void VEProject::removeTrackAtIndex(int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(m_tracks.size()))
        return;
    {
        EditLock lock(*this);
        const auto track = m_tracks[static_cast<size_t>(index)];
        track->resetSources();
        const VESourceList clips = track->sources();
        for (const auto& source : clips)
            removeSource(source, 0);
        if (m_currentSource && m_currentSource->trackIndex() == index) {
            m_currentSource->setSelected(false);
            m_currentSource.reset();
        }
        for (size_t position = static_cast<size_t>(index) + 1; position < m_tracks.size(); ++position)
            setTrackIndexFollowingClips(*m_tracks[position], static_cast<int64_t>(position) - 1);
        m_tracks.erase(m_tracks.begin() + index);
        resetDuration();
    }
    scheduleSave();
}

void VEProject::removeTracks(const VETrackList& tracks)
{
    {
        EditLock lock(*this);
        const VETrackList given = tracks; // the caller may hand us our own list
        for (const auto& track : given) {
            if (!track)
                continue;
            track->resetSources();
            const VESourceList clips = track->sources();
            for (const auto& source : clips)
                removeSource(source, VEVideoCustomConfig::sourceMoveHandleType());
        }
        for (const auto& track : given)
            eraseFrom(m_tracks, track);
        for (size_t position = 0; position < m_tracks.size(); ++position)
            setTrackIndexFollowingClips(*m_tracks[position], static_cast<int64_t>(position));
        resetDuration();
    }
    scheduleSave();
}

void VEProject::moveTrackIndex(int64_t from, int64_t to)
{
    const auto count = static_cast<int64_t>(m_tracks.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    {
        EditLock lock(*this);
        const auto moved = m_tracks[static_cast<size_t>(from)];
        setTrackIndexFollowingClips(*moved, to);
        if (to < from) {
            for (int64_t position = to; position < from; ++position)
                setTrackIndexFollowingClips(*m_tracks[static_cast<size_t>(position)], position + 1);
        } else {
            for (int64_t position = from + 1; position <= to; ++position)
                setTrackIndexFollowingClips(*m_tracks[static_cast<size_t>(position)], position - 1);
        }
        m_tracks.erase(m_tracks.begin() + from);
        m_tracks.insert(m_tracks.begin() + to, moved);
    }
    scheduleSave();
}

