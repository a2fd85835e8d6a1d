/*
 * Edits the current project's timeline: it places, moves, trims and deletes clips, manages tracks,
 * and builds the context menus for both. The methods fetch the current project afresh, check their
 * arguments, hand the change to VEProject and report through an optional callback. The entry
 * points for files, stickers, text, audio and filters lead to addSourceWithSource, which prepares
 * the clip, finds or makes a track and ends in addSources. Tracks share one index range, audio in
 * the low block and video above it, and the rules for searching, inserting and moving rest on that
 * order. The track menu handlers change nothing themselves: they describe the chosen action to
 * their callback.
 */
#include "Core/Project/VEProjectEditManager.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/ClipLists.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Callers keep the returned pointer in a local for the whole operation, so the project stays alive
// and stays the same one even if the manager's current project changes meanwhile. It can be null,
// and callers test it before use.
std::shared_ptr<VEProject> currentProject()
{
    return VEProjectManager::defaultManager()->currentProject();
}

int64_t countTracks(const VEProject& project, int64_t trackType)
{
    return std::count_if(project.tracks().begin(), project.tracks().end(),
                         [&](const auto& track) { return track->trackType() == trackType; });
}

// Both ends of the range are checked while the index is still signed: -1 cast to size_t would
// become a huge number. The move rules rely on this, as they ask for the neighbour at index - 1 or
// index + 1 and read null as "no such track".
std::shared_ptr<VETrackItem> trackAt(const VEProject& project, int64_t index)
{
    if (index < 0 || index >= static_cast<int64_t>(project.tracks().size()))
        return nullptr;
    return project.tracks()[static_cast<size_t>(index)];
}

// A clip covers a time when it starts at or before it and ends at or after
// it: a clip ending exactly at the time still occupies it.
bool isTrackFreeAt(VETrackItem& track, double time)
{
    const auto& sources = track.sources();
    // With a clip from 2 to 5 seconds, 5.0 is taken and 5.1 is free, so needAddTrack sends a new
    // clip that starts exactly where another ends to a different track. Only this one moment is
    // tested; a clip that starts later does not make the track count as taken.
    return std::none_of(sources.begin(), sources.end(), [&](const auto& source) {
        return source->startTime() <= time && source->endTime() >= time;
    });
}

// Makes a track that belongs to no project yet. It joins one only through addTracks; the menu
// handlers also use such loose tracks merely to carry a type and an index to their callback.
std::shared_ptr<VETrackItem> newTrack(int64_t trackType, int64_t trackIndex)
{
    auto track = std::make_shared<VETrackItem>();
    track->setTrackType(trackType);
    track->setTrackIndex(trackIndex);
    return track;
}

} // namespace

// Initialization of a function-local static is thread-safe in C++11 and later. The object is never
// deleted, so the reference also stays valid while other static objects are being destroyed at
// exit.
VEProjectEditManager& VEProjectEditManager::projectEditManager()
{
    // Made once and kept for the life of the process.
    static VEProjectEditManager* shared = new VEProjectEditManager();
    return *shared;
}

std::shared_ptr<VEProject> VEProjectEditManager::project() const
{
    return currentProject();
}

// Gives 0 without a project, so callers must not divide by the result unchecked;
// timeStringWithSeconds tests for it.
double VEProjectEditManager::fps() const
{
    const auto project = currentProject();
    return project ? project->fps() : 0;
}

// ---- Clip operations --------------------------------------------------------------------------

namespace {

// The new clip ends where the next clip of the track starts, if that is sooner.
void shortenAgainstTrack(VESource& source, VETrackItem& track)
{
    // The loop stops at the first clip that starts later, so it depends on the track listing its
    // clips in order of start time. Example: a new clip at 4 s lasting 5 s, with the next clip at
    // 6 s, is cut to min(5, 6 - 4) = 2 s. A clip that starts at or before the new one is passed
    // over and does not limit it.
    for (const auto& clip : track.sources()) {
        if (clip->startTime() > source.startTime()) {
            source.setDuration(std::min(source.duration(), clip->startTime() - source.startTime()));
            return;
        }
    }
}

// Compares sizes first, which is cheap and settles most differences, then reads both files in step
// in blocks of 64 KiB (1 << 16 bytes). A file that cannot be opened counts as different, so
// stickerDestination goes on to the next name rather than reusing a file it could not check.
bool isSameFileContent(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    while (!first.atEnd()) {
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    }
    return true;
}

// Where a sticker file goes in the folder: under its own name when that is
// free or already holds the same picture, else under "<name>_<n>.<ext>".
// A different picture that has the name is never taken for this one.
QString stickerDestination(const QDir& folder, const QString& sourcePath)
{
    const QFileInfo info(sourcePath);
    const QString extension = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // Tries up to 1000 names: for star.png that is star.png, star_1.png and so on to star_999.png.
    // Because a name that holds the same content is accepted, adding one sticker twice leaves a
    // single copy. When all names are taken by other pictures the result is empty, which the
    // caller must treat as failure.
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? info.fileName() : QStringLiteral("%1_%2%3").arg(info.completeBaseName()).arg(n).arg(extension);
        const QString path = folder.filePath(name);
        if (!foundation::fileExists(path) || isSameFileContent(path, sourcePath))
            return path;
    }
    return {};
}

// A clip edit that could not be made: nothing changed, nothing to report.
void refuse(const VEProjectEditManager::SourceCompletion& completed)
{
    // The callback may be empty, and calling an empty std::function throws, hence the test. The
    // missing change dictionary (nullopt) sets a refusal apart from an attempted add, which hands
    // over a dictionary.
    if (completed)
        completed(false, {}, nullptr, std::nullopt);
}

