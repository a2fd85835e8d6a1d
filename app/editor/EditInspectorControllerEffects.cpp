// The inspector's blurred background, its background and sticker colours,
// and the Effects tab's list of a clip's filters and animations: each change
// applies under the project's edit lock and refreshes the viewer; a drag
// records one undo step at its end with the value from its beginning.
#include "editor/EditInspectorController.h"

#include "editor/EditViewController.h"
#include "shell/TLMediaModel.h"
#include "editing/ClipEditLock.h"

#include "editor/EditInspectorPane.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditViewerPane.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "editing/ToolUsage.h"
#include "editing/VEUndoRedoManager.h"
#include "resources/TextureImageModel.h"
#include "resources/TextureManager.h"
#include "resources/TextureModel.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

// Null for a missing clip, a clip without render parameters and one without a background filter
// alike, so callers need a single test on the result.
std::shared_ptr<VEBackgroundFilter> backgroundOf(const std::shared_ptr<VESource>& source)
{
    const auto render = source ? source->renderParameter() : nullptr;
    return render ? render->backgroundFilter() : nullptr;
}

// The catalogue's uncoloured picture of a sticker file: the name before its first "_", looked for
// in each group's folder of the sticker catalogue, in catalogue order.
QString catalogueOriginal(const QString& filePath)
{
    QString name = QFileInfo(filePath).fileName();
    // Everything from the first underscore on is dropped, a suffix behind it included:
    // "star.png_7" is looked up as "star.png", while a name without an underscore is looked up
    // whole.
    if (const qsizetype cut = name.indexOf(QLatin1Char('_')); cut >= 0)
        name = name.left(cut);
    // A name that begins with an underscore is cut to nothing; without this return the paths below
    // would name the group folders themselves.
    if (name.isEmpty())
        return {};
    const TextureManager& stickers = TextureManager::manager();
    const QDir root(stickers.stickerFolder());
    for (const auto& group : stickers.textureArr) {
        if (!group)
            continue;
        for (const auto& picture : group->pictureDatas) {
            if (!picture)
                continue;
            // The catalogue lies two folders deep, category then group: "star.png" in group
            // "Shapes" of category "Basic" is tried as Basic/Shapes/star.png under the sticker
            // folder.
            const QString path = root.filePath(picture->categoryName + QLatin1Char('/') + group->name +
                                               QLatin1Char('/') + name);
            if (QFileInfo(path).isFile() && QFileInfo(path).dir().absolutePath().startsWith(root.absolutePath()))
                return path;
        }
    }
    // An empty path means no match; the colour reset then falls back to the picture handed in by
    // its caller.
    return {};
}

