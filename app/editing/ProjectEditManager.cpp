#include "editing/ProjectEditManager.h"
#include "editing/ClipEditLock.h"

#include "editing/ToolUsage.h"
#include "editing/VEUndoRedoManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLMediaSource.h"
#include "shell/TLMediaModel.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEContainer.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"

#include "platform/foundation/NotificationCenter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

std::shared_ptr<VEProject> currentProject()
{
    return VEProjectManager::defaultManager()->currentProject();
}

void refuse(const ProjectEditManager::SourceCompletion& completed)
{
    if (completed)
        completed(false, {}, nullptr, std::nullopt);
}

// A clip conflicts with a new one of span [s, e] when s lies within it (both
// ends count) or when it starts inside the span; a new audio clip that would
// end exactly where a clip begins conflicts too, a new video clip does not.
bool conflicts(const VESource& clip, double s, double e, bool audio)
{
    if (clip.startTime() <= s && s <= clip.endTime())
        return true;
    return clip.startTime() > s && (audio ? clip.startTime() <= e : clip.startTime() < e);
}

// The editor's placement where it differs from the engine's, applied after
// the engine placed the clip: a mask covers the 16:9 frame of the canvas's
// shorter side (not the canvas), and a GIF shows at its own picture size.
void placeByEditorRules(VESource& source, const VEProject& project)
{
    if (dynamic_cast<VETextSource*>(&source))
        return;
    if (source.subType() == VESourceSubTypeMask) {
        const QSizeF canvas = project.videoSize();
        const double h = std::min(canvas.width(), canvas.height());
        const QSizeF size(h / 9 * 16, h);
        source.setBaseFrame(source.frameWithDataSize(size));
        source.setOriginalSize(size);
    } else if (source.subType() == VESourceSubTypeGif
               && QFileInfo(source.filePath()).suffix().toLower() == QLatin1String("gif")) {
        const QSize size = QImageReader(source.filePath()).size();
        if (size.isValid())
            source.setBaseFrame(source.frameWithDataSize(QSizeF(size)));
    }
}

// The engine names every new clip, an empty name too; the editor keeps the
// clip's own name when none is given.
QString nameFor(const VESource& source, const QString& assetName)
{
    return assetName.isEmpty() ? source.info()->assetName() : assetName;
}

// The engine's three lists of one placing operation, kept for the step.
struct Changes {
    SourceChangeSet set;
    SourceChangeCallback keep()
    {
        return [this](const SourceChangeList& added, const SourceChangeList& removed,
                      const SourceChangeList& changed) {
            set.added.insert(set.added.end(), added.begin(), added.end());
            set.removed.insert(set.removed.end(), removed.begin(), removed.end());
            set.changed.insert(set.changed.end(), changed.begin(), changed.end());
        };
    }
};

} // namespace

void ProjectEditManager::settleTracks(VEProject& project)
{
    std::set<int64_t> every;
    for (const auto& track : project.tracks())
        every.insert(track->trackIndex());
    settleTracks(project, every);
}

void ProjectEditManager::settleTracks(VEProject& project, const std::set<int64_t>& touched)
{
    // The video and effect lists in time order and the touched tracks
    // gathered again, so that an undone edit saves as the project was. A
    // clip's container holds its place on its track, numbered when its
    // track is gathered: the other tracks keep their lists and numbers.
    VEProject::EditLock lock(project);
    // Only the clips that reported a change since are placed again.
    project.sortClipListsByStart();
    for (const auto& track : project.tracks()) {
        if (touched.count(track->trackIndex()))
            track->resetSources();
    }
}

ProjectEditManager& ProjectEditManager::projectEditManager()
{
    static ProjectEditManager* shared = new ProjectEditManager();
    return *shared;
}

std::shared_ptr<VEProject> ProjectEditManager::project() const
{
    return currentProject();
}

double ProjectEditManager::fps() const
{
    const auto project = currentProject();
    return project ? project->fps() : 0;
}

