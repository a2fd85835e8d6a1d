/*
 * Turns clicks in the library and effect lists into timeline additions, trial previews in the
 * viewer and deletions of downloaded stock items. A selection handler builds a temporary clip from
 * the first chosen item and passes it to preview(), which shows it and clears the current
 * selection; when no clip can be built, leavePreview() restores the project's own view instead.
 * The double click handlers go through the matching selection handler unless the viewer is already
 * in model type 3, then play. The add handlers share addAtPlayhead(), and a deletion leaves the
 * preview before it removes anything.
 */
#include "editor/EditLibraryReports.h"

#include "shell/TLMediaModel.h"
#include "editor/EditViewController.h"
#include "media/FileDragModel.h"
#include "editor/DeleteQuestion.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditViewerPane.h"
#include "editor/EditWindow.h"
#include "editor/TopBarView.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "editing/ProjectEditManager.h"
#include "editing/ToolUsage.h"
#include "media/DragModel.h"
#include "stock/ThirdSourceManager.h"
#include "uikit/Localized.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextSource.h"
#include "media/TextDragModel.h"
#include "platform/foundation/AppFolders.h"
#include "platform/media/AssetWriter.h"
#include "resources/FilterImageManager.h"
#include "resources/SoundModel.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>

namespace {

// A preview picture of the application ("Filter_Yulan", "transitionA", "transitionB"): the
// resource when the installation has one, else a drawing of our own kept for the process.
QString previewPicture(const QString& name, const QColor& top, const QColor& bottom)
{
    // A picture from the installation wins over the drawn one, and the colours then go unused.
    const QString resource = foundation::Resources::pathForResource(QStringLiteral("Images/") + name, QStringLiteral("png"));
    if (!resource.isEmpty() && QFileInfo(resource).isFile())
        return resource;
    const QString folder = media::privateTemporaryFolder(QStringLiteral("LibraryPreviews"));
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // The drawing is cached by name alone, so a later call with the same name and other colours
    // gets the first picture back. A new colour pair therefore needs a new name.
    if (!QFileInfo(path).isFile()) {
        QImage picture(640, 360, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient fill(0, 0, 0, picture.height());
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        painter.fillRect(picture.rect(), fill);
        painter.setBrush(QColor(250, 230, 170));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(470, 110), 48, 48);
        painter.end();
        picture.save(path);
    }
    return path;
}

// Builds a three second picture clip starting at 0. An empty path, which previewPicture() returns
// when it has no folder to draw into, gives null, and the preview builders pass that null on so
// that the preview is left.
std::shared_ptr<VEImageSource> pictureClip(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    auto clip = std::make_shared<VEImageSource>();
    clip->setFilePath(path);
    clip->setSubType(1);
    clip->setStartTime(0);
    clip->setDuration(3);
    clip->resetData();
    return clip;
}

std::shared_ptr<VESource> filterPreview(const QVariantMap& item)
{
    auto clip = pictureClip(previewPicture(QStringLiteral("Filter_Yulan"), QColor(70, 130, 190), QColor(40, 110, 80)));
    if (!clip)
        return nullptr;
    const QString title = item.value(QStringLiteral("title")).toString();
    FilterImageManager& looks = FilterImageManager::manager();
    // Titles listed in default_LookupImages become a type 46 filter that also needs the path of
    // its table; other titles are resolved to a filter type by the effect manager.
    const bool lookup = looks.default_LookupImages.contains(title);
    auto filter = VEFilterSource::filterWithType(lookup ? 46 : VEEffectManager::defaultManager().videoTypeFilterWithName(title));
    // Without a filter the bare picture is still returned, so the viewer shows the unfiltered
    // image instead of leaving the preview.
    if (!filter)
        return clip;
    if (auto table = std::dynamic_pointer_cast<VECustomLookupFilter>(filter); table && lookup)
        table->setWannaLookUpPath(looks.libraryPathForLookupImage(title));
    filter->setStartTime(clip->startTime());
    if (const auto render = clip->renderParameter())
        render->setFilters({filter});
    return clip;
}

std::shared_ptr<VESource> maskPreview(const QVariantMap& item)
{
    auto clip = pictureClip(previewPicture(QStringLiteral("Filter_Yulan"), QColor(70, 130, 190), QColor(40, 110, 80)));
    auto mask = std::dynamic_pointer_cast<VEMaskFilter>(VEFilterSource::filterWithType(25));
    // Covers two cases with one return: a missing clip gives null, while a missing mask gives the
    // picture without a mask.
    if (!clip || !mask)
        return clip;
    mask->setMaskStoredImagePath(item.value(QStringLiteral("maskImg")).toString());
    mask->setStartTime(clip->startTime());
    if (const auto render = clip->renderParameter())
        render->setFilters({mask});
    return clip;
}

// The default text with the preset's animation, centred on the open project's canvas.
std::shared_ptr<VESource> textPreview(const TextDragModel& preset)
{
    auto text = TLMediaModel::defaultTextSource();
    text->setStartTime(0);
    text->setDuration(3);
    auto animation = std::make_shared<VEAnimation>();
    animation->setInAnimationDuration(1.0);
    animation->setOutAnimationDuration(1.0);
    // Types 3 and 1 both turn the text into subtype 7 but carry different fields: a special text
    // type for 3, separate in and out types for 1. Other values keep the default subtype and an
    // animation with just its durations set.
    if (preset.animationType == 3) {
        text->setSubType(7);
        animation->setAnimationType(3);
        animation->setSpecialTextType(preset.specialTextType);
    } else if (preset.animationType == 1) {
        text->setSubType(7);
        animation->setAnimationType(1);
        animation->setInAnimationTypeBaseType(preset.inAnimationTypeBaseType);
        animation->setOutAnimationTypeBaseType(preset.outAnimationTypeBaseType);
    }
    text->setAnimation(animation);
    const auto project = VEProjectManager::defaultManager()->currentProject();
    const QSizeF canvas = project ? project->videoSize() : QSizeF(1920, 1080);
    // The scale is used as a divisor below, so a missing project or a scale of zero or less falls
    // back to 1.
    const double scale = project && project->scale() > 0 ? project->scale() : 1.0;
    // The text is measured at the project's scale and divided back into canvas units before
    // centring. At scale 0.5, a measured 200 × 40 becomes 400 × 80, which on a 1920 × 1080 canvas
    // puts the top left corner at (760, 500).
    const QSizeF size = text->textSizeWithScale(scale) / scale;
    text->setBaseFrame(QRectF(QPointF((canvas.width() - size.width()) / 2, (canvas.height() - size.height()) / 2), size));
    // The viewer sizes its trial canvas by the clip's own size.
    text->setOriginalSize(size);
    // The clip and its info object each hold an original size, so both are set to keep them in
    // agreement.
    if (const auto info = text->info())
        info->setOriginalSize(size);
    return text;
}

std::shared_ptr<VESource> stockPreview(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto clip = VESource::sourceWithFilePath(path);
    if (clip && clip->sourceType() == VESourceTypeImage) {
        // The suffix is lowercased first, so "GIF" and "gif" both give subtype 2, and other images
        // give 1. Clips that are not images are returned just as sourceWithFilePath() made them.
        clip->setSubType(QFileInfo(path).suffix().toLower() == QLatin1String("gif") ? 2 : 1);
        clip->resetData();
    }
    return clip;
}

} // namespace

