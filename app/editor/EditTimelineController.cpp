/*
 * Carries out timeline edits on clips and tracks: adding, deleting, splitting, moving, trimming,
 * the clip and track menus, the clipboard and sound separation. Most edits go to
 * ProjectEditManager, whose completion hands back the touched clips; the handlers here then
 * refresh the timeline, the player, the project time and the undo buttons. Some edits, such as
 * splitting or clearing effects, change the clip directly and record their own undo step.
 * Completions hold the controller through a QPointer and give up when it is gone. The copied clips
 * in pasteSources_ link copy and cut to a later paste.
 */
#include "editor/EditTimelineController.h"

#include "editor/EditViewController.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "editor/AudioExportManager.h"
#include "editor/EditInspectorPane.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditToolBar.h"
#include "editor/EditToolRules.h"
#include "editor/EditViewerPane.h"
#include "editor/EditWindow.h"
#include "editor/TopBarView.h"
#include "shell/TLMediaModel.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "editing/ProjectEditManager.h"
#include "media/AnimationDragModel.h"
#include "media/FilterDragModel.h"
#include "media/MaskFilterDragModel.h"
#include "media/StickerDragModel.h"
#include "media/TextDragModel.h"
#include "editing/ToolUsage.h"
#include "editing/VEUndoRedoManager.h"
#include "uikit/Localized.h"
#include "uikit/TLAlertView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {
const char* const kVideoTrackLimit = "Sorry, the number of video tracks has reached the upper limit.";
const char* const kAudioTrackLimit = "Sorry, the number of audio tracks has reached the upper limit.";

// Shared by the controllers of the whole process, so one separation runs at a time even with
// several editors. `separateVideoSource` sets it, and its `finish` helper clears it whether or not
// the controller that began the work still exists.
bool isSeparating = false;

// One path component made of the text: no separators, no leading dots, never empty.
QString safeComponent(QString text)
{
    // Separators and control characters become underscores first, so the text can no longer name a
    // folder: "a/b" turns into "a_b".
    for (QChar& c : text)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0 || c.unicode() < 0x20)
            c = QLatin1Char('_');
    // Runs after the separators are replaced: "../x" is ".._x" by now and ends as "_x". A name of
    // dots alone ends empty and takes the fallback below.
    while (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    return text.isEmpty() ? QStringLiteral("audio") : text;
}

// Pulls one list of clips out of the change record a completion hands over. A missing record gives
// an empty list, so callers can pass the optional straight through.
std::vector<std::shared_ptr<VESource>> recordSources(const std::optional<QVariantMap>& changes, const char* key)
{
    std::vector<std::shared_ptr<VESource>> out;
    if (!changes)
        return out;
    const SourceChangeSet set = SourceChangeSet::fromDictionary(*changes);
    // Any key other than "addSources" and "removeSources" selects the changed clips, so a misspelt
    // key shows up as the wrong list and not as an error.
    const SourceChangeList& list = QLatin1String(key) == QLatin1String("addSources") ? set.added
        : QLatin1String(key) == QLatin1String("removeSources")                       ? set.removed
                                                                                      : set.changed;
    // Records without a clip are dropped, so callers may dereference what they get.
    for (const auto& record : list)
        if (record && record->source)
            out.push_back(record->source);
    return out;
}
} // namespace

// ---- Adding -----------------------------------------------------------------------------------

void EditTimelineController::showToast(const QString& text)
{
    // The untranslated text is kept even when there is no window to show it in; only the alert
    // gets the localized wording.
    context_.lastToast() = text;
    if (context_.window())
        TLAlertView::alertView()->showFromView(context_.window(), uikit::localizedString(text));
}

// Common ending of the add methods. A failure only shows the text the caller chose. On success a
// freshly made track and then the clips are handed on, and `updateAddSources` does the rest of the
// refresh. A null `track` means the clips went onto an existing one.
void EditTimelineController::addCompletion(bool success, const SourceList& sources,
                                       const std::shared_ptr<VETrackItem>& track, const QString& failureText)
{
    if (!success) {
        showToast(failureText);
        return;
    }
    // The new row goes to both views before its clips, so that a clip does not arrive for a row
    // they have not been told about.
    if (track) {
        editor().timeline()->addTracks({track});
        context_.player()->updateTracks({track});
    }
    context_.player()->updateSources(sources);
    editor().timeline()->addSources(sources);
    updateAddSources(sources);
}

// Adds a media file at `startTime`. The edit service does the work and answers through the
// callback; without a project nothing happens and playback is not paused.
void EditTimelineController::addSourceFilePath(const QString& filePath, int subType,
                                           const std::shared_ptr<VETrackItem>& track, double startTime)
{
    if (!context_.project())
        return;
    editor().previewViewPause();
    // The callback may outlive the editor. QPointer turns null when the controller is destroyed,
    // and the test at the top of the callback relies on that.
    QPointer<EditTimelineController> self(this);
    // Worked out before the call because the callback no longer knows the sub type: music reports
    // the audio track limit, other kinds the video one.
    const QString failure = QString::fromLatin1(subType == VESourceSubTypeMusic ? kAudioTrackLimit : kVideoTrackLimit);
    ProjectEditManager::projectEditManager().addSourceWithFilePath(
        filePath, track, subType, startTime, QString(), true,
        [self, failure](bool success, const SourceList& sources, const std::shared_ptr<VETrackItem>& added,
                        const std::optional<QVariantMap>&) {
            if (!self)
                return;
            self->addCompletion(success, sources, added, failure);
            // When the service hands back several clips, the last one is passed on as the finished
            // one.
            if (success && !sources.empty())
                self->editor().addSourceFinish(sources.back());
            // A zero timer runs once control is back in the event loop, so this seek comes after
            // the work of the current call has finished. The controller is also the timer's
            // context, which drops the call if it is destroyed first.
            if (success)
                QTimer::singleShot(0, self, [self] {
                    if (self)
                        self->editor().seekViewerToPlayhead();
                });
        });
}