// Turns a null clip into an empty list instead of a list holding null, so addSources sees "nothing
// to add" and reports failure.
VEProjectEditManager::SourceList oneSource(const std::shared_ptr<VESource>& source)
{
    return source ? VEProjectEditManager::SourceList{source} : VEProjectEditManager::SourceList{};
}

} // namespace

// Prepares a clip and puts it on the timeline. Order matters: the start time and a non-zero
// duration must be set before the clip is shortened against its track, and the track index must be
// final before addSource, since addSources places a clip by the start time and index it carries.
// With a given track the clip goes there; without one a free track is looked for and, failing
// that, a new one is made.
void VEProjectEditManager::addSourceWithSource(const std::shared_ptr<VESource>& source,
                                               const std::shared_ptr<VETrackItem>& trackItem, int32_t subType,
                                               double startTime, const QString& assetName, bool isUndoRedo,
                                               const SourceCompletion& completed)
{
    const auto project = currentProject();
    if (!source || !project) {
        refuse(completed);
        return;
    }
    // Index 0 is a placeholder when no track was given; it is replaced below once a track has been
    // chosen.
    source->setTrackIndex(trackItem ? trackItem->trackIndex() : 0);
    source->setStartTime(startTime);
    source->setSubType(subType);
    source->info()->setAssetName(assetName);
    // A clip that brings no length gets the default one. This has to come before
    // shortenAgainstTrack, which takes the smaller of two lengths and would otherwise keep 0.
    if (source->duration() == 0)
        source->setDuration(kDefaultSourceDuration);

    const QSizeF canvas = project->videoSize();
    if (auto text = std::dynamic_pointer_cast<VETextSource>(source)) {
        // The text is laid out at the project's scale and the size divided back, so the frame is
        // in canvas units. Example: a layout of 400 x 100 at scale 2 gives 200 x 50, and on a 1920
        // x 1080 canvas its origin is (860, 515). A scale of 0 or less counts as 1, which keeps
        // the division valid.
        const double scale = project->scale() > 0 ? project->scale() : 1.0;
        const QSizeF laidOut = text->textSizeWithScale(scale);
        const QSizeF size(laidOut.width() / scale, laidOut.height() / scale);
        source->setBaseFrame(QRectF(QPointF((canvas.width() - size.width()) * 0.5, (canvas.height() - size.height()) * 0.5), size));
        source->setOriginalSize(size);
    } else if (subType == VESourceSubTypeMask) {
        // A mask starts from the size of the whole canvas, while mosaics and stickers below start
        // from a fixed 200 x 200.
        source->setBaseFrame(source->frameWithDataSize(canvas));
        source->setOriginalSize(canvas);
    } else if (subType == VESourceSubTypeMosaic) {
        source->setBaseFrame(source->frameWithDataSize(QSizeF(200, 200)));
        source->setOriginalSize(QSizeF(200, 200));
        // The region the render pixelates is the frame its handle shows,
        // in fractions of the canvas measured from the top; only a gesture
        // on the handle writes it later.
        if (auto mosaic = std::dynamic_pointer_cast<VEMosaicFilter>(source); mosaic && !canvas.isEmpty()) {
            // The frame's y runs upward from the bottom and startY downward from the top, so the
            // frame's top edge is subtracted from 1. Example: on a canvas 1000 high, a frame at y
            // = 300 with height 200 has its top edge at 500, giving startY = 1 - 500 / 1000 = 0.5
            // and height 0.2. The empty-canvas test above prevents a division by zero.
            const QRectF frame = source->baseFrame();
            mosaic->setStartX(float(frame.x() / canvas.width()));
            mosaic->setStartY(float(1 - (frame.y() + frame.height()) / canvas.height()));
            mosaic->setWidth(float(frame.width() / canvas.width()));
            mosaic->setHeight(float(frame.height() / canvas.height()));
        }
    } else if (subType == VESourceSubTypeGif) {
        source->setBaseFrame(source->frameWithDataSize(QSizeF(200, 200)));
    } else {
        source->setBaseFrame(source->fetchBaseFrame());
    }

    if (trackItem) {
        // No check that the given track is free at this time: the clip is only cut back from clips
        // that start later. One that already covers the start time is left to the project's
        // overwrite handling in addSources.
        shortenAgainstTrack(*source, *trackItem);
        addSource(source, isUndoRedo, completed);
        return;
    }
    // Whatever is not audio goes on a video track, including text, masks, mosaics and filters.
    const int64_t kind = source->sourceType() == VESourceTypeAudio ? VETrackTypeAudio : VETrackTypeVideo;
    const auto free = needAddTrack(kind, startTime);
    // The track limit must be checked here, because addAutoTrack makes a track without looking at
    // it. At the limit the clip is still accepted as long as an existing track is free at the
    // start time.
    if (!free && !isCanAddTrack(kind)) {
        refuse(completed);
        return;
    }
    // These indexes keep the two blocks apart: a new audio track goes in at the bottom, a new
    // video track after the last track. addAutoTrack repeats the search made above, so the index
    // matters only when no track was free.
    const int64_t newIndex = kind == VETrackTypeAudio ? 0 : static_cast<int64_t>(project->tracks().size());
    const auto track = addAutoTrack(kind, newIndex, startTime, {});
    if (!track) {
        refuse(completed);
        return;
    }
    source->setTrackIndex(track->trackIndex());
    shortenAgainstTrack(*source, *track);
    // The callback learns of a track only if one was made for this clip: with a free existing
    // track its track argument is null, otherwise it is the new track.
    if (free)
        addSource(source, isUndoRedo, completed);
    else
        addSource(source, track, isUndoRedo, completed);
}