void ProjectEditManager::postSources(const SourceList& sources, int64_t type) const
{
    auto object = std::make_shared<SourceHandleNotificationObject>();
    object->sources = sources;
    object->sourceHandleType = type;
    foundation::NotificationCenter::defaultCenter().post(kSourceHandleNotification, object);
}

// ---- Placing new clips --------------------------------------------------------------------

void ProjectEditManager::placeWithEngine(const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VETrackItem>& trackItem, double startTime,
                                         bool isUndoRedo, const SourceCompletion& completed, const EngineMaker& make)
{
    const auto project = currentProject();
    if (!source || !project) {
        refuse(completed);
        return;
    }
    // The engine's own track search looks at the start only; the editor's
    // looks at the clip's whole span, so the engine is always handed a track.
    auto track = trackItem;
    std::shared_ptr<VETrackItem> madeTrack;
    if (!track) {
        const int64_t kind = source->sourceType() == VESourceTypeAudio ? VETrackTypeAudio : VETrackTypeVideo;
        const double duration =
            source->duration() == 0 ? VEProjectEditManager::kDefaultSourceDuration : source->duration();
        // A filter clip (a mosaic from the tool bar, an added filter or mask)
        // on a free track below the pictures would change nothing in sight.
        const int64_t lowest =
            source->sourceType() == VESourceTypeFilter ? lowestFilterTrackIndex(startTime, duration) : 0;
        track = needAddTrack(kind, startTime, duration, lowest);
        if (!track) {
            const int64_t newIndex = kind == VETrackTypeAudio ? 0 : static_cast<int64_t>(project->tracks().size());
            madeTrack = addAutoTrack(kind, newIndex, startTime, duration, {}, lowest);
            if (!madeTrack) {
                refuse(completed);
                return;
            }
            track = madeTrack;
        }
    }
    bool ok = false;
    SourceList clips;
    QVariantMap changes;
    {
        VEProject::EditLock lock(*project);
        make(track, [&](bool success, const SourceList& made, const std::shared_ptr<VETrackItem>&,
                        const std::optional<QVariantMap>& set) {
            ok = success;
            clips = made;
            changes = set.value_or(QVariantMap());
        });
        if (ok)
            placeByEditorRules(*source, *project);
        settleTracks(*project, {source->trackIndex()});
    }
    if (!ok) {
        refuse(completed);
        return;
    }
    // Undoing an insert that needed a new track removes the track too.
    finishInsert(clips, madeTrack, changes, isUndoRedo, completed);
}

void ProjectEditManager::addSourceWithSource(const std::shared_ptr<VESource>& source,
                                             const std::shared_ptr<VETrackItem>& trackItem, int32_t subType,
                                             double startTime, const QString& assetName, bool isUndoRedo,
                                             const SourceCompletion& completed)
{
    placeWithEngine(source, trackItem, startTime, isUndoRedo, completed,
                    [&](const std::shared_ptr<VETrackItem>& track, const SourceCompletion& done) {
                        engine().addSourceWithSource(source, track, subType, startTime, nameFor(*source, assetName),
                                                     false, done);
                    });
}

void ProjectEditManager::addSourceWithFilePath(const QString& filePath, const std::shared_ptr<VETrackItem>& trackItem,
                                               int32_t subType, double startTime, const QString& assetName,
                                               bool isUndoRedo, const SourceCompletion& completed)
{
    const auto source = VESource::sourceWithFilePath(filePath);
    const auto project = currentProject();
    if (!source || !project) {
        refuse(completed);
        return;
    }
    // Without a name the clip takes the one the media list shows for the file.
    QString name = assetName;
    if (name.isEmpty()) {
        const auto& media = ProjectEditorState::of(*project).mediaSources;
        const auto it = std::find_if(media.begin(), media.end(),
                                     [&](const auto& item) { return item && item->filePath == filePath; });
        if (it != media.end())
            name = (*it)->fileName;
    }
    addSourceWithSource(source, trackItem, subType, startTime, name, isUndoRedo, completed);
}

