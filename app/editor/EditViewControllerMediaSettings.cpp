// The editor window's offer, after the first video clip of a project, to
// give the project that clip's frame size and frame rate.

#include "editor/EditViewController.h"

#include "editor/EditTimelinePane.h"
#include "editor/EditToolBar.h"
#include "editor/EditViewerPane.h"
#include "editor/EditWindow.h"
#include "editor/TopBarView.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VEVideoSource.h"
#include "editing/VEUndoRedoManager.h"
#include "projects/ImportMediaAlertWindow.h"
#include "projects/ProjectEditorState.h"

#include <QTimer>

#include <optional>
#include <utility>

namespace {
constexpr int kPromptWidth = 380;
// The least height; `place` adds the extra height the prompt reports for its texts.
constexpr int kPromptHeight = 240;

// The aspect ratio the top bar offers and the resolution the project
// settings offer that make exactly `size` (1920 x 1080: 16:9 at 1080P), so
// a project matched to a common size is named as if chosen there; none for
// other sizes, which stay custom.
std::optional<std::pair<int64_t, int64_t>> offeredChoiceOfSize(const QSizeF& size)
{
    // Offered types are tried in their own order and, within each, resolutions in the order
    // listed; the first exact match wins, so that order decides if two pairs give the same size.
    for (const qint64 type : TopBarView::offeredAspectTypes()) {
        if (type == TopBarView::kCustom)
            continue;
        for (const int64_t resolution : {10, 5, 4, 2, 1}) {
            // A fresh ratio for each try, so nothing set for one pair carries over to the next.
            VEAspectRatio ratio;
            ratio.setAspectRatioType(type);
            ratio.setResolutionType(resolution);
            ratio.setIsCustomVideoSize(false);
            if (ratio.videoSize() == size)
                return std::pair<int64_t, int64_t>{type, resolution};
        }
    }
    return std::nullopt;
}
} // namespace

// Uses the prompt window's own mapping from clip rate to project rate, so the editor keeps no
// second table of rates.
double EditViewController::validFPS(double fps)
{
    return ImportMediaAlertWindow::projectRateForClipRate(fps);
}

// A snapshot of what a match changes, used as the two ends of one undo step. `of` takes it,
// `apply` writes it back and refreshes the panes, `record` registers the step. The clips are held
// by shared pointer, so they stay alive as long as an undo entry holds the snapshot.
struct EditViewController::CanvasState {
    std::shared_ptr<VEAspectRatio> aspectRatio;
    double fps = 0;
    double zoom = 0;
    std::vector<std::pair<std::shared_ptr<VESource>, QRectF>> frames;

    static CanvasState of(const EditViewController& c);
    static void apply(EditViewController& c, const CanvasState& state);
    static void record(EditViewController& c, const CanvasState& before, const CanvasState& after);
};

EditViewController::CanvasState EditViewController::CanvasState::of(const EditViewController& c)
{
    CanvasState state;
    if (!c.project_)
        return state;
    // A copy, because the project's ratio object is edited in place: a shared pointer to it would
    // change along with the project and the earlier state would be lost.
    state.aspectRatio = c.project_->aspectRatio() ? c.project_->aspectRatio()->copy() : nullptr;
    state.fps = c.project_->fps();
    state.zoom = c.editToolBar_->timeSliderValue();
    for (const auto* list : {&c.project_->assetClips(), &c.project_->annotations()})
        for (const auto& clip : *list)
            if (clip)
                state.frames.emplace_back(clip, clip->baseFrame());
    return state;
}

void EditViewController::CanvasState::apply(EditViewController& c, const CanvasState& state)
{
    if (!c.project_)
        return;
    {
        // The lock spans the model writes only; it is released at the end of this block, before
        // the panes are refreshed.
        VEProject::EditLock lock(*c.project_);
        // Assigned into the project's existing object, so whoever holds that pointer sees the
        // restored values.
        if (state.aspectRatio && c.project_->aspectRatio())
            *c.project_->aspectRatio() = *state.aspectRatio;
        c.project_->setFps(state.fps);
        // Only clips present when the snapshot was taken are reset; a clip added since keeps its
        // frame.
        for (const auto& [clip, frame] : state.frames)
            if (clip)
                clip->setBaseFrame(frame);
    }
    // Set before the track is redrawn, because the zoom passed there is read back from this
    // slider.
    c.editToolBar_->setTimeSliderValue(state.zoom);
    c.timelinePane_->projectFPSDidChanged();
    c.timelinePane_->updateTrackWithZoom(c.editToolBar_->timeSliderValue(), 3);
    c.viewerPane_->updatePreviewWithPositionType(2);
    if (c.project_->aspectRatio())
        c.topBar_->setAspectType(c.project_->aspectRatio()->aspectRatioType());
    c.updateProjectTotalTime();
    c.seekViewerToPlayhead();
}

// Running the entry applies `before`, then records the same pair swapped. With 30 fps before and
// 60 after, the first run returns to 30 and leaves an entry that leads back to 60.
void EditViewController::CanvasState::record(EditViewController& c, const CanvasState& before, const CanvasState& after)
{
    // The undo manager is a shared instance and can outlive this editor, so the entry holds a
    // guarded pointer and does nothing once the editor is gone.
    QPointer<EditViewController> self(&c);
    VEUndoRedoManager::shareInstance().registerUndo([self, before, after] {
        if (!self)
            return;
        apply(*self, before);
        record(*self, after, before);
    });
}

ImportMediaAlertWindow* EditViewController::importAlertWindow() const
{
    return importAlertWindow_;
}