// Adds a library sound by way of a copy in the project's "EditorSound" folder. `fileName` is
// passed on separately from the path, so the name on disk can differ from it. A path that is no
// regular file is ignored without a message.
void EditTimelineController::addSoundWithPath(const QString& filePath, const QString& fileName,
                                          const std::shared_ptr<VETrackItem>& track, double startTime)
{
    if (!context_.project() || !foundation::isRegularFile(filePath))
        return;
    editor().previewViewPause();
    // The project keeps its own copy of a library sound, so the package stays self-contained.
    const QDir folder(QDir(context_.project()->projectPath()).filePath(QStringLiteral("EditorSound")));
    // Creates missing parent folders too and does no harm when the folder is already there.
    QDir().mkpath(folder.path());
    const QFileInfo source(filePath);
    QString copy = folder.filePath(safeComponent(source.fileName()));
    // A sound that already lies in the project folder under this name is used where it is.
    // Otherwise the loop looks for a free name: with "click.wav" present the copy becomes "click
    // 2.wav", then "click 3.wav".
    if (QFileInfo(copy).absoluteFilePath() != source.absoluteFilePath()) {
        // A second copy of the same sound gets a name of its own.
        for (int n = 2; foundation::fileExists(copy); ++n)
            copy = folder.filePath(safeComponent(QStringLiteral("%1 %2.%3")
                                                     .arg(source.completeBaseName())
                                                     .arg(n)
                                                     .arg(source.suffix())));
        // QFile::copy refuses to overwrite and returns false, so the free name has to be found
        // beforehand. When the copy fails nothing has reached the timeline yet, and the toast is
        // the only result.
        if (!QFile::copy(filePath, copy)) {
            showToast(QStringLiteral("The sound could not be copied into the project."));
            return;
        }
    }
    QPointer<EditTimelineController> self(this);
    ProjectEditManager::projectEditManager().addSourceWithFilePath(
        copy, track, 5, startTime, fileName, true,
        [self, copy](bool success, const SourceList& sources, const std::shared_ptr<VETrackItem>& added,
                     const std::optional<QVariantMap>&) {
            if (!self)
                return;
            if (!success)
                QFile::remove(copy);
            self->addCompletion(success, sources, added, QString::fromLatin1(kAudioTrackLimit));
        });
}

// Adds a title built from the default text clip and the dragged model. The animation travels
// beside the clip as an argument of its own; it is not set on the clip here.
void EditTimelineController::addTextSource(const TextDragModel& model, const std::shared_ptr<VETrackItem>& track,
                                       double startTime)
{
    if (!context_.project())
        return;
    editor().previewViewPause();
    auto text = TLMediaModel::defaultTextSource();
    auto animation = std::make_shared<VEAnimation>();
    animation->setInAnimationDuration(1.0);
    animation->setOutAnimationDuration(1.0);
    // Types 3 and 1 both turn the clip into sub type 7 and differ in what they fill in: a special
    // text type, or a pair of in and out base types. For other values the clip keeps its default
    // sub type and the animation carries just the two one-second durations.
    if (model.animationType == 3) {
        text->setSubType(7);
        animation->setAnimationType(3);
        animation->setSpecialTextType(model.specialTextType);
    } else if (model.animationType == 1) {
        text->setSubType(7);
        animation->setAnimationType(1);
        animation->setInAnimationTypeBaseType(model.inAnimationTypeBaseType);
        animation->setOutAnimationTypeBaseType(model.outAnimationTypeBaseType);
    }
    QPointer<EditTimelineController> self(this);
    ProjectEditManager::projectEditManager().addTextSourceWithSource(
        text, track, animation, startTime, QString(), true,
        [self](bool success, const SourceList& sources, const std::shared_ptr<VETrackItem>& added,
               const std::optional<QVariantMap>&) {
            if (self)
                self->addCompletion(success, sources, added, QString::fromLatin1(kVideoTrackLimit));
        });
}

// Adds a sticker image under the sticker's own name. The tail of the callback refreshes the
// project time after a failure as well, when `addCompletion` has only shown its toast.
void EditTimelineController::addStickerSource(const StickerDragModel& model, const std::shared_ptr<VETrackItem>& track,
                                          double startTime)
{
    if (!context_.project())
        return;
    editor().previewViewPause();
    QPointer<EditTimelineController> self(this);
    ProjectEditManager::projectEditManager().addTextureSourceWithFillePath(
        model.filePath, track, startTime, model.stickerName, true,
        [self](bool success, const SourceList& sources, const std::shared_ptr<VETrackItem>& added,
               const std::optional<QVariantMap>&) {
            if (!self)
                return;
            self->addCompletion(success, sources, added, QString::fromLatin1(kVideoTrackLimit));
            self->editor().updateProjectTotalTime();
        });
}

// Adds a mosaic at the playhead; unlike the other add methods it takes neither a track nor a time.
void EditTimelineController::addMosicSource()
{
    if (!context_.project())
        return;
    trackTool(QStringLiteral("Mosaic"));
    editor().previewViewPause();
    QPointer<EditTimelineController> self(this);
    ProjectEditManager::projectEditManager().addMosaicFilterWithStartTime(
        context_.playhead(), true,
        [self](bool success, const SourceList& sources, const std::shared_ptr<VETrackItem>& added,
               const std::optional<QVariantMap>&) {
            if (!self)
                return;
            self->addCompletion(success, sources, added, QString::fromLatin1(kVideoTrackLimit));
            // A placed mosaic also opens the top bar. The handler is a separate call after the
            // state is set, and it is tested first because it may be unset.
            if (success) {
                self->editor().topBar()->setIsExpand(true);
                if (self->editor().topBar()->checkHander)
                    self->editor().topBar()->checkHander(true);
            }
        });
}

// Builds a mask filter from the dragged image and leaves the rest to `placeFilter`. The image path
// has to be set before that call, since the filter is handed to the edit service there.
void EditTimelineController::addMaskSource(const MaskFilterDragModel& model, const std::shared_ptr<VESource>& source,
                                       const std::shared_ptr<VETrackItem>& track, double startTime)
{
    if (!context_.project())
        return;
    trackTool(QStringLiteral("Mask"));
    editor().previewViewPause();
    std::shared_ptr<VEFilterSource> filter = VEFilterSource::filterWithType(25);
    if (auto mask = std::dynamic_pointer_cast<VEMaskFilter>(filter))
        mask->setMaskStoredImagePath(model.imagePath);
    placeFilter(filter, source, track, startTime, true);
}

// Builds the filter for a dragged type. Only a custom lookup filter takes the file path from the
// model; for other kinds the cast gives null and the path is ignored.
void EditTimelineController::addFilterSource(const FilterDragModel& model, const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VETrackItem>& track, double startTime)
{
    if (!context_.project())
        return;
    std::shared_ptr<VEFilterSource> filter = VEFilterSource::filterWithType(model.filterType);
    if (auto lookup = std::dynamic_pointer_cast<VECustomLookupFilter>(filter))
        lookup->setWannaLookUpPath(model.lookupFilePath);
    // Chooses the name the use is counted under: type 19 and type 46 count as "Filter", types 20
    // and 45 as "Special Effect".
    trackTool(model.filterType < 20 || model.filterType == 46 ? QStringLiteral("Filter")
                                                               : QStringLiteral("Special Effect"));
    placeFilter(filter, source, track, startTime, false);
}