void ProjectEditManager::addTextureSourceWithFillePath(const QString& filePath,
                                                       const std::shared_ptr<VETrackItem>& trackItem,
                                                       double startTime, const QString& assetName, bool isUndoRedo,
                                                       const SourceCompletion& completed)
{
    const auto project = currentProject();
    if (!project || project->projectPath().isEmpty() || !QFileInfo(filePath).isFile()) {
        refuse(completed);
        return;
    }
    const QDir folder(QDir(project->projectPath()).filePath(QStringLiteral("texture")));
    const QString name = QFileInfo(filePath).fileName() + QLatin1Char('_')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const QString destination = folder.filePath(name);
    // A clip made from a copy that is not there would show nothing.
    if (!QDir().mkpath(folder.path()) || !QFile::copy(filePath, destination)) {
        refuse(completed);
        return;
    }
    // The copy's name ends in "_" and the time of the copy, so its type
    // comes from the sticker's own name: a picture unless it is a film.
    auto source = VESource::sourceWithFilePath(destination);
    if (!source) {
        if (!QImageReader(destination).canRead()) {
            QFile::remove(destination);
            refuse(completed);
            return;
        }
        auto image = std::make_shared<VEImageSource>();
        image->setFilePath(destination);
        image->fetchSourceBaseInfo();
        if (image->isGif())
            image->setDuration(image->gifDuration());
        source = image;
    }
    addSourceWithSource(source, trackItem, VESourceSubTypeGif, startTime, assetName.isEmpty() ? name : assetName,
                        isUndoRedo, completed);
}

void ProjectEditManager::addTextSourceWithSource(const std::shared_ptr<VETextSource>& source,
                                                 const std::shared_ptr<VETrackItem>& trackItem,
                                                 const std::shared_ptr<VEAnimation>& animation, double startTime,
                                                 const QString& assetName, bool isUndoRedo,
                                                 const SourceCompletion& completed)
{
    trackTool(QStringLiteral("Text"));
    if (!source) {
        refuse(completed);
        return;
    }
    // Without an animation the text starts with none (the engine would keep
    // whatever the clip had).
    if (!animation)
        source->setAnimation(std::make_shared<VEAnimation>());
    placeWithEngine(source, trackItem, startTime, isUndoRedo, completed,
                    [&](const std::shared_ptr<VETrackItem>& track, const SourceCompletion& done) {
                        engine().addTextSourceWithSource(source, track, animation, startTime,
                                                         nameFor(*source, assetName), false, done);
                    });
}

void ProjectEditManager::addAudioWithSource(const std::shared_ptr<VESource>& source,
                                            const std::shared_ptr<VETrackItem>& trackItem, bool isUndoRedo,
                                            const SourceCompletion& completed)
{
    placeWithEngine(source, trackItem, source ? source->startTime() : 0, isUndoRedo, completed,
                    [&](const std::shared_ptr<VETrackItem>& track, const SourceCompletion& done) {
                        engine().addAudioWithSource(source, track, false, done);
                    });
}

void ProjectEditManager::addMosaicFilterWithStartTime(double startTime, bool isUndoRedo,
                                                      const SourceCompletion& completed)
{
    addSourceWithSource(TLMediaModel::defaultMosaicSource(), nullptr, VESourceSubTypeMosaic, startTime, QString(),
                        isUndoRedo, completed);
}

void ProjectEditManager::addFilterWithSource(const std::shared_ptr<VESource>& source,
                                             const std::shared_ptr<VEFilterSource>& filterSource,
                                             const std::shared_ptr<VETrackItem>& trackItem, bool isUndoRedo,
                                             const SourceCompletion& completed)
{
    if (!filterSource) {
        refuse(completed);
        return;
    }
    // The engine's filter maker gives an effect clip the video role; the
    // editor keeps the filter's own.
    if (!source) {
        addSourceWithSource(filterSource, trackItem, filterSource->subType(), filterSource->startTime(), QString(),
                            isUndoRedo, completed);
        return;
    }
    // One filter of each category: special effect, mask, ordinary.
    auto category = [](const VEFilterSource& filter) {
        if (TLMediaModel::model().isSourceBelongToSpecialEffect(filter))
            return 0;
        return dynamic_cast<const VEMaskFilter*>(&filter) ? 1 : 2;
    };
    std::shared_ptr<VEFilterSource> replaced;
    {
        ClipEditLock lock(source);
        auto& filters = source->renderParameter()->filters();
        const int wanted = category(*filterSource);
        for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
            if (*it && category(**it) == wanted) {
                replaced = *it;
                filters.erase(std::next(it).base());
                break;
            }
        }
        filters.push_back(filterSource);
    }
    if (isUndoRedo)
        VEUndoRedoManager::shareInstance().replaceSource(source, filterSource, replaced);
    if (completed)
        completed(true, {source}, nullptr, std::nullopt);
}