// A free file name for a recoloured sticker beside its picture in the project folder (or in the
// project folder itself when the picture lies outside it), in a format Qt writes: the picture's
// own suffix when it is one, else PNG.
QString recolouredPath(const QString& clipPath, const QString& projectFolder)
{
    const QFileInfo info(clipPath);
    const QDir project(projectFolder);
    const bool inside = !projectFolder.isEmpty() && info.absolutePath().startsWith(project.absolutePath());
    const QDir folder = inside ? info.dir() : project;
    // Lower case, because Qt lists its writable formats that way: "PNG" would otherwise miss the
    // list.
    QString suffix = info.suffix().toLower();
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix.toLatin1()))
        suffix = QStringLiteral("png");
    const QString stem = info.completeBaseName().isEmpty() ? QStringLiteral("sticker") : info.completeBaseName();
    // Counts up from 1 until a name is free: with star-colour1.png on disk, star.png gets
    // star-colour2.png. The check matters because committing the save would replace an existing
    // file, perhaps one that an undo step still points at.
    for (int n = 1;; ++n) {
        const QString candidate = folder.filePath(QStringLiteral("%1-colour%2.%3").arg(stem).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Writes the picture whole or not at all, in the format its name says.
bool writePicture(const QImage& picture, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The format is passed outright because the writer gets a device, not a file name. The path
    // therefore needs a suffix Qt can write, which recolouredPath provides.
    QImageWriter writer(&file, QFileInfo(path).suffix().toLower().toLatin1());
    if (!writer.write(picture)) {
        // Drops the temporary data, so a failed encode leaves nothing under the target name. The
        // data reaches that name only through the commit below, whose own failure is reported as
        // false too.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Changes the path and resets the data under one hold of the lock, so that a thread reading under
// the same lock can't come between the two. Views are not refreshed here; callers do that after
// the lock is released.
void repoint(const std::shared_ptr<VEImageSource>& sticker, const std::shared_ptr<VEProject>& project,
             const QString& path)
{
    ClipEditLock write(sticker, project);
    sticker->setFilePath(path);
    sticker->resetData();
}

// One step that points the sticker back at `back`; replaying it files the step forth again.
void fileRepointStep(const std::shared_ptr<VEImageSource>& sticker, const std::shared_ptr<VEProject>& project,
                     const QString& back, const QString& forth, const QPointer<EditViewController>& editor)
{
    // The closure copies its captures: the shared pointers keep the clip and project alive as long
    // as the step exists, while the editor is held weakly and may be gone by the time of a replay.
    VEUndoRedoManager::shareInstance().registerUndo([=] {
        // Registers the opposite step with the two paths swapped, then repoints. After a recolour
        // from A to B, the first replay files a step back to B and sets A; the next files one back
        // to A and sets B. Both picture files must therefore stay on disk.
        fileRepointStep(sticker, project, forth, back, editor);
        repoint(sticker, project, back);
        if (editor && editor->viewer() && editor->timeline()) {
            editor->viewer()->updateSources({sticker});
            editor->timeline()->updateSources({sticker});
            editor->viewer()->seekToTime(editor->currentTime(), 3, false);
        }
    });
    VEUndoRedoManager::shareInstance().updateStatus();
}

} // namespace

// ---- Blurred background and colours -------------------------------------------------------------------

void EditInspectorController::videoEditsViewDidUpdateProjectFuzzy(double value, int state)
{
    // The edit goes to the clip the inspector shows; with no inspector, clip or background filter,
    // the call does nothing.
    const auto source = editor().inspector() ? editor().inspector()->source() : nullptr;
    const auto background = backgroundOf(source);
    if (!background)
        return;
    // The old radius has to be read before the write below, or the undo step would hold the new
    // one. An end without its begin reads it here as well, but opens no gesture.
    if (gestureBegins(state)) {
        staticEditValue_ = background->blurRadius();
        if (state == 1)
            beginGesture();
    }
    {
        ClipEditLock write(source, context_.project());
        background->setEnableBackGround(true);
        // The radius is 2.5 times the incoming value, so 20 is stored as 50. The undo value was
        // read from the filter and is already a radius; it must not be scaled again.
        background->setBlurRadius(value * 2.5);
    }
    seekState(state);
    if (state != 3)
        return;
    endGesture();
    VEUndoRedoManager::shareInstance().updateSource(source, 16, staticEditValue_);
}

// Sets the project's background colour and turns off the blurred background of the inspected clip,
// if it has one. It acts only while the inspector's view type is 8, so a colour picked elsewhere
// leaves the project alone.
void EditInspectorController::videoEditsViewDidSelectColor(const QColor& color)
{
    if (!context_.project() || !editor().inspector() || editor().inspector()->selViewType() != 8)
        return;
    trackTool(QStringLiteral("Background Color"));
    const auto source = editor().inspector()->source();
    {
        ClipEditLock write(source, context_.project());
        context_.project()->setBackgroundColor(color);
        if (const auto background = backgroundOf(source))
            background->setEnableBackGround(false);
    }
    if (context_.player())
        context_.player()->update();
    // A run of picks ends in one full render, 0.35 s after the last.
    auto* timer = findChild<QTimer*>(QStringLiteral("backgroundColourRender"));
    // The timer is made on the first pick and found again by its object name later, which keeps it
    // to one timer and one connection. Starting it while it runs restarts the wait: picks at 0,
    // 200 and 400 ms give one render at about 750 ms.
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("backgroundColourRender"));
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] { seekState(3); });
    }
    timer->start(350);
}