// Places a filter in one of two ways. With a `source` it goes onto that clip, and the clip is
// refreshed; with none the filter becomes a timeline item of its own and gets the refresh of an
// added clip. `mask` only affects the first way.
void EditTimelineController::placeFilter(const std::shared_ptr<VEFilterSource>& filter,
                                     const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VETrackItem>& track, double startTime, bool mask)
{
    if (!filter)
        return;
    filter->setStartTime(startTime);
    QPointer<EditTimelineController> self(this);
    ProjectEditManager::projectEditManager().addFilterWithSource(
        source, filter, track, true,
        [self, source, mask](bool success, const SourceList& sources, const std::shared_ptr<VETrackItem>& added,
                             const std::optional<QVariantMap>&) {
            if (!self)
                return;
            if (!success) {
                self->showToast(QString::fromLatin1(kVideoTrackLimit));
                return;
            }
            // A new row may come with either way, so it is announced before the two part.
            if (added) {
                self->editor().timeline()->addTracks({added});
                self->context_.player()->updateTracks({added});
            }
            // Here the service's list holds the new timeline items. `updateAddSources` already
            // seeks the viewer and updates the toolbar, hence the early return.
            if (!source) {
                self->context_.player()->updateSources(sources);
                self->editor().timeline()->addSources(sources);
                self->updateAddSources(sources);
                return;
            }
            // The inspector is refreshed only while it shows this very clip; one that shows
            // another clip is left alone.
            if (self->editor().inspector() && self->editor().inspector()->source() == source)
                self->editor().inspector()->updateSourceState(3);
            self->editor().timeline()->updateSources({source});
            // A mask sends the clip to the player again; other filters go straight on to the seek.
            if (mask)
                self->context_.player()->updateSources({source});
            self->editor().seekViewerToPlayhead();
        });
}

// Puts an in, out or cycle animation on an existing clip. With no clip under the drop nothing
// happens, and the tool use is not counted.
void EditTimelineController::addAnimation(const AnimationDragModel& model, const std::shared_ptr<VESource>& source)
{
    if (!context_.project() || !source)
        return;
    trackTool(QStringLiteral("Animation"));
    // A clip without an animation gets an empty one first, so the service has an object to copy
    // the chosen values onto.
    if (!source->animation())
        source->setAnimation(std::make_shared<VEAnimation>());
    // The chosen animation goes to the service, which copies it onto the
    // clip's own: the undo step it records then holds the clip's animation
    // from before the drop (changed here in place, the step kept the new one).
    auto animation = std::make_shared<VEAnimation>();
    const VEEffectManager& effects = VEEffectManager::defaultManager();
    // The in and out choices share animation type 1 and differ in which half is filled: 1 sets the
    // in type and its duration, 2 the out type and its duration. A cycle, 3, uses animation type 2
    // with a cycle type. Each lasts one second, and names are looked up through the effect
    // manager.
    if (model.drynamicType == 3) {
        animation->setAnimationType(2);
        animation->setAnimationTypeCycleType(effects.cycleTypeWithName(model.animationTypeName));
        animation->setCycleAnimationDuration(1.0);
    } else if (model.drynamicType == 1) {
        animation->setAnimationType(1);
        animation->setInAnimationTypeBaseType(effects.basicTypeWithName(model.animationTypeName));
        animation->setInAnimationDuration(1.0);
    } else if (model.drynamicType == 2) {
        animation->setAnimationType(1);
        animation->setOutAnimationTypeBaseType(effects.basicTypeWithName(model.animationTypeName));
        animation->setOutAnimationDuration(1.0);
    }
    QPointer<EditTimelineController> self(this);
    ProjectEditManager::projectEditManager().addAnimationWithSource(
        source, animation, true,
        [self, source](bool, const SourceList& sources, const std::shared_ptr<VETrackItem>&,
                       const std::optional<QVariantMap>&) {
            if (!self)
                return;
            self->context_.player()->updateSources({source});
            self->editor().timeline()->updateSources(sources);
            self->editor().seekViewerToPlayhead();
        });
}

// Adds clips that already exist as objects, with no track given. `isUndoRedo` is passed through to
// the service unchanged. The callback follows the order of `addCompletion`: new row, clips, then
// `updateAddSources`.
void EditTimelineController::addSources(const SourceList& sources, bool isUndoRedo)
{
    if (!context_.project())
        return;
    editor().previewViewPause();
    QPointer<EditTimelineController> self(this);
    ProjectEditManager::projectEditManager().addSources(
        sources, nullptr, isUndoRedo,
        [self](bool, const SourceList& added, const std::shared_ptr<VETrackItem>& track,
               const std::optional<QVariantMap>&) {
            if (!self)
                return;
            if (track) {
                self->editor().timeline()->addTracks({track});
                self->context_.player()->updateTracks({track});
            }
            self->context_.player()->updateSources(added);
            self->editor().timeline()->addSources(added);
            self->updateAddSources(added);
        });
}

// Brings the editor up to date after clips were added. The clips must already be in the project
// and in the timeline, because the code counts the project's clips and selects the new one.
// Callers check for a project beforehand; it is dereferenced here without a test.
void EditTimelineController::updateAddSources(const SourceList& sources)
{
    editor().previewViewPause();
    // Leaves the states that would get in the way of the new clip: edit model 3 of the player is
    // restored to the usual one, and toolbar operation 11 is switched off if it is on.
    if (context_.player()->editModelType() == 3)
        editor().restorePreviewEditModel();
    editor().projectSourceInfoDidUpdate();
    if (editor().editToolBar()->isOperationEditing(11))
        editor().editToolBar()->setOperation(11, 0);
    editor().updateProjectTotalTime();
    const VESourceList all = context_.project()->allSources();
    // Counts the clips of the whole project, not those just added. A single clip dropped at 12
    // seconds into an empty project therefore moves to 0, whatever start time the caller asked
    // for.
    if (all.size() == 1) {
        // The first clip of a project starts at the beginning, and the zoom fits it; the
        // project's length is the clip's own again.
        all.front()->setStartTime(0);
        context_.project()->resetDuration();
        editor().trackAutoFit(true);
    }
    // Only a lone clip that is not linked becomes the selection. Several clips, or one that
    // belongs to a link, leave the selection to the caller.
    if (sources.size() == 1 && sources.front() && !sources.front()->isLink()) {
        context_.player()->selectSources(sources);
        editor().timeline()->didSelectedSource(sources.front(), true);
    }
    editor().seekViewerToPlayhead();
    editor().timeline()->updateSources(sources);
    editor().updateSelectSource();
    editor().editToolBar()->updateUndoRedoStatus();
}

// ---- Deleting, splitting, moving, trimming ------------------------------------------------------