void ProjectEditManager::addAnimationWithSource(const std::shared_ptr<VESource>& source,
                                                const std::shared_ptr<VEAnimation>& animation, bool isUndoRedo,
                                                const SourceCompletion& completed)
{
    if (!source) {
        refuse(completed);
        return;
    }
    // The step keeps the clip's animation as it was, not a default one.
    const auto before = source->animation() ? source->animation()->copy() : std::make_shared<VEAnimation>();
    {
        const auto project = source->project() ? source->project() : currentProject();
        std::optional<VEProject::EditLock> lock;
        if (project)
            lock.emplace(*project);
        engine().addAnimationWithSource(source, animation, false, {});
    }
    if (isUndoRedo)
        VEUndoRedoManager::shareInstance().addAnimation(source, before);
    if (completed)
        completed(true, {source}, nullptr, std::nullopt);
}

// ---- Inserting, deleting, moving, trimming ---------------------------------------------------

void ProjectEditManager::addSource(const std::shared_ptr<VESource>& source, bool isUndoRedo,
                                   const SourceCompletion& completed)
{
    if (!source) {
        refuse(completed);
        return;
    }
    addSources({source}, nullptr, isUndoRedo, completed);
}

void ProjectEditManager::addSource(const std::shared_ptr<VESource>& source,
                                   const std::shared_ptr<VETrackItem>& trackItem, bool isUndoRedo,
                                   const SourceCompletion& completed)
{
    if (!source) {
        refuse(completed);
        return;
    }
    addSources({source}, trackItem, isUndoRedo, completed);
}

void ProjectEditManager::addSources(const SourceList& sources, const std::shared_ptr<VETrackItem>& trackItem,
                                    bool isUndoRedo, const SourceCompletion& completed)
{
    const auto project = currentProject();
    SourceList clips;
    std::copy_if(sources.begin(), sources.end(), std::back_inserter(clips), [](const auto& s) { return s != nullptr; });
    if (!project || clips.empty()) {
        refuse(completed);
        return;
    }
    QVariantMap changes;
    {
        VEProject::EditLock lock(*project);
        engine().addSources(clips, trackItem, false,
                            [&changes](bool, const SourceList&, const std::shared_ptr<VETrackItem>&,
                                       const std::optional<QVariantMap>& set) { changes = set.value_or(QVariantMap()); });
        // The engine gathers the track of every clip it places.
        settleTracks(*project, {});
    }
    finishInsert(clips, trackItem, changes, isUndoRedo, completed);
}

void ProjectEditManager::finishInsert(const SourceList& clips, const std::shared_ptr<VETrackItem>& trackItem,
                                      const QVariantMap& changes, bool isUndoRedo, const SourceCompletion& completed)
{
    auto& history = VEUndoRedoManager::shareInstance();
    if (trackItem) {
        if (isUndoRedo)
            history.addSource(clips.front(), trackItem);
    } else if (isUndoRedo) {
        history.addSources(clips, changes);
    }
    if (completed)
        completed(true, clips, trackItem, changes);
    postSources(clips, 1);
}

void ProjectEditManager::deleteSources(const SourceList& sources, bool isUndoRedo, const SourceCompletion& completed)
{
    const auto project = currentProject();
    if (!project || sources.empty()) {
        refuse(completed);
        return;
    }
    // Recorded while the clips still lie in the project.
    if (isUndoRedo)
        VEUndoRedoManager::shareInstance().deleteSources(sources);
    {
        VEProject::EditLock lock(*project);
        // The engine gathers the track of every clip it takes off.
        project->removeSources(sources, VEProject::kHandleTypeOverwrite);
        settleTracks(*project, {});
    }
    if (completed)
        completed(true, sources, nullptr, std::nullopt);
}