void VEProjectEditManager::addSourceWithFilePath(const QString& filePath,
                                                 const std::shared_ptr<VETrackItem>& trackItem, int32_t subType,
                                                 double startTime, const QString& assetName, bool isUndoRedo,
                                                 const SourceCompletion& completed)
{
    // The factory gives null for a path it cannot make a clip from, and that ends in a refusal
    // before the timeline is touched.
    const auto source = VESource::sourceWithFilePath(filePath);
    if (!source) {
        refuse(completed);
        return;
    }
    addSourceWithSource(source, trackItem, subType, startTime, assetName, isUndoRedo, completed);
}

// The clip is made from a copy in the project's "texture" folder, not from the file that was
// passed in, so it does not depend on the original staying where it is. This is why a project
// without a path on disk is refused.
void VEProjectEditManager::addTextureSourceWithFillePath(const QString& filePath,
                                                         const std::shared_ptr<VETrackItem>& trackItem,
                                                         double startTime, const QString& assetName, bool isUndoRedo,
                                                         const SourceCompletion& completed)
{
    const auto project = currentProject();
    if (!project || project->projectPath().isEmpty() || !foundation::isRegularFile(filePath)) {
        refuse(completed);
        return;
    }
    const QDir folder(QDir(project->projectPath()).filePath(QStringLiteral("texture")));
    const bool haveFolder = folder.exists() || QDir().mkpath(folder.path());
    const QString destination = haveFolder ? stickerDestination(folder, filePath) : QString();
    // A copy that fails is reported: the clip would otherwise show nothing.
    if (destination.isEmpty() || (!foundation::fileExists(destination) && !QFile::copy(filePath, destination))) {
        refuse(completed);
        return;
    }
    // The fallback is the name of the stored file, which can carry a number: star_1.png rather
    // than star.png.
    const QString name = assetName.isEmpty() ? QFileInfo(destination).fileName() : assetName;
    addSourceWithFilePath(destination, trackItem, VESourceSubTypeGif, startTime, name, isUndoRedo, completed);
}

void VEProjectEditManager::addTextSourceWithSource(const std::shared_ptr<VETextSource>& source,
                                                   const std::shared_ptr<VETrackItem>& trackItem,
                                                   const std::shared_ptr<VEAnimation>& animation, double startTime,
                                                   const QString& assetName, bool isUndoRedo,
                                                   const SourceCompletion& completed)
{
    if (!source) {
        refuse(completed);
        return;
    }
    // The clip gets its own animation: later edits of it must not reach the caller's.
    if (animation)
        source->setAnimation(animation->copy());
    // Replaces whatever text the clip carried. It must be set before addSourceWithSource, which
    // measures the text to size and centre the frame.
    source->setText(QStringLiteral("TEXT"));
    addSourceWithSource(source, trackItem, source->subType(), startTime, assetName, isUndoRedo, completed);
}

void VEProjectEditManager::addAudioWithSource(const std::shared_ptr<VESource>& source,
                                              const std::shared_ptr<VETrackItem>& trackItem, bool isUndoRedo,
                                              const SourceCompletion& completed)
{
    if (!source) {
        refuse(completed);
        return;
    }
    // The start time and name come from the clip itself, so the caller sets them beforehand. The
    // subtype matches none of the special cases in addSourceWithSource, so the frame comes from
    // the clip's own fetchBaseFrame.
    addSourceWithSource(source, trackItem, VESourceSubTypeVideo, source->startTime(), source->info()->assetName(),
                        isUndoRedo, completed);
}

void VEProjectEditManager::addFilterWithSource(const std::shared_ptr<VESource>& source,
                                               const std::shared_ptr<VEFilterSource>& filterSource,
                                               const std::shared_ptr<VETrackItem>& trackItem, bool isUndoRedo,
                                               const SourceCompletion& completed)
{
    if (source)
        return; // filters on a clip are applied by the clip's own settings, not here
    if (!filterSource) {
        refuse(completed);
        return;
    }
    // Here the filter is a timeline clip in its own right, with its own start time and length and
    // no asset name. As it is not audio, it lands on a video track when none is given.
    addSourceWithSource(filterSource, trackItem, VESourceSubTypeVideo, filterSource->startTime(), QString(),
                        isUndoRedo, completed);
}

void VEProjectEditManager::addMosaicFilterWithStartTime(double /*startTime*/, bool /*isUndoRedo*/,
                                                        const SourceCompletion& /*completed*/)
{
}

// Copies the chosen settings into the clip's own animation object instead of sharing the caller's.
// Type 2 is a cycle animation and type 1 an in or out animation; anything else, or type 1 with
// neither end set, changes nothing and reports false.
void VEProjectEditManager::addAnimationWithSource(const std::shared_ptr<VESource>& source,
                                                  const std::shared_ptr<VEAnimation>& animation, bool /*isUndoRedo*/,
                                                  const SourceCompletion& completed)
{
    bool applied = false;
    if (source && animation) {
        const auto own = source->animation();
        // Clips shorter than one second get a 0.1 s animation, all others a full second: a 0.8 s
        // clip gets 0.1, a 1.0 s clip gets 1.0.
        const double length = source->duration() < 1.0 ? 0.1 : 1.0;
        if (animation->animationType() == 2) {
            own->setAnimationType(2);
            // A cycle animation replaces the in and out animations, so both are cleared.
            own->setInAnimationTypeBaseType(0);
            own->setOutAnimationTypeBaseType(0);
            own->setAnimationTypeCycleType(animation->animationTypeCycleType());
            own->setCycleAnimationDuration(length);
            applied = true;
        } else if (animation->animationType() == 1 && animation->inAnimationTypeBaseType() != 0) {
            // Only the in side is written, and the branch below writes only the out side, so two
            // calls can give a clip both. If the passed animation has both set, the in side wins
            // and the out side is ignored.
            own->setAnimationType(1);
            own->setInAnimationTypeBaseType(animation->inAnimationTypeBaseType());
            own->setInAnimationDuration(length);
            applied = true;
        } else if (animation->animationType() == 1 && animation->outAnimationTypeBaseType() != 0) {
            own->setAnimationType(1);
            own->setOutAnimationTypeBaseType(animation->outAnimationTypeBaseType());
            own->setOutAnimationDuration(length);
            applied = true;
        }
    }
    if (completed)
        completed(applied, oneSource(source), nullptr, std::nullopt);
}