// Recolours the inspected sticker, or takes its colour off when the colour is fully transparent.
// Both routes yield a picture that is saved to a new file and made undoable; a null picture skips
// the saving and the undo step but still reaches the refresh at the end.
void EditInspectorController::videoEditsViewDidSelectColorWithStickerImage(const QColor& color, const QImage& original)
{
    EditInspectorPane* pane = editor().inspector();
    const auto sticker = std::dynamic_pointer_cast<VEImageSource>(pane ? pane->source() : nullptr);
    if (!sticker || sticker->subType() != 2)
        return;
    QImage picture;
    QString from;
    // Any colour with alpha 0 counts as a reset, whatever its red, green and blue.
    if (color == QColor(Qt::transparent) || color.alpha() == 0) {
        from = catalogueOriginal(sticker->filePath());
        picture = from.isEmpty() ? QImage() : QImage(from);
        if (picture.isNull()) {
            // Not in the catalogue: the uncoloured picture in memory only, until the clip loads again.
            ClipEditLock write(sticker, context_.project());
            sticker->setImage(original);
        }
    } else {
        // Works from the picture the clip shows now, which may have been recoloured before, not
        // from the caller's original.
        picture = TLMediaModel::changeImageColor(sticker->image(), color);
    }
    if (!picture.isNull()) {
        // The clip's own file is never written over: the picture goes to a new file of the project,
        // and the clip points at it, one undo step back to the file it had.
        const QString oldPath = sticker->filePath();
        const auto& project = context_.project();
        const QString newPath = recolouredPath(oldPath, project ? project->projectPath() : QString());
        // The file is written before the clip is touched, so a failed save returns with the clip
        // still on its old file and no undo step recorded.
        if (!writePicture(picture, newPath)) {
            editor().timelineEdits().showToast(QStringLiteral("The sticker's colour could not be saved."));
            return;
        }
        repoint(sticker, context_.project(), newPath);
        fileRepointStep(sticker, context_.project(), oldPath, newPath, &editor());
    }
    if (editor().inspector())
        editor().inspector()->updateSourceState(3);
    refreshSource(sticker, true, true);
    QPointer<EditInspectorController> self(this);
    QTimer::singleShot(100, this, [self] {
        if (self)
            self->seekState(3);
    });
}

// The colour argument is ignored: the transparent colour sends the call down the reset route
// above, with the original as its fallback.
void EditInspectorController::videoEditsViewDidRebackWithColorWithStickerImage(const QColor&, const QImage& original)
{
    videoEditsViewDidSelectColorWithStickerImage(QColor(Qt::transparent), original);
}

// ---- The Effects tab ------------------------------------------------------------------------------------

void EditInspectorController::videoEditsViewDidSourceAllEffectDeleted(const std::shared_ptr<VESource>& source)
{
    const auto render = source ? source->renderParameter() : nullptr;
    if (!render)
        return;
    const auto animation = source->animation();
    const QVariantMap parameters = animation ? animation->dictionaryOfParameter() : QVariantMap();
    // Recorded before anything is cleared: the step is given the filter list and animation
    // parameters as they stand, and after the block below both would already be emptied or zeroed.
    VEUndoRedoManager::shareInstance().removeSourceEffect(source, render->filters(), parameters);
    {
        ClipEditLock write(source, context_.project());
        render->setFilters({});
        if (animation) {
            // Only the type codes are zeroed here; the animation durations and the hidden flags
            // are not written.
            animation->setAnimationTypeCycleType(0);
            animation->setAnimationType(0);
            animation->setInAnimationTypeBaseType(0);
            animation->setOutAnimationTypeBaseType(0);
        }
    }
    seekState(3);
    if (editor().timeline())
        editor().timeline()->updateSources({source});
}

// Sets a filter's strength and files one step of kind 8 at the drag's end. A begin takes the
// strength it arrives with as the value to go back to; an end without a begin reads the filter's
// intensity before overwriting it.
void EditInspectorController::videoEditsViewDidUpdateFilterSource(const std::shared_ptr<VEFilterSource>& filter,
                                                             double strength, int state)
{
    if (!filter)
        return;
    if (gestureBegins(state))
        staticEditValue_ = state == 1 ? strength : filter->intensity();
    {
        ClipEditLock write(filter, context_.project());
        filter->setIntensity(float(strength));
    }
    if (state == 3)
        VEUndoRedoManager::shareInstance().updateSource(filter, 8, staticEditValue_);
    seekState(state);
}

// The kind picks the duration: 3 in, 4 out, 5 cycle; others are refused. The start value is chosen
// as for a filter's strength, from the argument on a begin and from the animation on a lone end.
void EditInspectorController::videoEditsViewDidUpdateSourceAnimationDuration(const std::shared_ptr<VESource>& source,
                                                                        unsigned kind, double seconds, int state)
{
    const auto animation = source ? source->animation() : nullptr;
    if (!animation || kind < 3 || kind > 5)
        return;
    if (gestureBegins(state))
        staticEditValue_ = state == 1 ? seconds
                                      : (kind == 3 ? animation->inAnimationDuration()
                                                   : kind == 4 ? animation->outAnimationDuration()
                                                               : animation->cycleAnimationDuration());
    {
        ClipEditLock write(source, context_.project());
        if (kind == 3)
            animation->setInAnimationDuration(seconds);
        else if (kind == 4)
            animation->setOutAnimationDuration(seconds);
        else
            animation->setCycleAnimationDuration(seconds);
    }
    seekState(state);
    // Steps are numbered 24 plus the kind: 27 for in, 28 for out and 29 for cycle. Changing the
    // kinds would change which property an undo writes.
    if (state == 3)
        VEUndoRedoManager::shareInstance().updateSource(source, int64_t(24 + kind), staticEditValue_);
}