void ProjectEditManager::moveSource(const std::shared_ptr<VESource>& source, const SourceList& multiSources,
                                    double startTime, int64_t trackIndex, int64_t toTrackIndex, bool isUndoRedo,
                                    const SourceCompletion& completed)
{
    const auto project = currentProject();
    if (!source || !project)
        return;
    const double oldStart = source->startTime();
    Changes changes;
    bool moved = false;
    {
        VEProject::EditLock lock(*project);
        // The engine gathers the tracks a moved clip leaves and lands on,
        // after the clips under it are cut.
        moved = project->moveSource(source, multiSources, startTime, trackIndex, toTrackIndex,
                                    VEProject::kHandleTypeOverwrite, true, changes.keep());
        settleTracks(*project, {});
    }
    if (!moved) {
        // The engine refuses a move that would take a clip off the tracks.
        refuse(completed);
        return;
    }
    const QVariantMap set = changes.set.dictionary();
    if (isUndoRedo)
        VEUndoRedoManager::shareInstance().moveSource(source, multiSources, oldStart, trackIndex, toTrackIndex, set);
    if (completed)
        completed(true, multiSources, nullptr, set);
    postSources(multiSources, 3);
}

void ProjectEditManager::trimSource(const std::shared_ptr<VESource>& source, double startTime, double trimTime,
                                    double duration, bool isUndoRedo, const SourceCompletion& completed)
{
    const auto project = currentProject();
    if (!source || !project)
        return;
    const double oldStart = source->startTime();
    const double oldDuration = source->duration();
    const double oldTrim = source->trimLocation();
    bool trimmed = false;
    QVariantMap set;
    {
        VEProject::EditLock lock(*project);
        engine().trimSource(source, startTime, trimTime, duration, false,
                            [&](bool ok, const SourceList&, const std::shared_ptr<VETrackItem>&,
                                const std::optional<QVariantMap>& changes) {
                                trimmed = ok;
                                set = changes.value_or(QVariantMap());
                            });
        // A trim is the engine's move on the clip's own track, which it gathers.
        settleTracks(*project, {});
    }
    if (!trimmed) {
        refuse(completed);
        return;
    }
    if (isUndoRedo)
        VEUndoRedoManager::shareInstance().trimSource(source, oldStart, oldTrim, oldDuration, set);
    if (completed)
        completed(true, {source}, nullptr, set);
    postSources({source}, 4);
}

void ProjectEditManager::rippleDeleteWithSource(const std::shared_ptr<VESource>& source, bool isUndoRedo,
                                                const SourceCompletion& completed)
{
    const auto project = currentProject();
    if (!source || !project)
        return;
    Changes changes;
    // Taken while the clip still meets its neighbours.
    const auto transitions = VEUndoRedoManager::keepPlaces({source});
    {
        VEProject::EditLock lock(*project);
        project->rippleDeleteWithSource(source, changes.keep());
        settleTracks(*project);
    }
    if (isUndoRedo)
        VEUndoRedoManager::shareInstance().rippleDeleteWithSource(source, changes.set.changed, transitions);
    if (completed)
        completed(true, {source}, nullptr, changes.set.dictionary());
}

void ProjectEditManager::deleteRippleSource(const std::shared_ptr<VESource>& gap, bool isUndoRedo,
                                            const SourceCompletion& completed)
{
    const auto project = currentProject();
    if (!gap || !project)
        return;
    Changes changes;
    {
        VEProject::EditLock lock(*project);
        project->deleteRippleSource(gap, changes.keep());
        settleTracks(*project, {gap->trackIndex()});
    }
    if (isUndoRedo)
        VEUndoRedoManager::shareInstance().deleteRippleSource(gap, changes.set.changed);
    if (completed)
        completed(true, {gap}, nullptr, changes.set.dictionary());
}