void VEProjectEditManager::addSource(const std::shared_ptr<VESource>& source, bool isUndoRedo,
                                     const SourceCompletion& completed)
{
    addSources(oneSource(source), nullptr, isUndoRedo, completed);
}

void VEProjectEditManager::addSource(const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VETrackItem>& trackItem, bool isUndoRedo,
                                     const SourceCompletion& completed)
{
    addSources(oneSource(source), trackItem, isUndoRedo, completed);
}

// Adds each clip at the start time and track index it already carries. The track argument does not
// affect placement; it is only passed on to the callback. The batch is not all-or-nothing: a null
// or failing entry makes the result false, but the other clips are still added.
void VEProjectEditManager::addSources(const SourceList& sources, const std::shared_ptr<VETrackItem>& trackItem,
                                      bool /*isUndoRedo*/, const SourceCompletion& completed)
{
    const auto project = currentProject();
    bool ok = project && !sources.empty();
    SourceChangeSet changes;
    if (project) {
        for (const auto& source : sources) {
            if (!source) {
                ok = false;
                continue;
            }
            source->transformParameter()->setAnchorPoint(QPointF(0.5, 0.5));
            // The call stands before "&& ok" on purpose: with the order reversed, one failure
            // would short-circuit and skip the remaining clips. The lambda appends, since it runs
            // anew for each clip and the callback gets the changes of the whole batch together. It
            // writes to a local, so it must have run by the time addSource returns.
            ok = project->addSource(source, source->startTime(), source->trackIndex(), VEProject::kHandleTypeOverwrite,
                                    [&](const SourceChangeList& added, const SourceChangeList& removed,
                                        const SourceChangeList& changed) {
                                        changes.added.insert(changes.added.end(), added.begin(), added.end());
                                        changes.removed.insert(changes.removed.end(), removed.begin(), removed.end());
                                        changes.changed.insert(changes.changed.end(), changed.begin(), changed.end());
                                    })
                && ok;
        }
    }
    if (completed)
        completed(ok, sources, trackItem, changes.dictionary());
}

void VEProjectEditManager::deleteSources(const SourceList& sources, bool /*isUndoRedo*/,
                                         const SourceCompletion& completed)
{
    const auto project = currentProject();
    bool ok = project && !sources.empty();
    if (project) {
        // Membership has to be checked before the removal, because afterwards the project no
        // longer holds the clips. The check decides only the reported result: the removal is
        // requested for the whole list either way.
        ok = ok && std::all_of(sources.begin(), sources.end(),
                               [&](const auto& source) { return cliplists::holds(*project, source); });
        project->removeSources(sources, VEProject::kHandleTypeOverwrite);
    }
    if (completed)
        completed(ok, sources, nullptr, std::nullopt);
}

void VEProjectEditManager::moveSource(const std::shared_ptr<VESource>& source, const SourceList& multiSources,
                                      double startTime, int64_t trackIndex, int64_t toTrackIndex, bool /*isUndoRedo*/,
                                      const SourceCompletion& completed)
{
    const auto project = currentProject();
    SourceChangeSet changes;
    // A single call covers the clip and those moved with it, so the lambda assigns the lists where
    // addSources appends. Without a project the result is false and the reported changes are
    // empty.
    const bool ok = project
        && project->moveSource(source, multiSources, startTime, trackIndex, toTrackIndex,
                               VEProject::kHandleTypeOverwrite, true,
                               [&](const SourceChangeList& added, const SourceChangeList& removed,
                                   const SourceChangeList& changed) {
                                   changes.added = added;
                                   changes.removed = removed;
                                   changes.changed = changed;
                               });
    if (completed)
        completed(ok, multiSources, nullptr, changes.dictionary());
}

// Sets a new start, length and offset into the media, then moves the clip to its own track and
// start time so that the project settles it against its neighbours there. The comparisons on
// duration and trimTime also reject NaN, as they are false for it; startTime may be any finite
// number, so it needs its own test.
void VEProjectEditManager::trimSource(const std::shared_ptr<VESource>& source, double startTime, double trimTime,
                                      double duration, bool /*isUndoRedo*/, const SourceCompletion& completed)
{
    const auto project = currentProject();
    SourceChangeSet changes;
    bool ok = false;
    // A trim to no length, or one reaching before the media, is refused.
    if (project && source && duration > 0 && trimTime >= 0 && std::isfinite(startTime)) {
        // The audio and render threads read the three times together: they
        // change under the same exclusive hold as the move that follows.
        VEProject::EditLock lock(*project);
        source->setStartTime(startTime);
        source->setDuration(duration);
        source->setTrimLocation(trimTime);
        ok = project->moveSource(source, startTime, source->trackIndex(), source->trackIndex(),
                                 VEProject::kHandleTypeOverwrite, true,
                                 [&](const SourceChangeList& added, const SourceChangeList& removed,
                                     const SourceChangeList& changed) {
                                     changes.added = added;
                                     changes.removed = removed;
                                     changes.changed = changed;
                                 });
    }
    // Runs after the edit lock has been released at the end of the block above, so the callback
    // does not hold up the threads that read the clips.
    if (completed)
        completed(ok, oneSource(source), nullptr, changes.dictionary());
}

