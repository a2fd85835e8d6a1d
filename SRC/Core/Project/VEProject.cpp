/*
 * Holds a project's clips, annotations, filters, library and tracks, along with its canvas,
 * background, cover picture and name. List edits such as adding or removing a track run under an
 * EditLock, which one thread may nest, while readers on other threads use readLock. A track and
 * its clips each store the track index, and it has to match the track's place in m_tracks, so the
 * track methods renumber whenever they insert, move or erase. Edits that must reach the file end
 * in scheduleSave, mostly once the method's own lock is released.
 */
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectReadLock.h"
#include "platform/foundation/FileNames.h"

#include "Core/Parameters/VEBackgroundFilter.h"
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
#include "Core/Project/ProjectSaveState.h"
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
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QRandomGenerator>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace veplist;

namespace {

// Deleted together with the current cover whenever a cover is saved, so that no stale picture
// stays in the folder.
const QString kOldCoverFileName = QStringLiteral("coverThumbnail.png");

int64_t nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Compares pointers, not contents, and erases the first match only; false means the item was not
// in the list.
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

// ---- Locking -------------------------------------------------------------------------

VEProject::EditLock::EditLock(const VEProject& project)
    : m_project(project)
{
    // This thread already holds the mutex, and locking it again would deadlock, so a nested edit
    // only counts its depth. The comparison is reliable without the mutex because no other thread
    // stores this thread's id.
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
    // A nested lock leaves the mutex to the outermost one.
    if (!m_owner) {
        --m_project.m_writerDepth;
        return;
    }
    // The writer id is cleared while the mutex is still held. Cleared after the unlock, it could
    // wipe the id of the next writer, whose nested edits would then block on themselves.
    m_project.m_writer.store(std::thread::id());
    m_project.m_writerDepth = 0;
    m_project.m_mutex.unlock();
}

std::shared_lock<std::shared_mutex> VEProject::readLock() const
{
    // The writing thread gets a lock object that holds nothing, since taking the shared side as
    // well would deadlock. Such an object protects nothing once the surrounding edit has ended.
    if (m_writer.load() == std::this_thread::get_id())
        return std::shared_lock<std::shared_mutex>(m_mutex, std::defer_lock);
    return std::shared_lock<std::shared_mutex>(m_mutex);
}

VEProjectReadLock::VEProjectReadLock(std::shared_ptr<const VEProject> project)
    : m_project(std::move(project))
{
    // Without a project the lock stays empty, so a null project is allowed.
    if (m_project)
        m_lock = m_project->readLock();
}

// ---- Creation --------------------------------------------------------------------------

VEProject::VEProject(Passkey)
    : m_saveState(std::make_shared<SaveState>())
    , m_placement(std::make_unique<PlacementState>())
{
}

VEProject::~VEProject()
{
    // Only empties the lists, without the snapshot step that clear takes first.
    clearLists();
}

std::shared_ptr<VEProject> VEProject::init()
{
    // The project must be owned by a shared pointer before addTrack runs below, because addTrack
    // calls shared_from_this; that is why this setup is not in the constructor.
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

std::shared_ptr<VEProject> VEProject::copyProjectWithIsCopySourcePath(bool isCopySourcePath) const
{
    // The copy is rendered elsewhere and never saved: it starts from a plain
    // new project and takes this project's folder only as the place its clips
    // refer to; its writes are switched off, so neither a scheduled save nor a
    // stray explicit one can put the copy's state into this project's file.
    auto copy = init();
    copy->m_writesDisabled = true;
    // Drops the video track that init added, so only copies of this project's tracks end up in the
    // list. It follows the write switch because removeTracks schedules a save.
    copy->removeTracks(copy->m_tracks);

    // Held until the return, so an edit on another thread cannot change the lists halfway through.
    // The copy's own locks below use a different mutex.
    auto lock = readLock();
    copy->m_fps = m_fps;
    copy->m_scale = m_scale;
    copy->m_sampleRate = m_sampleRate;
    copy->m_channels = m_channels;
    // Runs while the copy still has no tracks, so its walk over video clips finds nothing and the
    // clips copied later keep their own blur radius.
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
        // A filter copy of another type is left out, not stored as null.
        if (!clip)
            continue;
        clip->setProject(copy);
        copy->m_filterSources.push_back(std::move(clip));
    }
    // Library clips are copied without their files and are not bound to the copy.
    copyClips(m_sourceLibrary, copy->m_sourceLibrary, false, false);
    // Tracks follow the clip lists, so resetSources runs when the copied clips are in place and
    // bound.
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

// ---- Identity and times -----------------------------------------------------------------

QString VEProject::randomProjectID()
{
    // Twelve digits of local time, then a random number below 1000000 without padding: 42 adds
    // just two digits, so the length runs from 13 to 18.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"))
        + QString::number(QRandomGenerator::global()->bounded(1000000));
}

int64_t VEProject::modifyTime()
{
    // Zero stands for "not set"; the first request fills in the current time and later ones return
    // the same value.
    if (m_modifyTime == 0)
        m_modifyTime = nowSeconds();
    return m_modifyTime;
}

// ---- Settings with side effects --------------------------------------------------------

void VEProject::setProjectPath(const QString& value)
{
    // The background holds its own copy of the path, so both change together; setProjectBackground
    // does the same for a new background.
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
    // With no earlier name, no change or no folder there is nothing to move, so the name is stored
    // without a check and without a save.
    if (m_projectName.isEmpty() || name == m_projectName || m_projectPath.isEmpty()) {
        EditLock lock(*this);
        m_projectName = name;
        return true;
    }
    // The name becomes a folder beside the working folder.
    if (!foundation::isSafeFileName(name))
        return fail(QStringLiteral("invalid project name \"%1\"").arg(name));

    // Cleaned first because a trailing slash would make dir() return the folder itself, not its
    // parent. Example: "/work/Old/" becomes "/work/Old", and the name "New" gives "/work/New".
    const QString oldPath = QDir::cleanPath(QFileInfo(m_projectPath).absoluteFilePath());
    const QString newPath = QDir::cleanPath(QFileInfo(oldPath).dir().filePath(name));
    // The paths can be equal although the name differs, when the folder already bears the new
    // name; then only the model changes.
    if (newPath != oldPath) {
        // Never adopt a folder that belongs to another project.
        if (foundation::fileExists(newPath))
            return fail(QStringLiteral("a file or folder \"%1\" already exists").arg(newPath));
        // The folder moves before the model is touched, so a failure leaves the name and all clip
        // paths as they were.
        if (!QDir().rename(oldPath, newPath))
            return fail(QStringLiteral("cannot move %1 to %2").arg(oldPath, newPath));
    }
    {
        EditLock lock(*this);
        for (VESourceList* list : {&m_assetClips, &m_annotations}) {
            for (const auto& source : *list) {
                const QFileInfo file(source->filePath());
                // Only files lying directly in the moved folder get a new path: "/work/Old/a.mp4"
                // becomes "/work/New/a.mp4", while a clip kept elsewhere stays as it is.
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
            // A clip that can use the blurred back and has a positive radius keeps it; for the
            // others the radius becomes exactly 0, negative ones included.
            if (background && (!source->canUseBackBlur() || background->blurRadius() <= 0))
                background->setBlurRadius(0);
        }
    }
}

void VEProject::setBlurRadius(double radius)
{
    EditLock lock(*this);
    m_blurRadius = radius;
    // Zero is stored for the project, but the clips keep the radius they have.
    if (radius == 0)
        return;
    // Only the first video track is changed, whereas setBackgroundColor walks through every video
    // track.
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
    // The size has effect only through the custom flag. It is not checked here; videoSize falls
    // back to the default canvas for a size that is not normal.
    m_aspectRatio->setIsCustomVideoSize(true);
    m_aspectRatio->setCustomVideoSize(size);
}

void VEProject::setFps(double value)
{
    // The negated comparison also refuses not-a-number; a refused value leaves the old rate in
    // place.
    if (!(value > 0) || !std::isfinite(value))
        return;
    EditLock lock(*this);
    m_fps = value;
}

void VEProject::setCurrentSource(const std::shared_ptr<VESource>& source)
{
    EditLock lock(*this);
    // Deselecting comes first, so choosing the current source again leaves it selected. Null just
    // clears the selection.
    if (m_currentSource)
        m_currentSource->setSelected(false);
    if (source)
        source->setSelected(true);
    m_currentSource = source;
}

// ---- Queries -------------------------------------------------------------------------

VESourceList VEProject::allSources() const
{
    // A new list in the order clips, annotations, filters; library clips are not part of it. No
    // lock is taken, so a caller off the editing thread needs one.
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
    // Video outranks audio: one audio and one video clip give 3, audio alone gives 1, neither
    // gives 0. The scan above stops early only when both kinds were seen.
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
    // Looks only in the list of the source's own kind and skips the source itself, so true means
    // that another entry there uses the same file.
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
    // Set up completely before the lock is taken, so a reader holding the lock sees either the
    // former subtitle or the finished one. The new subtitle replaces the former.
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
        // The library holds copies, so the match needs the library's own object; the clip once
        // passed to addSourceToLibrary is not found here.
        eraseFrom(m_sourceLibrary, source);
    }
    removeFileWithSource(source);
    scheduleSave();
}

// ---- Cover picture ---------------------------------------------------------------------------

QString VEProject::coverImageName() const
{
    // Made on first use, even from a const project, and kept from then on, so later saves and
    // reads agree on one file.
    if (m_coverImageName.isEmpty())
        m_coverImageName = randomProjectID() + QStringLiteral(".png");
    return m_coverImageName;
}

QImage VEProject::coverImage()
{
    if (m_projectPath.isEmpty())
        return {};
    const QString path = QDir(m_projectPath).filePath(coverImageName());
    // Reading has a side effect: when there is no first clip, or it has no file, the stored cover
    // is deleted below and an empty image is returned.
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
    // Both files go before anything is written, so saving a null image is the way to remove the
    // cover.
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
    // Makes sure the cover has a name now, before any thumbnail arrives.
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
    // A first clip that is neither image nor video has no picture: the caller gets an empty image,
    // and the stored cover stays.
    if (!video) {
        if (complete)
            complete(QImage());
        return;
    }
    // The callback holds the project weakly, so a pending thumbnail does not keep it alive. If the
    // project is gone by then, nothing is saved, but the caller still gets the image.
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
    // Clips are reached through the track's own list, so that list must be up to date, or some
    // clips keep the old index.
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
    // An index equal to the track count is allowed and appends; anything outside gives null and
    // changes nothing.
    if (index < 0 || index > static_cast<int64_t>(m_tracks.size()))
        return nullptr;
    auto track = std::make_shared<VETrackItem>();
    {
        EditLock lock(*this);
        // Makes room in the numbering. Inserting at 1 among tracks 0, 1, 2 turns the last two into
        // 2 and 3, and the new track takes 1.
        for (size_t position = static_cast<size_t>(index); position < m_tracks.size(); ++position)
            m_tracks[position]->setTrackIndex(m_tracks[position]->trackIndex() + 1);
        // Clips, annotations and filters move by their own stored index, so this does not depend
        // on the tracks' clip lists being current.
        for (const auto& source : allSources())
            if (source->trackIndex() >= index)
                source->setTrackIndex(source->trackIndex() + 1);
        track->setTrackIndex(index);
        track->setTrackType(trackType);
    }
    // The index set above decides where addTrack inserts the track.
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
        // The position is clamped but the stored index is not: index 7 among three tracks is
        // inserted at 3 and stays 7. The other tracks are not renumbered here; callers see to
        // that.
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
    // Opens a gap in the numbering only: with tracks 0, 1, 2 and a given index of 1, the last two
    // become 2 and 3 with their clips, and m_tracks keeps its length. A negative index counts as
    // 0.
    const int64_t index = std::max<int64_t>(track->trackIndex(), 0);
    for (size_t position = static_cast<size_t>(index); position < m_tracks.size(); ++position)
        setTrackIndexFollowingClips(*m_tracks[position], m_tracks[position]->trackIndex() + 1);
}

void VEProject::addTracks(const VETrackList& tracks)
{
    // Held over the whole batch, with addTrack nesting its own lock, so no reader sees the
    // numbering between two inserts.
    EditLock lock(*this);
    for (const auto& track : tracks)
        addTrack(track);
    // Numbering by position settles gaps and duplicates. Adding a track of index 1 to tracks 0 and
    // 1 puts it between them, and the three become 0, 1, 2.
    for (size_t position = 0; position < m_tracks.size(); ++position)
        setTrackIndexFollowingClips(*m_tracks[position], static_cast<int64_t>(position));
    // Done last, when every track has its final index.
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
        // Brings the track's clip list up to date first, so that no clip is left behind without a
        // track.
        track->resetSources();
        // A copy, since removing a clip may change the track's list during the loop.
        const VESourceList clips = track->sources();
        for (const auto& source : clips)
            removeSource(source, 0);
        // Must come before the renumbering, which gives the next track's clips this same index and
        // would deselect one of them.
        if (m_currentSource && m_currentSource->trackIndex() == index) {
            m_currentSource->setSelected(false);
            m_currentSource.reset();
        }
        // Removing track 1 of four turns 2 into 1 and 3 into 2; the entry itself is erased only
        // afterwards, so positions here are still the old ones.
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
        // Tracks leave the list only after all their clips are gone. A given track that is not in
        // the list is passed over here.
        for (const auto& track : given)
            eraseFrom(m_tracks, track);
        // Any positions may have gone, so all are renumbered: removing 0 and 2 of four leaves the
        // old 1 and 3 as 0 and 1.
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
        // Indexes are changed while m_tracks is still in the old order, and both loops leave out
        // the position `from`, so the moved track keeps the index given here.
        setTrackIndexFollowingClips(*moved, to);
        if (to < from) {
            // Moving 3 to 1 shifts the tracks between up: 1 becomes 2 and 2 becomes 3.
            for (int64_t position = to; position < from; ++position)
                setTrackIndexFollowingClips(*m_tracks[static_cast<size_t>(position)], position + 1);
        } else {
            // Moving 0 to 2 shifts them down: 1 becomes 0 and 2 becomes 1. With equal positions
            // the loop does not run.
            for (int64_t position = from + 1; position <= to; ++position)
                setTrackIndexFollowingClips(*m_tracks[static_cast<size_t>(position)], position - 1);
        }
        // `to` is the final position, so it needs no correction after the erase: A B C D with 0
        // moved to 2 becomes B C D, then B C A D.
        m_tracks.erase(m_tracks.begin() + from);
        m_tracks.insert(m_tracks.begin() + to, moved);
    }
    scheduleSave();
}

