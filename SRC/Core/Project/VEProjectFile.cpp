// A project's folder and its "data.plist": the file read into a project,
// written by a save and by the scheduled rewrites, and the folder's own
// files kept apart from the clips'.

#include "Core/Project/VEProject.h"

#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/ProjectRewriteNotice.h"
#include "Core/Project/ProjectSaveState.h"
#include "Core/Project/VAGeneral.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEBrush.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VEProjectBackground.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Subtitle/VEProjectSubtitle.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"
#include "platform/foundation/FileNames.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantList>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <numeric>

using namespace veplist;

namespace {

const QString kDataFileName = QStringLiteral("data.plist");
// The top-level lists of clips in "data.plist".
const QStringList kClipListKeys{QStringLiteral("assets"), QStringLiteral("annotations"), QStringLiteral("sourceLibrary")};
// Where a clip's dictionary stands in "data.plist": in a list of the top dictionary.
constexpr int kClipDepth = 2;

} // namespace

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
    // they point to in turn (kept by the clip for the save's length). Set
    // by one maker and read by the next few, on other threads: through
    // `noteAhead` and `aheadOf` only.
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

// A part's pointer to a clip's object, handed from the maker that read it
// to those that prefetch what it points to. Released from under the clip's
// lock (where the object may just have been made), so what it points to is
// there for them.
template <typename T>
void noteAhead(const T*& slot, const T* object)
{
    std::atomic_ref(slot).store(object, std::memory_order_release);
}

// None while that maker has not got there yet: nothing is asked ahead then.
template <typename T>
const T* aheadOf(const T*& slot)
{
    return std::atomic_ref(slot).load(std::memory_order_acquire);
}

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


// ---- Reading --------------------------------------------------------------------------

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
    m_fps = floatAt(d, "fps");
    // Frame times divide by the rate: a project stored without a usable one
    // opens at the default.
    if (!(m_fps > 0))
        m_fps = kDefaultFps;
    m_scale = floatAt(d, "scale");
    m_sampleRate = intAt(d, "sampleRate");
    m_channels = intAt(d, "channels");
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

    if (const int64_t v = int64At(d, "createTime"))
        m_createTime = v;
    if (const int64_t v = int64At(d, "modifyTime"))
        m_modifyTime = v;
    if (const int64_t v = int64At(d, "modifyVersion"))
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
    m_modifyTime = QDateTime::currentSecsSinceEpoch();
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
    // ahead of it: the makers would otherwise take the writer's share of a
    // process held to a few, make the whole file first and leave most of its
    // writing alone at the end. The part the writer waits for is never held
    // back, whatever order it asks in. All of it kept while the writer runs,
    // past the read lock.
    constexpr size_t kMadeAhead = 512;
    // This thread and three of the pool's make the parts: together they keep
    // ahead of the writer, whose system calls are most of a save. One maker
    // for each processor of a large machine slowed the writer by three
    // quarters, each of its copies into the system's cache taking longer
    // beside them, and the save took 1.6 times the processor time.
    constexpr size_t kSaveHelpers = 3;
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
                PendingPart& ahead = parts[order[at + kClipListsAhead]];
                prefetchRenderParts(aheadOf(ahead.render));
                prefetchKeyframeLists(aheadOf(ahead.keyframes));
            }
            if (at + kClipPointsAhead < order.size())
                prefetchKeyframePoints(aheadOf(parts[order[at + kClipPointsAhead]].keyframes));
            if (at + kClipPointPartsAhead < order.size())
                prefetchKeyframePointParts(aheadOf(parts[order[at + kClipPointPartsAhead]].keyframes));
            const size_t i = order[at];
            writeClip(parts[i]);
            if (olderFilesMayBe)
                if (const QString path = listing.olderParameterFilePathOf(*parts[i].clip); !path.isEmpty())
                    parts[i].olderFile = foundation::fileSystemName(path);
            made[i].store(true, std::memory_order_release);
            made[i].notify_one();
        }, kSaveHelpers);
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
    std::lock_guard lock(p.clip->m_lazyMutex);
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
    noteAhead(p.render, static_cast<const VERenderParameter*>(clip.m_renderParameter.get()));
    noteAhead(p.keyframes, static_cast<const VEKeyFramesParameter*>(clip.m_keyFramesParameter.get()));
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
    if (!part) {
        // Stays a dictionary, so the file's write fails as it would have.
        p.part = clip.dictionaryOfParameter();
        return;
    }
    p.part = std::move(*part);
    // Whether another holds an object of the clip, and the part kept where
    // none does, under one taking of the clip's lock: each taking waits for
    // the lines just written to reach the cache.
    std::lock_guard lock(clip.m_lazyMutex);
    p.keep = !clip.sharesParts();
    keepPartHeld(p);
}

void VEProject::keepPart(PendingPart& p)
{
    if (!p.keep)
        return;
    std::lock_guard lock(p.clip->m_lazyMutex);
    keepPartHeld(p);
}

void VEProject::keepPartHeld(PendingPart& p)
{
    if (p.keep && p.changes >= p.clip->m_savedPartChanges) {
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