// ---- Track operations --------------------------------------------------------------------

bool VEProjectEditManager::isCanAddTrack(int64_t trackType)
{
    const auto project = currentProject();
    if (!project)
        return false;
    // The limits are strict: a project that already has the maximum number of a kind cannot take
    // another. Types other than video and audio are always refused.
    if (trackType == VETrackTypeVideo)
        return countTracks(*project, VETrackTypeVideo) < kMaximumVideoTracks;
    if (trackType == VETrackTypeAudio)
        return countTracks(*project, VETrackTypeAudio) < kMaximumAudioTracks;
    return false;
}

// Returns an existing track that can take a clip at this time; null means that a new track is
// needed, or that there is no project or the type is not a video or audio track. Example: with
// audio at 0 and 1 and video at 2 and 3, a video clip tries 2 then 3, an audio clip 1 then 0.
std::shared_ptr<VETrackItem> VEProjectEditManager::needAddTrack(int64_t trackType, double startTime)
{
    const auto project = currentProject();
    if (!project || (trackType != VETrackTypeVideo && trackType != VETrackTypeAudio))
        return nullptr;
    // Audio tracks take the lowest indexes, so video tracks are searched
    // upward from the lowest and audio tracks downward from the highest: a
    // clip goes as close to the boundary of the two blocks as it can. A
    // locked track never takes a clip, empty or not.
    const auto& tracks = project->tracks();
    auto take = [&](const std::shared_ptr<VETrackItem>& track) {
        return track->trackType() == trackType && !track->isLock() && isTrackFreeAt(*track, startTime);
    };
    if (trackType == VETrackTypeVideo) {
        auto it = std::find_if(tracks.begin(), tracks.end(), take);
        return it == tracks.end() ? nullptr : *it;
    }
    auto it = std::find_if(tracks.rbegin(), tracks.rend(), take);
    return it == tracks.rend() ? nullptr : *it;
}

// Returns a free track if needAddTrack finds one, else makes one and adds it to the project at
// once. It does not look at the track limit, so callers check isCanAddTrack first. The callback
// gets the track in both cases and cannot tell from the arguments whether it is new.
std::shared_ptr<VETrackItem> VEProjectEditManager::addAutoTrack(int64_t trackType, int64_t trackIndex,
                                                                double startTime, const TrackCompletion& complete)
{
    const auto project = currentProject();
    if (!project || (trackType != VETrackTypeVideo && trackType != VETrackTypeAudio)) {
        if (complete)
            complete(false, {});
        return nullptr;
    }
    auto track = needAddTrack(trackType, startTime);
    if (!track) {
        // The index is clamped to 0 up to the number of tracks, where the upper end means
        // appending after the last one.
        track = newTrack(trackType, std::clamp<int64_t>(trackIndex, 0, static_cast<int64_t>(project->tracks().size())));
        addTracks({track}, false, {});
    }
    if (complete)
        complete(true, {track});
    return track;
}

// Finds the unlocked track of this kind nearest the boundary of the two blocks. Unlike
// needAddTrack it does not look at whether the track is occupied. The callback's list tells the
// two successes apart: empty means the returned track is already in the project, one entry means
// it is new and still has to be added.
std::shared_ptr<VETrackItem> VEProjectEditManager::isCanAddSourceAtHeadWithTrackType(int64_t trackType,
                                                                                     const TrackCompletion& complete)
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
        if (isCanAddTrack(trackType)) {
            // Not added here: the caller adds it when it places the clip.
            auto track = newTrack(trackType, trackType == VETrackTypeVideo ? static_cast<int64_t>(tracks.size()) : 0);
            if (complete)
                complete(true, {track});
            return track;
        }
    }
    // At the track limit (or without a project) there is nowhere to go.
    if (complete)
        complete(false, {});
    return nullptr;
}

void VEProjectEditManager::addTracks(const TrackList& tracks, bool /*isUndoRedo*/, const TrackCompletion& complete)
{
    const auto project = currentProject();
    // One null entry refuses the whole batch, so the project never receives a null track from
    // here.
    const bool ok = project && !tracks.empty()
        && std::all_of(tracks.begin(), tracks.end(), [](const auto& track) { return track != nullptr; });
    if (ok)
        project->addTracks(tracks);
    if (complete)
        complete(ok, tracks);
}

void VEProjectEditManager::deleteTracks(const TrackList& tracks, bool /*isUndoRedo*/, const TrackCompletion& complete)
{
    const auto project = currentProject();
    bool ok = project && !tracks.empty();
    if (ok) {
        // This refers to the project's live list, so the search through it has to finish before
        // removeTracks changes that list. As with clips, a track the project does not hold makes
        // the result false, though the removal is still requested.
        const auto& own = project->tracks();
        ok = std::all_of(tracks.begin(), tracks.end(),
                         [&](const auto& track) { return std::find(own.begin(), own.end(), track) != own.end(); });
        project->removeTracks(tracks);
    }
    if (complete)
        complete(ok, tracks);
}