void EditTimelineController::refreshAfterDelete(const SourceList& deleted, const SourceList& passed)
{
    context_.player()->updateSources(deleted);
    editor().timeline()->deleteSources(deleted);
    editor().updateTrackSourceLinkWithSources(passed);
    editor().updateSelectSource();
    // Comes after the selection is refreshed, so an inspector with nothing left to show is cleared
    // and one with a remaining selection is kept.
    if (context_.selection().empty() && editor().inspector())
        editor().inspector()->setSource(nullptr);
    editor().forgetClipsOutOfProject();
    editor().projectSourceInfoDidUpdate();
    context_.player()->updateProjectDuration(context_.project()->duration());
    editor().previewViewPause();
    // An emptied project has no frame to stay on, so the current time, the timeline and the player
    // all go back to 0. Otherwise the viewer is brought to the playhead, which now may lie over
    // other content.
    if (EditViewController::projectIsEmpty(*context_.project())) {
        editor().setCurrentTime(0);
        editor().timeline()->seekToTime(0);
        context_.player()->seekToTime(0, 3, false);
    } else {
        editor().seekViewerToPlayhead();
    }
    editor().updateProjectTotalTime();
    editor().editToolBar()->updateUndoRedoStatus();
}

// Deletes clips through the service. The list is taken by value because callers pass the live
// selection, which changes while the delete runs; the callback keeps a copy of its own for
// `refreshAfterDelete`.
void EditTimelineController::deleteSources(SourceList sources, bool isUndoRedo)
{
    if (!context_.project())
        return;
    QPointer<EditTimelineController> self(this);
    ProjectEditManager::projectEditManager().deleteSources(
        sources, isUndoRedo,
        [self, sources](bool, const SourceList& deleted, const std::shared_ptr<VETrackItem>&,
                        const std::optional<QVariantMap>&) {
            if (!self)
                return;
            auto& multi = VESourceMultiSelectManager::sourceMultiSelectManager();
            SourceList picked = multi.currentSelectSources();
            // The deleted clips leave the multi-selection and the current clip before the refresh,
            // which looks at what is still selected. With A, B and C picked and B deleted, A and C
            // stay picked.
            picked.erase(std::remove_if(picked.begin(), picked.end(),
                                        [&](const auto& clip) {
                                            return std::find(deleted.begin(), deleted.end(), clip) != deleted.end();
                                        }),
                         picked.end());
            multi.setCurrentSelectSources(picked);
            if (std::find(deleted.begin(), deleted.end(), self->context_.currentSource()) != deleted.end())
                self->editor().setCurrentSource(nullptr);
            self->refreshAfterDelete(deleted, sources);
        });
}

// Closes a gap between clips. `gap` stands for the empty stretch, so the callback removes nothing
// from the timeline and only updates the clips that the change record lists as changed.
void EditTimelineController::deleteRippleSource(const std::shared_ptr<VESource>& gap, bool isUndoRedo)
{
    if (!gap || !context_.project())
        return;
    trackTool(QStringLiteral("Delete"));
    QPointer<EditTimelineController> self(this);
    ProjectEditManager::projectEditManager().deleteRippleSource(
        gap, isUndoRedo,
        [self](bool, const SourceList&, const std::shared_ptr<VETrackItem>&,
               const std::optional<QVariantMap>& changes) {
            if (!self)
                return;
            const SourceList changed = recordSources(changes, "changeSources");
            self->context_.player()->updateSources(changed);
            self->editor().timeline()->updateSources(changed);
            // The gap no longer exists, so the remembered one is dropped; the menu's delete would
            // otherwise pick it up again when no clip is selected.
            self->editor().rippleSource_.reset();
            self->editor().updateProjectTotalTime();
            self->editor().editToolBar()->updateUndoRedoStatus();
        });
}

// Deletes a clip and lets the service shift others to close up. Both lists come from the change
// record: the removed clips leave the timeline, the changed ones are redrawn there, and the player
// is told of both.
void EditTimelineController::rippleDeleteWithSource(const std::shared_ptr<VESource>& source)
{
    if (!source || !context_.project())
        return;
    trackTool(QStringLiteral("Ripple Delete"));
    ProjectEditManager& edits = ProjectEditManager::projectEditManager();
    // The service decides whether the clip can be ripple deleted; if not, the command ends without
    // a message and without an undo step.
    if (!edits.canRippleDeleteWithSource(source, nullptr))
        return;
    QPointer<EditTimelineController> self(this);
    edits.rippleDeleteWithSource(source, true,
                                 [self](bool, const SourceList&, const std::shared_ptr<VETrackItem>&,
                                        const std::optional<QVariantMap>& changes) {
                                     if (!self)
                                         return;
                                     const SourceList removed = recordSources(changes, "removeSources");
                                     const SourceList changed = recordSources(changes, "changeSources");
                                     self->editor().timeline()->deleteSources(removed);
                                     self->editor().timeline()->updateSources(changed);
                                     self->context_.player()->updateSources(changed);
                                     self->context_.player()->updateSources(removed);
                                     self->editor().rippleSource_.reset();
                                     self->editor().updateSelectSource();
                                     // The same ending as in `refreshAfterDelete`: back to 0 when
                                     // nothing is left, otherwise the viewer follows the playhead.
                                     if (EditViewController::projectIsEmpty(*self->context_.project())) {
                                         self->editor().setCurrentTime(0);
                                         self->editor().timeline()->seekToTime(0);
                                         self->context_.player()->seekToTime(0, 3, false);
                                     } else {
                                         self->editor().seekViewerToPlayhead();
                                     }
                                     self->editor().updateProjectTotalTime();
                                     self->editor().editToolBar()->updateUndoRedoStatus();
                                 });
}

// Splits a clip at a timeline time. The project does the split at once, with no callback; the
// original keeps the first part and the returned clip is the second, which ends up selected.
void EditTimelineController::cutSource(const std::shared_ptr<VESource>& source, double time)
{
    if (!source || !context_.project())
        return;
    // The clip may come from a menu or a selection that is out of date, so it must still belong to
    // the project.
    const VESourceList all = context_.project()->allSources();
    if (std::find(all.begin(), all.end(), source) == all.end())
        return;
    // A split lies strictly inside the clip.
    const double offset = time - source->startTime();
    // For a clip that starts at 10 and lasts 4, a cut at 12 gives the offset 2. Cuts at 10 and 14
    // give 0 and 4 and are refused, as they would leave an empty part. Written with negations, the
    // test refuses a NaN time too.
    if (!(offset > 0) || !(offset < source->duration()))
        return;
    editor().previewViewPause();
    std::shared_ptr<VESource> second = context_.project()->cutSource(source, offset, VEProject::kHandleTypeOverwrite);
    if (!second)
        return;
    if (std::shared_ptr<VESourceLink> link = context_.project()->sourceLink()) {
        // When the clip belongs to exactly one link group, the second part joins it, so both parts
        // stay linked to the clip's partners.
        const auto groups = link->fetchSourceGroupWithSources({source});
        if (groups.size() == 1)
            groups.front()->addSources({second});
    }
    // Recorded after the split succeeded, since the step needs both parts. A refused cut has
    // returned by now and leaves no step behind.
    VEUndoRedoManager::shareInstance().cutSource(source, second, time);
    editor().timeline()->updateSources({source});
    context_.player()->updateSources({source});
    editor().timeline()->addSources({second});
    context_.player()->updateSources({second});
    editor().setCurrentSource(second);
    // The old selection is cleared first, so that the second part alone is marked in the timeline.
    editor().timeline()->cancelAllSelectedSourceView();
    editor().timeline()->didSelectedSource(second, true);
    context_.player()->selectSources({second});
    editor().updateSelectSource();
    editor().updateEditToolbarStatus();
    editor().editToolBar()->updateUndoRedoStatus();
}