bool ProjectEditManager::canRippleDeleteWithSource(const std::shared_ptr<VESource>& source,
                                                   const RippleCompletion& completed) const
{
    const auto project = currentProject();
    if (!source || !project)
        return false;
    double shift = source->duration();
    for (const auto& track : project->tracks()) {
        if (!track || track->isLock() || track->trackIndex() == source->trackIndex())
            continue;
        const auto& clips = track->sources();
        for (size_t i = 0; i < clips.size(); ++i) {
            if (clips[i]->startTime() < source->startTime())
                continue;
            const double gap = i == 0 ? clips[i]->startTime() : clips[i]->startTime() - clips[i - 1]->endTime();
            shift = std::min(shift, gap);
            break;
        }
    }
    // Times are decimal seconds held in binary: a gap that reads 0.01 s is 0.01 s.
    const bool answer = shift > 0.01 + 1e-9;
    if (completed)
        completed(answer, shift);
    return answer;
}

// ---- Tracks ---------------------------------------------------------------------------------

std::shared_ptr<VETrackItem> ProjectEditManager::needAddTrack(int64_t trackType, double startTime, double duration,
                                                             int64_t lowestIndex)
{
    const auto project = currentProject();
    if (!project || (trackType != VETrackTypeVideo && trackType != VETrackTypeAudio))
        return nullptr;
    const auto& tracks = project->tracks();
    const int64_t count = static_cast<int64_t>(tracks.size());
    // The boundary: the topmost of the audio tracks at the bottom (-1 when
    // there is none), so the video search starts right above it and the
    // audio search right at it. A project without tracks of one kind then
    // finds none of that kind, and a new track is made.
    int64_t boundary = -1;
    while (boundary + 1 < count && tracks[static_cast<size_t>(boundary + 1)]->trackType() == VETrackTypeAudio)
        ++boundary;
    const bool audio = trackType == VETrackTypeAudio;
    const double end = startTime + duration;
    auto fits = [&](const std::shared_ptr<VETrackItem>& track) {
        // Checking the kind too gives a project without tracks of one kind a
        // defined answer: none, so that a new track of the kind is made.
        if (!track || track->trackType() != trackType || track->isLock())
            return false;
        const auto& clips = track->sources();
        return std::none_of(clips.begin(), clips.end(),
                            [&](const auto& clip) { return conflicts(*clip, startTime, end, audio); });
    };
    if (audio) {
        for (int64_t i = boundary; i >= 0; --i) {
            if (fits(tracks[static_cast<size_t>(i)]))
                return tracks[static_cast<size_t>(i)];
        }
        return nullptr;
    }
    for (int64_t i = std::max(boundary + 1, lowestIndex); i < count; ++i) {
        if (fits(tracks[static_cast<size_t>(i)]))
            return tracks[static_cast<size_t>(i)];
    }
    return nullptr;
}

int64_t ProjectEditManager::lowestFilterTrackIndex(double startTime, double duration)
{
    const auto project = currentProject();
    if (!project)
        return 0;
    const double end = startTime + duration;
    const auto& tracks = project->tracks();
    int64_t lowest = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (!tracks[i] || tracks[i]->trackType() != VETrackTypeVideo)
            continue;
        const auto& clips = tracks[i]->sources();
        if (std::any_of(clips.begin(), clips.end(), [&](const auto& clip) {
                return clip && clip->startTime() < end && startTime < clip->endTime();
            }))
            lowest = static_cast<int64_t>(i) + 1;
    }
    return lowest;
}

bool ProjectEditManager::isCanAddTrack(int64_t trackType)
{
    return VEProjectEditManager::isCanAddTrack(trackType);
}