void VEProjectEditManager::moveTrackIndex(int64_t trackIndex, int64_t toTrackIndex, bool /*isUndoRedo*/,
                                          const TrackCompletion& complete)
{
    const auto project = currentProject();
    if (!project || !trackAt(*project, trackIndex) || !trackAt(*project, toTrackIndex)) {
        if (complete)
            complete(false, {});
        return;
    }
    // Moving a track onto its own index counts as success without touching the project.
    if (trackIndex != toTrackIndex)
        project->moveTrackIndex(trackIndex, toTrackIndex);
    // The tracks are looked up again after the move, so the callback gets those that now stand at
    // the two positions, not those that stood there before.
    if (complete)
        complete(true, {trackAt(*project, trackIndex), trackAt(*project, toTrackIndex)});
}

// Formats a time as hours:minutes:seconds:frames. Example: 3661.5 s at 30 fps gives 3661 whole
// seconds, thus 1 h, 1 min and 1 s, and 0.5 s is 15 frames: "01:01:01:15". Negative, infinite and
// NaN times are shown as zero; this must precede the cast, since converting such values to an
// unsigned integer is undefined. Without a project the frame field is 00.
QString VEProjectEditManager::timeStringWithSeconds(double seconds) const
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const double rate = fps();
    const auto whole = static_cast<unsigned long>(seconds);
    const unsigned long hours = whole / 3600;
    const unsigned long minutes = (whole / 60) % 60;
    const unsigned long secs = whole % 60;
    // The frame within the second, rounded half to even; it can equal the rate.
    const double frames = rate > 0 ? std::nearbyint((seconds - std::floor(seconds)) / (1.0 / rate)) : 0;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%02lu:%02lu:%02lu:%02lu", hours, minutes, secs,
                  static_cast<unsigned long>(frames));
    return QString::fromLatin1(buffer);
}

QString VEProjectEditManager::timeIntervalToString(float seconds, const QString& /*format*/) const
{
    return timeStringWithSeconds(seconds);
}

// ---- Track rules ---------------------------------------------------------------------------

bool VEProjectEditManager::isCanDelete(const std::shared_ptr<VETrackItem>& trackItem) const
{
    const auto project = currentProject();
    if (!project || !trackItem)
        return false;
    // The thresholds keep a minimum in place after the deletion: one audio track and two video
    // tracks. Deleting one of two audio tracks is allowed, deleting one of two video tracks is
    // not.
    const int64_t count = countTracks(*project, trackItem->trackType());
    if (trackItem->trackType() == VETrackTypeAudio)
        return count >= 2;
    if (trackItem->trackType() == VETrackTypeVideo)
        return count >= 3;
    return false;
}

// Answers for the whole project, whichever track was clicked: it is enough that one kind is above
// its minimum and has an empty track. The counts are the same as in isCanDelete.
bool VEProjectEditManager::isCanDeleteEmptyTrack(const std::shared_ptr<VETrackItem>& /*trackItem*/) const
{
    const auto project = currentProject();
    if (!project)
        return false;
    auto hasEmpty = [&](int64_t trackType) {
        return std::any_of(project->tracks().begin(), project->tracks().end(), [&](const auto& track) {
            return track->trackType() == trackType && track->sources().empty();
        });
    };
    return (countTracks(*project, VETrackTypeAudio) >= 2 && hasEmpty(VETrackTypeAudio))
        || (countTracks(*project, VETrackTypeVideo) >= 3 && hasEmpty(VETrackTypeVideo));
}

bool VEProjectEditManager::isCanMoveUp(const std::shared_ptr<VETrackItem>& trackItem) const
{
    const auto project = currentProject();
    if (!project || !trackItem)
        return false;
    // Video forms the top block, so any track above a video track will do, while the highest audio
    // track must not rise into the video block. With audio at 0 and 1 and video at 2 and 3, track
    // 0 and track 2 can move up; 1 and 3 cannot.
    const auto above = trackAt(*project, trackItem->trackIndex() + 1);
    if (trackItem->trackType() == VETrackTypeVideo)
        return above != nullptr;
    if (trackItem->trackType() == VETrackTypeAudio)
        return above && above->trackType() == VETrackTypeAudio;
    return false;
}

bool VEProjectEditManager::isCanMoveDown(const std::shared_ptr<VETrackItem>& trackItem) const
{
    const auto project = currentProject();
    if (!project || !trackItem)
        return false;
    // The mirror image of isCanMoveUp: audio may move down until index 0, and the lowest video
    // track must not sink into the audio block. For track 0 this asks for index -1, which trackAt
    // answers with null.
    const auto below = trackAt(*project, trackItem->trackIndex() - 1);
    if (trackItem->trackType() == VETrackTypeAudio)
        return trackItem->trackIndex() > 0 && below != nullptr;
    if (trackItem->trackType() == VETrackTypeVideo)
        return below && below->trackType() == VETrackTypeVideo;
    return false;
}

void VEProjectEditManager::setTransition(const std::shared_ptr<VETransition>& transition, bool isHead,
                                         const std::shared_ptr<VESource>& source)
{
    if (!source)
        return;
    // The clip's own project comes first, so the right project is locked and saved even when
    // another one is current. A clip without a project falls back to the current one.
    const auto project = source->project() ? source->project() : currentProject();
    {
        // The lock is optional because there may be no project to lock; the transition is then set
        // without locking or saving. The inner block releases the lock before save is called, so
        // it is not held by this method during the save.
        std::optional<VEProject::EditLock> lock;
        if (project)
            lock.emplace(*project);
        if (isHead)
            source->transitionParameter()->setHeadTransition(transition);
        else
            source->transitionParameter()->setTailTransition(transition);
    }
    if (project)
        project->save(true);
}