// Moves a clip, together with `multiSources`, to a new time and row. A refused move returns from
// the callback before any view is refreshed.
void EditTimelineController::sourceMove(const std::shared_ptr<VESource>& source, const SourceList& multiSources,
                                    double startTime, int64_t toTrackIndex, bool isUndoRedo)
{
    if (!source || !context_.project())
        return;
    QPointer<EditTimelineController> self(this);
    // The clip's own track is the source track, whatever the gesture says.
    ProjectEditManager::projectEditManager().moveSource(
        source, multiSources, startTime, source->trackIndex(), toTrackIndex, isUndoRedo,
        [self, source](bool success, const SourceList& moved, const std::shared_ptr<VETrackItem>&,
                       const std::optional<QVariantMap>& changes) {
            if (!self || !success)
                return;
            // The project time is updated on the next pass of the event loop, after the clips
            // below have been handed on, and the viewer follows 300 milliseconds later. Both
            // timers are bound to the controller and are dropped with it.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->editor().updateProjectTotalTime();
            });
            self->context_.player()->updateSources(moved);
            self->changeSourceState(source, changes, true);
            self->context_.player()->updateProjectDuration(self->context_.project()->duration());
            self->editor().editToolBar()->updateUndoRedoStatus();
            QTimer::singleShot(300, self, [self] {
                if (self)
                    self->editor().seekViewerToPlayhead();
            });
        });
}

// Applies a new start, trim position and length to a clip. It refreshes like a move, but directly
// and without timers, and a refused trim changes no view.
void EditTimelineController::sourceTrim(const std::shared_ptr<VESource>& source, double startTime, double trimTime,
                                    double duration, bool isUndoRedo)
{
    if (!source || !context_.project())
        return;
    QPointer<EditTimelineController> self(this);
    ProjectEditManager::projectEditManager().trimSource(
        source, startTime, trimTime, duration, isUndoRedo,
        [self, source](bool success, const SourceList& trimmed, const std::shared_ptr<VETrackItem>&,
                       const std::optional<QVariantMap>& changes) {
            if (!self || !success)
                return;
            self->editor().updateProjectTotalTime();
            self->context_.player()->updateSources(trimmed);
            self->changeSourceState(source, changes, true);
            self->editor().seekViewerToPlayhead();
            self->context_.player()->updateProjectDuration(self->context_.project()->duration());
            self->editor().editToolBar()->updateUndoRedoStatus();
        });
}

// Passes a change record on to the timeline, the player and the link marks. `source` is the clip
// the user acted on; it may be null, as when pasting, and then the record alone decides. Without a
// record only that clip is refreshed.
void EditTimelineController::changeSourceState(const std::shared_ptr<VESource>& source,
                                           const std::optional<QVariantMap>& changes, bool isRefreshPreview)
{
    const SourceList added = recordSources(changes, "addSources");
    const SourceList removed = recordSources(changes, "removeSources");
    SourceList changed = recordSources(changes, "changeSources");
    // The clip acted on is updated even if the record does not mention it, and it is not listed
    // twice if it does.
    if (source && std::find(changed.begin(), changed.end(), source) == changed.end())
        changed.push_back(source);
    editor().timeline()->addSources(added);
    editor().timeline()->deleteSources(removed);
    editor().timeline()->updateSources(changed);
    // Removed clips are included: the player and the link update must hear about clips that left
    // as well as those that came or changed.
    SourceList all = added;
    all.insert(all.end(), removed.begin(), removed.end());
    all.insert(all.end(), changed.begin(), changed.end());
    if (isRefreshPreview)
        context_.player()->updateSources(all);
    editor().updateTrackSourceLinkWithSources(all);
}

// Writes a transition into the parameters of the clips it touches. It changes the clips alone; the
// undo step and the refresh of the views are not done here.
void EditTimelineController::changeTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t type,
                                               int64_t locationType)
{
    if (!transition || transition->transitionSources.empty())
        return;
    const auto& clips = transition->transitionSources;
    // Returns the clip's own transition parameter, making and attaching one when there is none, so
    // the other half stored in an existing parameter is kept.
    auto parameterOf = [](const std::shared_ptr<VESource>& clip) {
        std::shared_ptr<VETransitionParameter> parameter = clip->transitionParameter();
        if (!parameter) {
            parameter = std::make_shared<VETransitionParameter>();
            clip->setTransitionParameter(parameter);
        }
        return parameter;
    };
    auto make = [type](double duration, int64_t location) {
        auto half = std::make_shared<VETransition>();
        half->setTransitionType(type);
        half->setDuration(duration);
        half->setSourceLocationType(location);
        return half;
    };
    // A transition between two clips is stored as two halves. One of 1.0 second gives the front
    // clip a tail of 0.5 with location 1 and the back clip a head of 0.5 with location 2.
    // `removeSourceTransitions` uses these locations to find the partner half; a transition at a
    // free end has location 0 and the full length.
    if (locationType == VETrackTransition::kBetweenSources && clips.size() >= 2) {
        parameterOf(clips.front())->setTailTransition(make(transition->duration / 2, 1));
        parameterOf(clips.back())->setHeadTransition(make(transition->duration / 2, 2));
    } else if (locationType == VETrackTransition::kTail) {
        parameterOf(clips.back())->setTailTransition(make(transition->duration, 0));
    } else if (locationType == VETrackTransition::kHead) {
        parameterOf(clips.front())->setHeadTransition(make(transition->duration, 0));
    }
}

// ---- Menus ------------------------------------------------------------------------------------