// Handles two cases: a filter in the clip's own list is erased from it, and a filter that is
// itself the inspected clip is deleted as a clip. If neither fits, nothing is removed and only the
// views refresh.
void EditInspectorController::videoEditsViewDidDeleteFilterSource(const std::shared_ptr<VEFilterSource>& filter,
                                                             const std::shared_ptr<VESource>& source)
{
    const auto render = source ? source->renderParameter() : nullptr;
    auto* list = render ? &render->filters() : nullptr;
    // Without a list this is merely a placeholder iterator; the test below checks the list first,
    // so it is never compared.
    const auto found = list ? std::find(list->begin(), list->end(), filter) : decltype(list->begin())();
    if (list && filter && found != list->end()) {
        {
            ClipEditLock write(source, context_.project());
            // Erasing needs the lock because the render thread walks the same list. The iterator
            // is invalid afterwards, so the undo step is given the filter itself.
            list->erase(found);
        }
        VEUndoRedoManager::shareInstance().removeFilter(source, {filter});
    } else if (filter && source == filter) {
        // A filter clip of its own, shown in the inspector: deleted as a clip, with its own step.
        editor().deleteSources({source}, true);
    }
    if (editor().inspector())
        editor().inspector()->updateSourceState(3);
    if (editor().timeline() && source)
        editor().timeline()->updateSources({source});
    seekState(3);
}

// These codes differ from the kinds used for durations: here 3 is the out animation, 2 in and 1
// cycle, whereas there 3 is in and 4 out. Passing one for the other would clear the wrong
// animation. An unknown code changes nothing.
void EditInspectorController::videoEditsViewDidDeleteSourceAnimationWithType(int32_t code,
                                                                         const std::shared_ptr<VESource>& source)
{
    const auto animation = source ? source->animation() : nullptr;
    if (!animation)
        return;
    {
        ClipEditLock write(source, context_.project());
        if (code == 3) {
            animation->setOutAnimationTypeBaseType(0);
        } else if (code == 2) {
            animation->setInAnimationTypeBaseType(0);
        } else if (code == 1) {
            animation->setAnimationTypeCycleType(0);
            animation->setAnimationType(0);
        }
    }
    if (editor().timeline())
        editor().timeline()->updateSources({source});
    seekState(3);
}

// Runs after the row has flipped the filter's flag. A filter that is also a clip of the project
// gets the same value copied to its clip-level hidden flag; one that belongs to another clip's
// list skips that part.
void EditInspectorController::videoEditsViewDidFilterSourceVisiableStatusUpdated(
    const std::shared_ptr<VEFilterSource>& filter)
{
    if (!filter)
        return;
    if (context_.project()) {
        // Held in a local so that the search and the end test use iterators of one and the same
        // list.
        const auto all = context_.project()->allSources();
        if (std::find(all.begin(), all.end(), filter) != all.end()) {
            {
                ClipEditLock write(filter, context_.project());
                filter->setHidden(filter->isFilterHidden());
            }
            if (editor().timeline())
                editor().timeline()->updateSources({filter});
        }
    }
    // The row switched the flag before it reported: the step gives back the other value.
    VEUndoRedoManager::shareInstance().updateSource(filter, 23, !filter->isFilterHidden());
    seekState(3);
}

// Changes no animation itself, it only files the step for a flag already flipped: 34 for in, 35
// for out, 36 for cycle. If the in animation has just been hidden, its flag reads true and the
// step stores false. Other kinds, or a clip without an animation, file nothing but still redraw.
void EditInspectorController::videoEditsViewDidSourceInfoVisiableStatusUpdated(const std::shared_ptr<VESource>& source,
                                                                          unsigned kind)
{
    const auto animation = source ? source->animation() : nullptr;
    if (animation) {
        if (kind == 3)
            VEUndoRedoManager::shareInstance().updateSource(source, 34, !animation->isHiddenInAnimation());
        else if (kind == 4)
            VEUndoRedoManager::shareInstance().updateSource(source, 35, !animation->isHiddenOutAnimation());
        else if (kind == 5)
            VEUndoRedoManager::shareInstance().updateSource(source, 36, !animation->isHiddenCycleType());
    }
    seekState(3);
}