// True when needAddTrack() returns a track for this kind, time and length; isCanAddTrack() is
// asked only when it returns none.
bool EditLibraryReports::canAddItemOfTrackKind(int64_t trackType, double playhead, double seconds)
{
    return ProjectEditManager::needAddTrack(trackType, playhead, seconds) != nullptr ||
        ProjectEditManager::isCanAddTrack(trackType);
}

// Text of subtype 7 is refused, the subtype textPreview() gives to animated presets. Among images
// subtype 1 is refused, so by the subtypes stockPreview() sets, a png gives false and a gif true.
// No clip, or a clip of another kind, gives false.
bool EditLibraryReports::takesAnimation(const VESource* clip)
{
    if (!clip)
        return false;
    const int64_t kind = clip->sourceType();
    if (kind == VESourceTypeText)
        return clip->subType() != 7;
    return kind == VESourceTypeImage && clip->subType() != 1;
}

std::optional<bool> EditLibraryReports::librarySourceListViewShouldShowTextAddBtn(LibrarySourceListView*)
{
    return canAddItemOfTrackKind(VETrackTypeVideo, editor_->currentTime());
}

// Sounds are the one kind here checked against audio tracks; text, stickers, stock files, filters
// and masks ask for a video track.
std::optional<bool> EditLibraryReports::librarySourceListViewShouldShowSoundAddBtn(LibrarySourceListView*)
{
    return canAddItemOfTrackKind(VETrackTypeAudio, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::librarySourceListViewShouldShowStickerAddBtn(LibrarySourceListView*)
{
    return canAddItemOfTrackKind(VETrackTypeVideo, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::librarySourceListViewShouldShowStockAddBtn(LibrarySourceListView*)
{
    return canAddItemOfTrackKind(VETrackTypeVideo, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::effectListViewCanAddFilter(EffectListView*)
{
    return canAddItemOfTrackKind(VETrackTypeVideo, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::effectListViewShouldShowMaskItemAddedBtn(EffectListView*)
{
    return canAddItemOfTrackKind(VETrackTypeVideo, editor_->currentTime());
}

std::optional<bool> EditLibraryReports::effectListViewCanAddDynamic(EffectListView*)
{
    // Unlike the checks above, this depends on the selected clip and not on track space, so it is
    // false while no clip is selected.
    return takesAnimation(editor_->currentSource().get());
}

// Takes the same editor entry point as a dragged item, with the playhead as the time. An item
// without a model is ignored.
void EditLibraryReports::addAtPlayhead(const ResourceDragModel& item)
{
    if (item.model())
        editor_->sourceViewDragObjectHandle({}, nullptr, *item.model(), editor_->currentTime(), nullptr);
}

void EditLibraryReports::librarySourceListViewDidAddText(LibrarySourceListView*, const ResourceDragModel& item)
{
    addAtPlayhead(item);
}

void EditLibraryReports::librarySourceListViewDidAddSound(LibrarySourceListView*, const ResourceDragModel& item)
{
    trackTool("Sound");
    addAtPlayhead(item);
}

void EditLibraryReports::librarySourceListViewDidAddSticker(LibrarySourceListView*, const ResourceDragModel& item)
{
    trackTool("Sticker");
    addAtPlayhead(item);
}

// Only an item whose model is a FileDragModel reaches the media bin; one with another model is
// just added at the playhead.
void EditLibraryReports::librarySourceListViewDidAddFile(LibrarySourceListView*, const ResourceDragModel& item)
{
    addAtPlayhead(item);
    // A stock file added joins the media bin too, where the project's other media are.
    if (const auto* file = item.model() ? dynamic_cast<const FileDragModel*>(item.model().get()) : nullptr)
        editor_->media().importStockFile(*file);
}

void EditLibraryReports::effectListViewDidAddedMaskFilter(EffectListView*, const ResourceDragModel& item)
{
    // A mask from the list's button is a mask clip of its own, never a mask on the current clip.
    addAtPlayhead(item);
}

// ---- Previews ---------------------------------------------------------------------------------------

void EditLibraryReports::leavePreview()
{
    // The references to the trial clips are dropped before the editor puts its own model back in
    // the viewer.
    shown_.clear();
    shownTransition_ = 0;
    editor_->restorePreviewEditModel();
}

void EditLibraryReports::preview(const std::vector<std::shared_ptr<VESource>>& clips, int32_t transitionType)
{
    EditViewerPane* viewer = editor_->viewer();
    // An empty list, a null first clip or a missing viewer all mean there is nothing to show. Only
    // the first clip is checked, so a caller that passes a transition must make sure of the second
    // clip itself.
    if (clips.empty() || !clips.front() || !viewer) {
        leavePreview();
        return;
    }
    shown_ = clips;
    shownTransition_ = transitionType;
    // Type 0 stands for no transition: just the first clip is shown, and further clips in the list
    // are not passed to the viewer.
    if (transitionType != 0)
        viewer->previewTransition(transitionType, clips);
    else
        viewer->showMediaItem(clips.front(), false);
    if (TopBarView* top = editor_->topBar())
        top->setAspectTypeEnabled(false);
    // The timeline's selection and track item are cleared along with the editor's current source,
    // so that no project clip stays selected while the viewer shows a clip outside the project.
    if (EditTimelinePane* timeline = editor_->timeline()) {
        timeline->cancelAllSelectedSourceView();
        timeline->setCurrentTrackItem(nullptr);
    }
    editor_->setCurrentSource(nullptr);
}

void EditLibraryReports::playShown()
{
    if (EditViewerPane* viewer = editor_->viewer())
        viewer->play();
}

void EditLibraryReports::librarySourceListViewDidselectTexts(LibrarySourceListView*,
                                                             const QList<ResourceDragModel>& items)
{
    // Only the first selected item is previewed. as() gives null for a model of another type, and
    // the empty list that results leaves the preview.
    const auto* preset = items.isEmpty() ? nullptr : items.front().as<TextDragModel>();
    preview(preset ? std::vector<std::shared_ptr<VESource>>{textPreview(*preset)} : std::vector<std::shared_ptr<VESource>>{});
}

void EditLibraryReports::librarySourceListViewDidselectSounds(LibrarySourceListView*,
                                                              const QList<std::shared_ptr<SoundModel>>& items)
{
    std::shared_ptr<VESource> clip;
    // A sound without a local file on disk, for example one not downloaded yet, builds no clip, so
    // selecting it leaves the preview.
    if (!items.isEmpty() && items.front() && QFileInfo(items.front()->localFilePath()).isFile()) {
        clip = VESource::sourceWithFilePath(items.front()->localFilePath());
        // The clip is made from the file alone, so the sound's name in the current language is set
        // on its info afterwards.
        if (clip && clip->info())
            clip->info()->setAssetName(items.front()->curlanguageName());
    }
    preview(clip ? std::vector<std::shared_ptr<VESource>>{clip} : std::vector<std::shared_ptr<VESource>>{});
}

void EditLibraryReports::librarySourceListViewDidSelectStockFiles(LibrarySourceListView*, const QStringList& paths)
{
    const auto clip = paths.isEmpty() ? nullptr : stockPreview(paths.front());
    preview(clip ? std::vector<std::shared_ptr<VESource>>{clip} : std::vector<std::shared_ptr<VESource>>{});
}

void EditLibraryReports::effectListViewDidSelectFilters(EffectListView*, const QVariantList& items)
{
    const auto clip = items.isEmpty() ? nullptr : filterPreview(items.front().toMap());
    preview(clip ? std::vector<std::shared_ptr<VESource>>{clip} : std::vector<std::shared_ptr<VESource>>{});
}

void EditLibraryReports::effectListViewDidSelectMaskFilters(EffectListView*, const QVariantList& items)
{
    const auto clip = items.isEmpty() ? nullptr : maskPreview(items.front().toMap());
    preview(clip ? std::vector<std::shared_ptr<VESource>>{clip} : std::vector<std::shared_ptr<VESource>>{});
}

void EditLibraryReports::effectListViewDidSelectTransitions(EffectListView*, const QVariantList& items)
{
    if (items.isEmpty()) {
        leavePreview();
        return;
    }
    const int32_t type = VEEffectManager::defaultManager().transitionTypeWithName(
        items.front().toMap().value(QStringLiteral("typeString")).toString());
    // The two pictures differ in name as well as colour: under one shared name the cached file
    // would serve for both, and the transition would run between identical images.
    auto first = pictureClip(previewPicture(QStringLiteral("transitionA"), QColor(200, 120, 60), QColor(120, 40, 40)));
    auto second = pictureClip(previewPicture(QStringLiteral("transitionB"), QColor(60, 120, 200), QColor(40, 40, 120)));
    // Type 0 has to be stopped here, because preview() would read it as a plain clip and show the
    // first picture without a transition.
    if (!first || !second || type == 0) {
        leavePreview();
        return;
    }
    preview({first, second}, type);
}

// ---- Double clicks -------------------------------------------------------------------------------------

void EditLibraryReports::librarySourceListViewDidTextDoubleClicked(LibrarySourceListView* view,
                                                                   const ResourceDragModel& item)
{
    if (!item.isValid())
        return;
    // In model type 3 the viewer plays what it already holds and no clip is rebuilt. In another
    // type the selection handler builds and shows the clip first. Without a viewer, that handler
    // ends in leavePreview() and playShown() does nothing.
    if (!editor_->viewer() || editor_->viewer()->editModelType() != 3)
        librarySourceListViewDidselectTexts(view, {item});
    playShown();
}

void EditLibraryReports::librarySourceListViewDidDoubleClickedSound(LibrarySourceListView* view,
                                                                    const std::shared_ptr<SoundModel>& item)
{
    if (!item)
        return;
    if (!editor_->viewer() || editor_->viewer()->editModelType() != 3)
        librarySourceListViewDidselectSounds(view, {item});
    playShown();
}

void EditLibraryReports::librarySourceListViewDidDoubleClickStockFile(LibrarySourceListView* view, const QString& path)
{
    if (path.isEmpty())
        return;
    if (!editor_->viewer() || editor_->viewer()->editModelType() != 3)
        librarySourceListViewDidSelectStockFiles(view, {path});
    playShown();
}

// This is the filter list's double click, as its fallback to the filter selection shows;
// transitions and masks have handlers of their own below.
void EditLibraryReports::effectListViewDidDoubleClicked(EffectListView* view, const QVariantMap& item)
{
    if (item.isEmpty())
        return;
    if (!editor_->viewer() || editor_->viewer()->editModelType() != 3)
        effectListViewDidSelectFilters(view, {item});
    playShown();
}

void EditLibraryReports::effectListViewDidTransitionDoubleClicked(EffectListView* view, const QVariantMap& item)
{
    if (item.isEmpty())
        return;
    if (!editor_->viewer() || editor_->viewer()->editModelType() != 3)
        effectListViewDidSelectTransitions(view, {item});
    playShown();
}

void EditLibraryReports::effectListViewDidMaskItemDoubleClicked(EffectListView* view, const QVariantMap& item)
{
    if (item.isEmpty())
        return;
    if (!editor_->viewer() || editor_->viewer()->editModelType() != 3)
        effectListViewDidSelectMaskFilters(view, {item});
    playShown();
}

// ---- Downloaded stock items ------------------------------------------------------------------------------

QString EditLibraryReports::projectCopyPath(const QString& projectFolder, const ThirdSourceModel& item)
{
    // Only the last component of the download name is kept, and "." and ".." are refused, so the
    // name cannot lead out of the texture folder. A download name of "a/b.png" with class name "X"
    // gives X/texture/b.png under the project folder. An empty result means there is no copy to
    // look for.
    const QString name = QFileInfo(item.downloadFileName()).fileName();
    if (projectFolder.isEmpty() || name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    return QDir(projectFolder).filePath(item.className() + QStringLiteral("/texture/") + name);
}

void EditLibraryReports::librarySourceListViewDidDeleteStockItems(LibrarySourceListView*,
                                                                  const QList<ThirdSourceModel::Ptr>& items, bool)
{
    const auto project = editor_->project();
    QStringList copies;
    for (const auto& item : items)
        if (item && project)
            if (const QString copy = projectCopyPath(project->projectPath(), *item); !copy.isEmpty())
                copies << copy;
    // Clips are matched by comparing path strings, so a clip counts as used only if its file path
    // is spelled exactly as projectCopyPath() builds it. Without an open project both lists stay
    // empty.
    EditViewController::SourceList used;
    if (project)
        for (const auto& clip : project->allSources())
            if (clip && copies.contains(clip->filePath()))
                used.push_back(clip);
    // Message 1 warns that clips on the tracks go too; message 2 is for items that no clip in the
    // project uses.
    const int message = used.empty() ? 2 : 1;
    bool confirmed = false;
    // When set, deleteQuestion answers in place of the message box and receives just the message
    // number.
    if (deleteQuestion) {
        confirmed = deleteQuestion(message);
    } else {
        const QString text = uikit::localizedString(
            message == 1 ? QStringLiteral("Are you sure to delete the selected media? The media in the track will also be deleted.")
                         : QStringLiteral("Are you sure to delete this media? It cannot be restored after deletion."));
        confirmed = editor::askToDelete(editor_->editWindow(), text);
    }
    // Up to this point nothing has been changed, so declining leaves the preview, the downloads
    // and the project as they were.
    if (!confirmed)
        return;
    // The preview goes first because the clip it shows may be read from one of the files about to
    // be removed.
    leavePreview();
    ThirdSourceManager::manager().removeDownloadSourceModels(items);
    // These clips were collected before the question was asked, so the ones deleted are those the
    // user was warned about. The source info update comes last, once both the downloads and the
    // clips are gone.
    if (!used.empty())
        editor_->deleteSources(used, false);
    editor_->projectSourceInfoDidUpdate();
}