// ---- Context menus ----------------------------------------------------------------------------

std::optional<VEContextMenu> VEProjectEditManager::sourceViewMenuWithSource(
    const std::shared_ptr<VESource>& source) const
{
    if (!source)
        return std::nullopt;
    const int32_t type = source->sourceType();
    const bool isMedia = type == VESourceTypeVideo || type == VESourceTypeImage || type == VESourceTypeAudio;
    // Video, image and audio clips get no menu at all when their file is gone. Other types, such
    // as text, are not checked.
    if (isMedia && !foundation::isRegularFile(source->filePath()))
        return std::nullopt;

    // The size of the selection, not the clicked clip, decides the form of the menu. With nothing
    // selected the single-clip menu is built, but without Split and Edit Clip.
    const size_t n = VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources().size();
    auto item = [](const char* title, int action, bool enabled = true) {
        return QVariant(VEContextMenu::itemWithTitle(title, enabled, action));
    };
    auto project = source->project() ? source->project() : currentProject();
    const double playhead = project ? project->currentTime() : 0;
    // Both comparisons are strict, because a split on an edge would leave a piece with no length.
    // For a clip from 2 to 5 seconds, a playhead at 2 or 5 disables the item and one at 3 enables
    // it.
    const bool splitEnabled = playhead > source->startTime() && playhead < source->endTime();
    const bool linkEnabled = n > 1;
    // The titles follow the state of the clicked clip, even when several are selected. For a
    // single selection the link item is still shown, but disabled.
    const QVariant link = item(source->isLink() ? "Remove Link" : "Add Link", VEClipMenuActionLink, linkEnabled);
    const QVariant hide = item(source->hidden() ? "Show Clip" : "Hide Clip", VEClipMenuActionHideOrShowClip);

    VEContextMenu menu;
    // With several clips selected the menu is limited to actions that suit a group, and the
    // clip-specific checks below are skipped.
    if (n >= 2) {
        menu.addGroup({item("Copy", VEClipMenuActionCopy), item("Cut", VEClipMenuActionCut)});
        menu.addGroup({link, hide});
        menu.addGroup({item("Delete Clip", VEClipMenuActionDeleteClip)});
        return menu;
    }

    if (n == 1)
        menu.addGroup({item("Split", VEClipMenuActionSplit, splitEnabled)});
    // A range test on the type values: it depends on the order of the enum, so a type inserted
    // between video and text would gain this item as well.
    if (n == 1 && type >= VESourceTypeVideo && type <= VESourceTypeText)
        menu.addGroup({item("Edit Clip", VEClipMenuActionEditClip)});
    menu.addGroup({item("Copy", VEClipMenuActionCopy), item("Cut", VEClipMenuActionCut)});

    QVariantList media;
    if (type == VESourceTypeVideo) {
        const auto video = std::dynamic_pointer_cast<VEVideoSource>(source);
        // Needs a sound track that has not been separated yet, in a file that is not mkv; the
        // suffix is lowered first, so "MKV" counts too. When this fails the item stays visible but
        // disabled.
        const bool separable = source->info()->isContainAudio() && !(video && video->isSeparateAudio())
            && QFileInfo(source->filePath()).suffix().toLower() != QLatin1String("mkv");
        media << item("Mark In & Out", VEClipMenuActionMarkInOut)
              << item("Separate Video and Audio", VEClipMenuActionSeparateVideoAndAudio, separable);
    } else if (type == VESourceTypeAudio) {
        media << item("Mark In & Out", VEClipMenuActionMarkInOut);
    }
    // For types other than video and audio the media list is empty, so this group holds just the
    // link and hide items.
    menu.addGroup(media + QVariantList{link, hide});

    if (source->isClipSource()) {
        QVariantList removals;
        // The removal items appear only when there is something to remove. For animations,
        // transitions and filters alike, type 0 means none.
        if (source->animation()->animationType() != 0)
            removals << item("Remove Animation", VEClipMenuActionRemoveAnimation);
        const auto transitions = source->transitionParameter();
        const auto head = transitions->headTransition();
        const auto tail = transitions->tailTransition();
        if ((head && head->transitionType() != 0) || (tail && tail->transitionType() != 0))
            removals << item("Remove Transition", VEClipMenuActionRemoveTransition);
        // Only the first filter in the list is looked at; the emptiness test must come before
        // front(), which is undefined on an empty vector.
        const auto& filters = source->renderParameter()->filters();
        if (!filters.empty() && filters.front() && filters.front()->filterType() != 0)
            removals << item("Remove Filter", VEClipMenuActionRemoveFilter);
        menu.addGroup(removals);
    }
    if (!source->keyFramesParameter()->keyframePoints().empty())
        menu.addGroup({item("Delete Key Frame", VEClipMenuActionDeleteKeyFrame)});

    QVariantList last{item("Delete Clip", VEClipMenuActionDeleteClip)};
    // Images qualify only with the plain image subtype, so stickers added as VESourceSubTypeGif do
    // not get Clip Info.
    if (type == VESourceTypeVideo || type == VESourceTypeAudio
        || (type == VESourceTypeImage && source->subType() == VESourceSubTypeImage))
        last << item("Clip Info", VEClipMenuActionClipInfo);
    menu.addGroup(last);
    return menu;
}

void VEProjectEditManager::sourceViewRightMouseDown(const QVariantMap& item, const std::shared_ptr<VESource>& source,
                                                    QEvent* event, const SourceMenuCompletion& completed) const
{
    // Nothing is carried out here: the item is translated into its action number and passed on
    // with the clip and the event, and the callback does the work.
    if (completed)
        completed(true, source, VEContextMenu::menuActionOfItem(item), event);
}