void EditTimelineController::sourceViewMenuWithSource(const std::shared_ptr<VESource>& source, int action)
{
    if (action == 0)
        return;
    switch (action) {
    // Selected clips come first; the remembered gap is deleted only when no clip is selected.
    case 1:
        if (!context_.selection().empty())
            deleteSources(context_.selection(), true);
        else if (editor().rippleSource())
            deleteRippleSource(editor().rippleSource(), true);
        break;
    case 2:
        rippleDeleteWithSource(source);
        break;
    case 3:
        shortcutsCopy();
        break;
    case 4:
        shortcutsShear();
        break;
    case 6:
        // `cutSource` itself refuses a playhead outside the clip, so no test is needed here.
        cutSource(source, context_.playhead());
        break;
    case 7:
        removeSourceAnimation(source);
        break;
    case 8:
        removeSourceTransitions(source);
        break;
    case 9:
        removeSourceEffects(source);
        break;
    case 10:
        separateVideoSource(source);
        break;
    case 11:
        removeAllKeyframeWithSource(source);
        break;
    case 15:
        if (source)
            context_.player()->showClipWithMarks(source);
        break;
    case 12:
        changeSourcesVisible(source);
        break;
    case 13:
    // Both open the inspector and differ only in the page shown: 13 asks for the info page, 14 for
    // the page that fits the clip's kind.
    case 14:
        editor().openInspector();
        showInspectorPageLater(action == 13);
        break;
    case 16:
        editor().addSourceLink(context_.selection());
        editor().updateEditToolbarStatus();
        break;
    default:
        // 5 (Paste) belongs to the track menu.
        break;
    }
}

// Switches the inspector page after a short wait. The current clip is read when the timer fires,
// so a selection changed in the meantime decides the page.
void EditTimelineController::showInspectorPageLater(bool info)
{
    // The inspector just opened lays out its pages first.
    QPointer<EditTimelineController> self(this);
    QTimer::singleShot(100, this, [self, info] {
        if (!self || !self->editor().inspector())
            return;
        const std::shared_ptr<VESource>& clip = self->context_.currentSource();
        int page = info ? 7 : -1;
        // Without `info` the page follows the clip's class: video 3, audio 4, image 5. For other
        // clips, or none, the page stays -1 and the inspector keeps what it shows.
        if (!info) {
            if (std::dynamic_pointer_cast<VEVideoSource>(clip))
                page = 3;
            else if (std::dynamic_pointer_cast<VEAudioSource>(clip))
                page = 4;
            else if (std::dynamic_pointer_cast<VEImageSource>(clip))
                page = 5;
        }
        if (page >= 0)
            self->editor().inspector()->changeEditViewsType(page);
    });
}

// Takes the filters off a clip. A clip with none returns early, so no empty undo step is recorded.
void EditTimelineController::removeSourceEffects(const std::shared_ptr<VESource>& source)
{
    std::shared_ptr<VERenderParameter> render = source ? source->renderParameter() : nullptr;
    if (!render || render->filters().empty())
        return;
    // The step must be recorded while the filters are still on the clip; after the clear there
    // would be nothing to hand over.
    VEUndoRedoManager::shareInstance().removeFilter(source, render->filters());
    render->filters().clear();
    editor().timeline()->updateSources({source});
    editor().seekViewerToPlayhead();
    if (editor().inspector())
        editor().inspector()->updateSourceState(3);
    editor().editToolBar()->updateUndoRedoStatus();
}

// Removes the clip's keyframes as one undo step, however many there are.
void EditTimelineController::removeAllKeyframeWithSource(const std::shared_ptr<VESource>& source)
{
    std::shared_ptr<VEKeyFramesParameter> keys = source ? source->keyFramesParameter() : nullptr;
    if (!keys || keys->keyframePoints().empty())
        return;
    // A copy of the points, because the loop below removes them from the container they came from,
    // and walking that container while it shrinks would invalidate the iteration.
    const std::vector<std::shared_ptr<VEKeyFramesPoint>> points(keys->keyframePoints().begin(),
                                                                keys->keyframePoints().end());
    VEUndoRedoManager::shareInstance().removeKeyframe(source, points);
    for (const auto& point : points)
        keys->removeKeyframePoint(point);
    editor().seekViewerToPlayhead();
    editor().timeline()->updateSources({source});
    editor().editToolBar()->updateUndoRedoStatus();
}

// Clears the clip's animation. The undo step gets a copy, and the clip gets a new empty object
// instead of null, so code that reads the animation still finds one.
void EditTimelineController::removeSourceAnimation(const std::shared_ptr<VESource>& source)
{
    if (!source || !source->animation())
        return;
    // The step keeps the animation as it was; the clip goes back to none.
    VEUndoRedoManager::shareInstance().removeAnimation(source, source->animation()->copy());
    source->setAnimation(std::make_shared<VEAnimation>());
    editor().timeline()->updateSources({source});
    context_.player()->updateSources({source});
    if (editor().inspector())
        editor().inspector()->updateSourceState(3);
    editor().editToolBar()->updateUndoRedoStatus();
}

// Switches off the transitions at both ends of a clip by setting their type to 0; the objects stay
// attached. Where an end is shared with a neighbour, the neighbour's half is switched off too, so
// that no half transition is left.
void EditTimelineController::removeSourceTransitions(const std::shared_ptr<VESource>& source)
{
    if (!source || !context_.project())
        return;
    std::shared_ptr<VETransitionParameter> parameter = source->transitionParameter();
    if (!parameter)
        return;
    std::shared_ptr<VETransition> head = parameter->headTransition();
    std::shared_ptr<VETransition> tail = parameter->tailTransition();
    // The step receives copies because the same objects are changed in place further down. A
    // missing head or tail is recorded as null with type 0.
    VEUndoRedoManager::shareInstance().removeSource(source, head ? head->copy() : nullptr,
                                                    head ? head->transitionType() : 0,
                                                    tail ? tail->copy() : nullptr, tail ? tail->transitionType() : 0);
    std::shared_ptr<VETrackItem> track;
    // The row is looked up by its index value, not by its position in the list. If none matches,
    // the clip list is empty and no neighbour is found.
    for (const auto& item : context_.project()->tracks())
        if (item && item->trackIndex() == source->trackIndex())
            track = item;
    const auto& clips = track ? track->sources() : std::vector<std::shared_ptr<VESource>>{};
    const auto at = std::find(clips.begin(), clips.end(), source);
    // Finds the half on the other side of the cut: the previous clip's tail or the next clip's
    // head. It gives null for the first or last clip of the row, for a clip that is not found, and
    // for a neighbour without transitions.
    auto neighbourHalf = [&](bool previous) -> std::shared_ptr<VETransition> {
        if (at == clips.end())
            return nullptr;
        if (previous ? at == clips.begin() : at + 1 == clips.end())
            return nullptr;
        const auto& other = previous ? *(at - 1) : *(at + 1);
        if (!other || !other->transitionParameter())
            return nullptr;
        return previous ? other->transitionParameter()->tailTransition()
                        : other->transitionParameter()->headTransition();
    };
    if (head) {
        // Location 2 marks a head that is the second half of a shared transition, as
        // `changeTrackTransition` writes it. With A followed by B, clearing B also switches off
        // A's tail; a head with another location has no partner.
        if (head->sourceLocationType() == 2)
            if (auto half = neighbourHalf(true))
                half->setTransitionType(0);
        head->setTransitionType(0);
    }
    if (tail) {
        // The mirror case: location 1 marks a tail whose partner is the head of the next clip.
        if (tail->sourceLocationType() == 1)
            if (auto half = neighbourHalf(false))
                half->setTransitionType(0);
        tail->setTransitionType(0);
    }
    editor().timeline()->updateSources({source});
    context_.player()->updateSources({source});
    if (editor().inspector())
        editor().inspector()->updateSourceState(3);
}