std::shared_ptr<VETrackItem> ProjectEditManager::addAutoTrack(int64_t trackType, int64_t trackIndex, double startTime,
                                                              double duration, const TrackCompletion& complete,
                                                              int64_t lowestIndex)
{
    const auto project = currentProject();
    auto track = needAddTrack(trackType, startTime, duration, lowestIndex);
    // The one place where the track limits hold.
    if (!track && project && isCanAddTrack(trackType)) {
        track = std::make_shared<VETrackItem>();
        track->setTrackType(trackType);
        track->setTrackIndex(std::clamp<int64_t>(trackIndex, 0, static_cast<int64_t>(project->tracks().size())));
        addTrackWithItems({track}, false, {});
    }
    if (complete)
        complete(track != nullptr, track ? TrackList{track} : TrackList{});
    return track;
}

std::shared_ptr<VETrackItem> ProjectEditManager::isCanAddSourceAtHeadWithTrackType(int64_t trackType,
                                                                                   const TrackCompletion& complete) const
{
    const auto project = currentProject();
    if (project && (trackType == VETrackTypeVideo || trackType == VETrackTypeAudio)) {
        const auto& tracks = project->tracks();
        auto usable = [&](const auto& track) { return track->trackType() == trackType && !track->isLock(); };
        std::shared_ptr<VETrackItem> found;
        if (trackType == VETrackTypeAudio) {
            auto it = std::find_if(tracks.rbegin(), tracks.rend(), usable);
            found = it == tracks.rend() ? nullptr : *it;
        } else {
            auto it = std::find_if(tracks.begin(), tracks.end(), usable);
            found = it == tracks.end() ? nullptr : *it;
        }
        if (found) {
            if (complete)
                complete(true, {});
            return found;
        }
    }
    if (!project || !isCanAddTrack(trackType)) {
        if (complete)
            complete(true, {});
        return nullptr;
    }
    // Not added here: the caller adds it together with the clip.
    auto track = std::make_shared<VETrackItem>();
    track->setTrackType(trackType);
    track->setTrackIndex(trackType == VETrackTypeVideo ? static_cast<int64_t>(project->tracks().size()) : 0);
    if (complete)
        complete(true, {track});
    return track;
}

void ProjectEditManager::addTrackWithItems(const TrackList& tracks, bool isUndoRedo, const TrackCompletion& complete)
{
    const auto project = currentProject();
    if (project) {
        VEProject::EditLock lock(*project);
        engine().addTracks(tracks, false, {});
        settleTracks(*project);
    }
    if (isUndoRedo && project)
        VEUndoRedoManager::shareInstance().addTracks(tracks);
    if (complete)
        complete(true, tracks);
}

void ProjectEditManager::exchangeTrackIndex(int64_t trackIndex, int64_t toTrackIndex, bool isUndoRedo,
                                            const TrackCompletion& complete)
{
    const auto project = currentProject();
    const int64_t count = project ? static_cast<int64_t>(project->tracks().size()) : 0;
    const bool valid = trackIndex >= 0 && trackIndex < count && toTrackIndex >= 0 && toTrackIndex < count;
    if (valid && trackIndex != toTrackIndex) {
        {
            VEProject::EditLock lock(*project);
            project->moveTrackIndex(trackIndex, toTrackIndex);
            settleTracks(*project);
        }
        if (isUndoRedo)
            VEUndoRedoManager::shareInstance().exchangeTrack(trackIndex, toTrackIndex);
    }
    if (complete)
        complete(true, {});
    if (!valid)
        return;
    auto object = std::make_shared<TrackHandleNotificationObject>();
    object->trackItems = {project->tracks()[static_cast<size_t>(trackIndex)],
                          project->tracks()[static_cast<size_t>(toTrackIndex)]};
    object->trackHandleType = 1;
    foundation::NotificationCenter::defaultCenter().post(kTrackeHandleNotification, object);
}

void ProjectEditManager::deleteTracks(const TrackList& tracks, bool isUndoRedo, const TrackCompletion& complete)
{
    const auto project = currentProject();
    if (project) {
        // Recorded while the tracks and their clips are still in the project.
        if (isUndoRedo)
            VEUndoRedoManager::shareInstance().deleteTracks(tracks);
        VEProject::EditLock lock(*project);
        project->removeTracks(tracks);
        settleTracks(*project);
    }
    if (complete)
        complete(true, tracks);
}