void EditViewController::removeImportAlertWindow()
{
    if (importAlertWindow_) {
        importAlertWindow_->close();
        // Deletion waits for the event loop because the prompt's own click handler calls this
        // method; deleting at once would destroy that handler while it runs.
        importAlertWindow_->deleteLater();
    }
    importAlertWindow_ = nullptr;
}

void EditViewController::addSourceFinish(const std::shared_ptr<VESource>& source)
{
    if (!project_ || !source || !window_)
        return;
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    // `showFetchAlert` is filled in by the click handler below, so a project whose prompt was
    // answered is not asked again.
    if (!state.showFetchAlert.isEmpty() || !ImportMediaAlertWindow::needShowImportWindow() ||
        source->sourceType() != VESourceTypeVideo)
        return;
    // Counting stops at two, since only "exactly one" matters. The new clip must already be in
    // `assetClips` when this is called, or the count is 0 and no prompt appears.
    int videos = 0;
    for (const auto& clip : project_->assetClips())
        if (clip && clip->sourceType() == VESourceTypeVideo && ++videos == 2)
            break;
    if (videos != 1)
        return;
    removeImportAlertWindow();
    ImportMediaAlertWindow* prompt = ImportMediaAlertWindow::alertWindow(window_);
    // Stored before the texts are set, because `place` gives up while this member is null.
    importAlertWindow_ = prompt;
    QPointer<EditViewController> self(this);
    // The prompt is a window of its own: centred on the editor's frame on the
    // screen. It shows once its texts have reported the height they need, at
    // its final place, so that a quick click meets the panel the user saw.
    auto place = [self](double extra) {
        if (!self || !self->importAlertWindow_ || !self->window_)
            return;
        const QRect frame = self->window_->geometry();
        const int height = kPromptHeight + int(extra);
        ImportMediaAlertWindow* prompt = self->importAlertWindow_;
        // With the editor at x 100 and 1400 wide, the left edge is 100 + 700 - 190 = 610.
        prompt->setGeometry(frame.x() + frame.width() / 2 - kPromptWidth / 2,
                            frame.y() + frame.height() / 2 - height / 2, kPromptWidth, height);
        // Later height reports only move and resize the prompt; it is shown and raised once.
        if (!prompt->isVisible()) {
            prompt->show();
            prompt->raise();
        }
    };
    // Installed before the two texts below, so that a height they report finds its handler.
    prompt->setHeightHandle(place);
    prompt->setKeepSettingStr(ImportMediaAlertWindow::descriptionOf(project_->videoSize(), project_->fps()));
    auto video = std::dynamic_pointer_cast<VEVideoSource>(source);
    // A source that is not a `VEVideoSource` has no rate to read here, so the project's own rate
    // stands in for it.
    const double clipFps = video ? video->fps() : project_->fps();
    prompt->setMatchVideoStr(ImportMediaAlertWindow::descriptionOf(source->originalSize(), clipFps));
    prompt->setClickHandle([self, source, clipFps](int code) {
        if (!self || !self->project_)
            return;
        VEProject& project = *self->project_;
        // Set before the answer is examined, so it counts whichever button was clicked.
        ProjectEditorState::of(project).showFetchAlert = QStringLiteral("YES");
        if (code == ImportMediaAlertWindow::kMatch && project.aspectRatio()) {
            // The canvas, the rate and the fit that follows are one step.
            const CanvasState before = CanvasState::of(*self);
            const QSizeF size = source->originalSize();
            {
                VEProject::EditLock lock(project);
                VEAspectRatio& ratio = *project.aspectRatio();
                // A 1920 x 1080 clip takes the offered pair; a 1000 x 500 clip, if no pair makes
                // that size, goes to the custom branch with an aspect of 2.0.
                if (const auto offered = offeredChoiceOfSize(size)) {
                    ratio.setAspectRatioType(offered->first);
                    ratio.setResolutionType(offered->second);
                    ratio.setIsCustomVideoSize(false);
                } else {
                    ratio.setCustomVideoSize(size);
                    ratio.setAspectRatioType(12);
                    ratio.setResolutionType(0);
                    ratio.setIsCustomVideoSize(true);
                    ratio.setBaseWidth(size.height());
                    // Guards the division; with zero height the previous custom aspect stays.
                    if (size.height() > 0)
                        ratio.setCustomAspect(size.width() / size.height());
                }
                project.setFps(validFPS(clipFps));
                // Frames are fetched after the new size and rate are written, so a fit that
                // depends on the canvas sees the new one.
                for (const auto* list : {&project.assetClips(), &project.annotations()})
                    for (const auto& clip : *list)
                        if (clip)
                            clip->setBaseFrame(clip->fetchBaseFrame());
            }
            self->viewerPane_->updatePreviewWithPositionType(2);
            self->timelinePane_->projectFPSDidChanged();
            // Runs before the second snapshot, so the zoom it leaves in the slider belongs to the
            // same undo step.
            self->trackAutoFit(false);
            CanvasState::record(*self, before, CanvasState::of(*self));
        } else if (code == ImportMediaAlertWindow::kKeep) {
            // Keeping the settings changes neither canvas nor rate here and records no undo step.
            self->trackAutoFit(true);
        }
        // To the playhead, not to 0: a click on the ruler since the answer
        // has moved it, and the viewer's clock would leave it.
        QTimer::singleShot(300, self, [self] {
            if (self)
                self->seekViewerToPlayhead();
        });
        if (project.aspectRatio())
            self->topBar_->setAspectType(project.aspectRatio()->aspectRatioType());
        // Comes after `record`, so the toolbar's undo state takes the new step into account.
        self->editToolBar_->updateUndoRedoStatus();
        self->removeImportAlertWindow();
    });
}