// Flips the visibility of the selected clips. The clicked clip only has to exist; it is the
// selection that changes.
void EditTimelineController::changeSourcesVisible(const std::shared_ptr<VESource>& clicked)
{
    if (context_.selection().empty() || !clicked)
        return;
    std::vector<bool> hidden;
    // The old flags are collected in selection order before the flip, so the undo step can match
    // them to the clips by position.
    for (const auto& clip : context_.selection())
        hidden.push_back(clip->ownHidden());
    VEUndoRedoManager::shareInstance().changeSourcesVisible(context_.selection(), hidden);
    // Each clip is inverted on its own: a hidden and a visible clip selected together swap states
    // and do not become equal. The clip's own flag is read, the same one that was recorded above.
    for (const auto& clip : context_.selection())
        clip->setHidden(!clip->ownHidden());
    editor().timeline()->updateSources(context_.selection());
    context_.player()->updateSources(context_.selection());
    editor().seekViewerToPlayhead();
}

// Runs a command of the track menu. `sources` and `pasteTime` matter only for pasting. The actions
// on a row do nothing without a track, while removing empty tracks and pasting work without one.
void EditTimelineController::trackViewMenuWithTrackItem(const std::shared_ptr<VETrackItem>& track,
                                                    const SourceList& sources, int action, double pasteTime)
{
    switch (action) {
    case 1:
    case 2:
    case 3:
    case 4:
        if (track)
            editor().addTracks({track}, true);
        break;
    case 5:
    case 6:
        // Action 5 swaps the row with the next higher index and 6 with the next lower: row 2 goes
        // to 3 or to 1. The index is read before the exchange because the player needs the old
        // value afterwards. The timeline is reloaded as a whole, as two rows change.
        if (track) {
            const int64_t from = track->trackIndex();
            const int64_t to = action == 5 ? from + 1 : from - 1;
            ProjectEditManager::projectEditManager().exchangeTrackIndex(from, to, true, nullptr);
            editor().timeline()->reloadData();
            context_.player()->moveTrackIndex(from, to);
        }
        break;
    case 7:
        if (track)
            editor().deleteTracks({track}, true);
        break;
    case 8:
        editor().removeEmptyTrack();
        break;
    case 10:
        // At the time under the pointer, on the row the menu was opened on.
        shortcutsPaste(sources, pasteTime, track ? track->trackIndex() : -1);
        break;
    default:
        break;
    }
}

// ---- Clipboard --------------------------------------------------------------------------------

void EditTimelineController::shortcutsShear()
{
    if (context_.selection().empty())
        return;
    pasteSources_ = context_.selection();
    editor().timeline()->setPasteSources(pasteSources_);
    deleteSources(context_.selection(), true);
    editor().updateTrackSourceLinkWithSources(pasteSources_);
}

// Remembers the selected clips themselves and not copies of them. The copying happens in
// `shortcutsPaste`, so a clip changed between copy and paste is pasted as it is then.
void EditTimelineController::shortcutsCopy()
{
    if (context_.selection().empty())
        return;
    pasteSources_ = context_.selection();
    editor().timeline()->setPasteSources(pasteSources_);
}

// Pastes copies of `sources`, or of the remembered clips when that list is empty. `startTime` is
// where the earliest copy begins. `trackIndex` applies to a single clip, and a negative value
// means no row was chosen.
void EditTimelineController::shortcutsPaste(const SourceList& sources, double startTime, int64_t trackIndex)
{
    if (!context_.project())
        return;
    SourceList pending = sources.empty() ? pasteSources_ : sources;
    SourceList copies;
    // Copies keep their links among themselves.
    if (std::shared_ptr<VESourceLink> link = context_.project()->sourceLink()) {
        // Goes through the link groups that the pasted clips belong to and copies their members
        // group by group. Clips copied here leave `pending`, so what remains for the loop further
        // down are the clips without a group.
        for (const auto& group : link->fetchSourceGroupWithSources(pending)) {
            auto fresh = std::make_shared<VESourceGroup>();
            SourceList members;
            // Walks a temporary copy of the list, because the body erases from `pending` itself.
            for (const auto& clip : SourceList(pending)) {
                const auto& held = group->allSources();
                if (std::find(held.begin(), held.end(), clip) == held.end())
                    continue;
                std::shared_ptr<VESource> copy = clip->copy();
                members.push_back(copy);
                copies.push_back(copy);
                pending.erase(std::find(pending.begin(), pending.end(), clip));
            }
            fresh->addSources(members);
            // A link needs two clips. If A is linked to B and only A is pasted, the new group has
            // one member: its linked state is switched off and the group is not added to the
            // project.
            if (members.size() < 2)
                fresh->updateSourcesState(false);
            else
                link->addSourceGroup(fresh);
        }
    }
    for (const auto& clip : pending)
        if (clip)
            copies.push_back(clip->copy());
    if (copies.size() == 1) {
        const std::shared_ptr<VESource>& copy = copies.front();
        copy->setStartTime(startTime);
        // A row chosen by the caller wins. Otherwise the copy goes to the selected track, provided
        // that track has the same type as the one the clip came from; a sound clip thus stays on
        // its own row while a video track is selected.
        if (trackIndex >= 0) {
            copy->setTrackIndex(trackIndex);
        } else if (const std::shared_ptr<VETrackItem> selected = editor().timeline()->currentTrackItem()) {
            const auto& tracks = context_.project()->tracks();
            const int64_t own = copy->trackIndex();
            if (own >= 0 && own < int64_t(tracks.size()) && tracks[size_t(own)] &&
                tracks[size_t(own)]->trackType() == selected->trackType())
                copy->setTrackIndex(selected->trackIndex());
        }
    } else if (!copies.empty()) {
        // Several clips keep their spacing and their rows: clips at 5 and 8 seconds pasted at 20
        // land at 20 and 23.
        const double earliest =
            (*std::min_element(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
                return a->startTime() < b->startTime();
            }))->startTime();
        for (const auto& copy : copies)
            copy->setStartTime(copy->startTime() + startTime - earliest);
    }
    QPointer<EditTimelineController> self(this);
    // The copies are captured, so the callback works on the clips made here. Neighbours that the
    // service changed come through the change record, with no clip of the user's to add to it.
    ProjectEditManager::projectEditManager().addSources(
        copies, nullptr, true,
        [self, copies](bool, const SourceList&, const std::shared_ptr<VETrackItem>&,
                       const std::optional<QVariantMap>& changes) {
            if (!self)
                return;
            self->context_.player()->updateSources(copies);
            self->editor().timeline()->addSources(copies);
            self->changeSourceState(nullptr, changes, true);
            self->updateAddSources(copies);
            // A lone copy replaces the selection even when it is linked, a case `updateAddSources`
            // leaves alone.
            if (copies.size() == 1) {
                self->editor().timeline()->cancelAllSelectedSourceView();
                self->editor().timeline()->didSelectedSource(copies.front(), true);
                self->context_.player()->selectSources(copies);
                self->editor().updateSelectSource();
            }
        });
}