// Builds the menu of one track. The enabled flags come from the same rule methods that
// trackHandleWithType mostly asks again when an item is chosen. A null track gives an empty menu.
VEContextMenu VEProjectEditManager::trackCellMenuWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem,
                                                               bool isTrackView,
                                                               const SourceList& pasteSources) const
{
    VEContextMenu menu;
    if (!trackItem)
        return menu;
    const auto project = currentProject();
    auto item = [](const char* title, int action, bool enabled) {
        return QVariant(VEContextMenu::itemWithTitle(title, enabled, action));
    };
    if (isTrackView) {
        // Several clips can always be pasted. A single clip must come from a track of the same
        // kind as the clicked one, judged by the track its index points to now.
        bool pasteEnabled = pasteSources.size() > 1;
        if (pasteSources.size() == 1 && project && pasteSources.front()) {
            // A clip whose track is gone cannot say where it belongs: no paste.
            const auto home = trackAt(*project, pasteSources.front()->trackIndex());
            pasteEnabled = home && home->trackType() == trackItem->trackType();
        }
        menu.addGroup({item("Paste", VETrackMenuActionPaste, pasteEnabled)});
    }
    // One flag serves both items: above or below makes no difference to the limit, which counts
    // the tracks of this kind.
    const bool canAdd = isCanAddTrack(trackItem->trackType());
    menu.addGroup({item("Add Above The Current Track", VETrackMenuActionAddAbove, canAdd),
                   item("Add Below The Current Track", VETrackMenuActionAddBelow, canAdd)});
    menu.addGroup({item("Move Up", VETrackMenuActionMoveUp, isCanMoveUp(trackItem)),
                   item("Move Down", VETrackMenuActionMoveDown, isCanMoveDown(trackItem))});
    menu.addGroup({item("Delete Track", VETrackMenuActionDeleteTrack, isCanDelete(trackItem)),
                   item("Delete Empty Track", VETrackMenuActionDeleteEmptyTrack, isCanDeleteEmptyTrack(trackItem))});
    return menu;
}

VEContextMenu VEProjectEditManager::trackMenu() const
{
    VEContextMenu menu;
    menu.addGroup({VEContextMenu::itemWithTitle("Add Video Track", isCanAddTrack(VETrackTypeVideo),
                                                VETrackMenuActionAddVideoTrack),
                   VEContextMenu::itemWithTitle("Add Audio Track", isCanAddTrack(VETrackTypeAudio),
                                                VETrackMenuActionAddAudioTrack)});
    return menu;
}

void VEProjectEditManager::trackHandleWithItem(const QVariantMap& item, const std::shared_ptr<VETrackItem>& trackItem,
                                               QEvent* event, const TrackMenuCompletion& completed) const
{
    trackHandleWithType(VEContextMenu::menuActionOfItem(item), trackItem, event, completed);
}

// Checks whether the action is possible and describes it to the callback through a track object;
// the project itself is not changed. What that object means depends on the action: a new track to
// insert, an index to act on, or the track to delete. If the action is not possible, or there is
// no project, the callback is not called at all.
void VEProjectEditManager::trackHandleWithType(int action, const std::shared_ptr<VETrackItem>& trackItem,
                                               QEvent* event, const TrackMenuCompletion& completed) const
{
    const auto project = currentProject();
    if (!project)
        return;
    std::shared_ptr<VETrackItem> handed;
    const int64_t index = trackItem ? trackItem->trackIndex() : 0;
    // False when there is no clicked track or no neighbour at that index, so a move is only
    // announced within its own block.
    auto sameKindAt = [&](int64_t at) {
        const auto other = trackAt(*project, at);
        return other && trackItem && other->trackType() == trackItem->trackType();
    };
    switch (action) {
    case VETrackMenuActionAddVideoTrack:
        if (isCanAddTrack(VETrackTypeVideo))
            handed = newTrack(VETrackTypeVideo, static_cast<int64_t>(project->tracks().size()));
        break;
    case VETrackMenuActionAddAudioTrack:
        if (isCanAddTrack(VETrackTypeAudio))
            handed = newTrack(VETrackTypeAudio, 0);
        break;
    case VETrackMenuActionAddAbove:
    case VETrackMenuActionAddBelow:
        // A track above takes the next index and one below takes the clicked track's own index.
        // For track 2, "above" gives 3 and "below" gives 2.
        if (trackItem && isCanAddTrack(trackItem->trackType()))
            handed = newTrack(trackItem->trackType(), action == VETrackMenuActionAddAbove ? index + 1 : index);
        break;
    case VETrackMenuActionMoveUp:
        if (sameKindAt(index + 1))
            handed = newTrack(VETrackTypeNone, index);
        break;
    case VETrackMenuActionMoveDown:
        if (index > 0 && sameKindAt(index - 1))
            handed = newTrack(VETrackTypeNone, index);
        break;
    case VETrackMenuActionDeleteTrack:
        if (isCanDelete(trackItem))
            handed = trackItem;
        break;
    case VETrackMenuActionDeleteEmptyTrack:
        // A blank track stands in here, because the action concerns the project's empty tracks and
        // not the clicked one. It must be non-null, or the callback below would not run.
        if (isCanDeleteEmptyTrack(trackItem))
            handed = std::make_shared<VETrackItem>();
        break;
    case VETrackMenuActionPaste:
        if (trackItem)
            handed = newTrack(VETrackTypeNone, index);
        break;
    default:
        break;
    }
    if (handed && completed)
        completed(true, handed, action, event);
}