// ---- Sound separation ---------------------------------------------------------------------------

void EditTimelineController::separateVideoSource(const std::shared_ptr<VESource>& source)
{
    auto video = std::dynamic_pointer_cast<VEVideoSource>(source);
    // Ends quietly for clips that are not plain videos, for a video whose sound is already
    // separate, for a missing file and while another separation runs. None of these calls
    // `separationFinished`.
    if (!video || !context_.project() || video->sourceType() != VESourceTypeVideo || video->isSeparateAudio() ||
        !foundation::isRegularFile(video->filePath()) || isSeparating)
        return;
    isSeparating = true;
    const QString extension = QFileInfo(video->filePath()).suffix().toLower();
    // The extension of the source decides the output: "talk.mkv" gives an .mp3, "talk.mp4" an
    // .m4a. The suffix was lowercased above, so "MKV" counts as well.
    const QString outputExtension = extension == QLatin1String("wmv") || extension == QLatin1String("mkv") ||
            extension == QLatin1String("avi")
        ? QStringLiteral(".mp3")
        : QStringLiteral(".m4a");
    // The name is the clip's tag name, else its asset name, else the name of the file. The last
    // case also covers a clip without info.
    QString display = video->info() ? video->info()->tempTagName() : QString();
    if (display.isEmpty() && video->info())
        display = video->info()->assetName();
    if (display.isEmpty())
        display = QFileInfo(video->filePath()).fileName();
    // The display name may hold anything; the file name is one plain component inside the project.
    const QString outputName = safeComponent(QFileInfo(display).completeBaseName()) + outputExtension;
    const QDir folder(QDir(context_.project()->projectPath()).filePath(QStringLiteral("SeparateAudio")));
    QDir().mkpath(folder.path());
    // The clip's ID goes in front, so two clips with the same name do not share an output file. A
    // clip with ID "7" named "talk.mp4" gives "7_talk.m4a".
    const QString outputPath =
        folder.filePath(safeComponent(QStringLiteral("%1_%2").arg(video->sourceID(), outputName)));
    QPointer<EditTimelineController> self(this);
    // Held weakly, so the running export does not keep a removed clip alive; the callback checks
    // whether it still exists.
    std::weak_ptr<VEVideoSource> weakVideo = video;
    // Clears the flag before looking at the controller. Were it cleared only for a living one,
    // closing the editor during an export would block separation in the whole process.
    auto finish = [self](bool added) {
        isSeparating = false;
        if (self) {
            self->editor().updateEditToolbarStatus();
            if (self->separationFinished)
                self->separationFinished(added);
        }
    };
    AudioExportManager::separateWithVideoPath(
        video->filePath(), outputPath, [self, weakVideo, outputName, finish](const QString& path) {
            std::shared_ptr<VEVideoSource> video = weakVideo.lock();
            // The export takes time, so the editor, the clip and the project are checked again. An
            // empty path is how a failed export arrives.
            if (!self || self->context_.isClosed() || !video || path.isEmpty() || !self->context_.project()) {
                finish(false);
                return;
            }
            auto audio = std::dynamic_pointer_cast<VEAudioSource>(VESource::sourceWithFilePath(path));
            if (!audio) {
                finish(false);
                return;
            }
            if (audio->info())
                audio->info()->setAssetName(outputName);
            // The exported sound is given the video's speed, start, trim and length, so that it
            // plays in step with the picture from the first frame.
            audio->setSpeed(video->speed());
            audio->setStartTime(video->startTime());
            audio->setTrimLocation(video->trimLocation());
            audio->setDuration(video->duration());
            std::shared_ptr<VESourceGroup> group;
            if (std::shared_ptr<VESourceLink> link = self->context_.project()->sourceLink()) {
                // The video's existing link group is looked up so the sound can join it. Without
                // one the new clip stays unlinked.
                const auto groups = link->fetchSourceGroupWithSources({video});
                if (!groups.empty())
                    group = groups.front();
            }
            // The undo flag is false because the step is recorded by hand below, covering the new
            // clip and the video's changed state together.
            ProjectEditManager::projectEditManager().addAudioWithSource(
                audio, nullptr, false,
                [self, video, audio, group, finish](bool success, const SourceList& handed,
                                                    const std::shared_ptr<VETrackItem>& track,
                                                    const std::optional<QVariantMap>&) {
                    if (!self || !success) {
                        finish(false);
                        return;
                    }
                    if (group)
                        group->addSources({audio});
                    if (track) {
                        self->editor().timeline()->addTracks({track});
                        self->context_.player()->updateTracks({track});
                    }
                    // Set only after the sound is on the timeline, so a failed attempt leaves the
                    // video as it was and it can be separated again. The video then has to be
                    // refreshed in both views.
                    video->setIsSeparateAudio(true);
                    self->context_.player()->updateSources({audio});
                    self->editor().timeline()->addSources({audio});
                    self->context_.player()->updateSources({video});
                    self->editor().timeline()->updateSources({video});
                    // The service may hand back further clips it touched while making room, and
                    // these are refreshed too.
                    for (const auto& clip : handed) {
                        self->context_.player()->updateSources({clip});
                        self->editor().timeline()->updateSources({clip});
                    }
                    // Recorded last, when the sound clip has its final row index. The last
                    // argument tells whether a row was created for it, so that undoing can take
                    // that into account.
                    VEUndoRedoManager::shareInstance().separateVideoSource(video, audio, audio->trackIndex(),
                                                                           track != nullptr);
                    self->editor().projectSourceInfoDidUpdate();
                    self->editor().editToolBar()->updateUndoRedoStatus();
                    finish(true);
                });
        });
}
