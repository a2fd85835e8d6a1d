// The trial player's temporary project: a copy of one clip (the clip model),
// a library item (the trial model) or a two-clip transition sample.
#include "preview/PreviewView.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"
#include "preview/PreviewToolBar.h"
#include "projects/TLMediaSource.h"

#include <QTimer>

#include <cmath>

namespace {

// Fills the temporary project with something to try and shows it in the second player instead of
// the real project. A change of model pauses first, then sets m_editModelType, prepares the
// content and the canvas, and finishes with setEditModelType. Base frames depend on the canvas, so
// they are fetched after fitTemporaryCanvas. The way back is changeModelWithData with
// ProjectModel, which restorePreviewEditModel uses before it lets go of the trial's clip.
constexpr int64_t kAudioTrack = 0;
constexpr int64_t kPictureTrack = 1;

// How the trial canvas takes an item's size.
enum SizeRule : int64_t {
    // The clip's proportions at its shorter side: a clip's own size.
    ShorterSide = 0,
    // The item's size exactly.
    ItemSize = 1,
    // Four times the item's size (a text preset, shown small in the middle).
    FourTimes = 2,
};

} // namespace

// Takes the clips out but leaves the tracks, so track numbers 0 and 1 still fit when the next item
// is placed. The player is reset even when there is no temporary project.
void PreviewView::emptyTemporaryProject()
{
    if (m_temporaryProject) {
        {
            // The inner block ends the edit lock before the player is reset below.
            VEProject::EditLock edit(*m_temporaryProject);
            m_temporaryProject->annotations().clear();
            m_temporaryProject->assetClips().clear();
            for (const auto& track : m_temporaryProject->tracks())
                track->resetSources();
            m_temporaryProject->resetDuration();
        }
    }
    m_temporaryPreviewPlayerView->reset();
}

void PreviewView::fitTemporaryCanvas(const QSizeF& itemSize, int64_t sizeRule)
{
    if (!m_temporaryProject)
        return;
    // An item that does not know its size is tried on the project's canvas.
    QSizeF size = itemSize;
    // Written as a negated test, so that a NaN size is caught along with zero and negative ones.
    // The height is a divisor further down and must not be 0.
    if (!(size.width() > 0 && size.height() > 0))
        size = m_project ? m_project->videoSize() : VEAspectRatio().videoSize();
    {
        VEProject::EditLock edit(*m_temporaryProject);
        auto ratio = m_temporaryProject->aspectRatio() ? m_temporaryProject->aspectRatio()->copy()
                                                       : std::make_shared<VEAspectRatio>();
        ratio->setAspectRatioType(0);
        ratio->setResolutionType(0);
        // 1920 by 1080 gives 1.78 and 1080 by 1920 gives 0.5625; under ShorterSide both get a base
        // width of 1080.
        ratio->setCustomAspect(size.width() / size.height());
        if (sizeRule == ShorterSide) {
            // The shorter side, not the height: a portrait clip keeps its own
            // pixel count instead of a canvas its height wide.
            ratio->setBaseWidth(std::min(size.width(), size.height()));
        } else {
            // A text of 400 by 100 gets a canvas of 1600 by 400 under FourTimes.
            ratio->setCustomVideoSize(sizeRule == FourTimes ? size * 4 : size);
            ratio->setIsCustomVideoSize(true);
        }
        m_temporaryProject->setAspectRatio(ratio);
    }
    updatePreviewWithPositionType(2);
}

// Switches the viewer between the project, a copy of a clip and a trial item. The clip and trial
// models without a source prepare nothing, but the model itself still changes.
void PreviewView::changeModelWithData(const std::shared_ptr<VESource>& source, int64_t type, bool autoPlay)
{
    // Stops playback while the old model is still set.
    pause();
    // Every step below already sees the new model.
    m_editModelType = type;
    const auto place = [this](const std::shared_ptr<VESource>& clip, int64_t track) {
        if (m_temporaryProject)
            m_temporaryProject->addSource(clip, 0, track, VEProject::kHandleTypeOverwrite, {});
    };
    if (type == ProjectModel) {
        emptyTemporaryProject();
        m_temporaryPreviewPlayerView->seekToTime(0, 3);
        updatePreviewWithPositionType(postionType());
    } else if (type == ClipModel && source) {
        setCurrentSource(source);
        // The clip model works on a copy, so the full length and start 0 set below do not touch
        // the clip in the project.
        auto copy = source->copy();
        const auto* playback = dynamic_cast<const VEPlaybackSource*>(source.get());
        const double speed = playback && playback->speed() > 0 ? playback->speed() : 1;
        // The copy covers the clip's whole media at the clip's speed.
        copy->setDuration(playback ? source->originalDuration() / speed : source->originalDuration());
        copy->setStartTime(0);
        copy->setTrimLocation(0);
        m_temporarySource = copy;
        bool placed = true;
        if (copy->isClipSource()) {
            copy->setBaseFrame(copy->fetchBaseFrame());
            emptyTemporaryProject();
            place(copy, kPictureTrack);
            fitTemporaryCanvas(copy->originalSize(), ShorterSide);
            // Again in the trial canvas, so the copy fills it.
            copy->setBaseFrame(copy->fetchBaseFrame());
        } else if (copy->sourceType() == VESourceTypeAudio) {
            place(copy, kAudioTrack);
        } else {
            // Other kinds are not put on a track, so the player has nothing new to load and is not
            // updated.
            placed = false;
        }
        if (placed)
            m_temporaryPreviewPlayerView->update();
    } else if (type == TrialModel && source) {
        setHandleModelState(0);
        // Unlike the clip model, a trial places the item itself, so the base frame set below is
        // written to the caller's object.
        m_temporarySource = source;
        emptyTemporaryProject();
        const int32_t kind = source->sourceType();
        if (source->isClipSource() || kind == VESourceTypeImage) {
            place(source, kPictureTrack);
            fitTemporaryCanvas(source->originalSize(), ItemSize);
            source->setBaseFrame(source->fetchBaseFrame());
        } else if (kind == VESourceTypeAudio) {
            place(source, kAudioTrack);
        } else if (kind == VESourceTypeText) {
            place(source, kPictureTrack);
            fitTemporaryCanvas(source->originalSize(), FourTimes);
            // A quarter of its fit size, in the middle of the canvas four times its size.
            const QRectF fit = source->fetchBaseFrame();
            const QSizeF canvas = m_temporaryProject ? m_temporaryProject->videoSize() : QSizeF();
            const QSizeF quarter(fit.width() / 4, fit.height() / 4);
            // On a canvas of 1600 by 400, a fit of the same size becomes 400 by 100 and is placed
            // at 600, 150, the middle.
            source->setBaseFrame(QRectF(QPointF((canvas.width() - quarter.width()) * 0.5,
                                                (canvas.height() - quarter.height()) * 0.5),
                                        quarter));
        }
        m_temporaryPreviewPlayerView->reset();
        if (m_temporaryProject)
            m_temporaryPreviewPlayerView->updateProjectVolume(m_temporaryProject->volume());
        // Without autoplay the first frame is sought after 300 ms, unless the player is in play
        // state 1 by then; the seek would throw it back to the start.
        if (!autoPlay) {
            QPointer<PreviewView> self(this);
            QTimer::singleShot(300, this, [self] {
                if (self && self->m_temporaryPreviewPlayerView->playState() != 1)
                    self->m_temporaryPreviewPlayerView->seekToTime(0, 3);
            });
        }
    }
    setEditModelType(type);
    // Comes last, when the model and its content are in place, so that play() acts on the new
    // model.
    if (autoPlay)
        play();
}

void PreviewView::changeModelWithData(const QString& missingFilePath, int64_t type, bool autoPlay)
{
    pause();
    m_editModelType = type;
    if (type == MissingMediaModel && m_mediaSources) {
        // The first item with this path decides and ends the search, even if its type has no
        // picture. Type 1 shows the video placeholder, 2 the picture one and 3 the audio one.
        for (const auto& item : m_mediaSources()) {
            if (!item || item->filePath != missingFilePath)
                continue;
            const char* image = item->sourceType == 1   ? "ic_preview_miss_video"
                                : item->sourceType == 3 ? "ic_preview_miss_audio"
                                : item->sourceType == 2 ? "ic_preview_miss_Picture"
                                                        : nullptr;
            if (image)
                showPlaceholder(QString::fromLatin1(image));
            break;
        }
    }
    setEditModelType(type);
    if (autoPlay)
        play();
}

void PreviewView::previewTransition(int32_t type, const QList<std::shared_ptr<VESource>>& sources)
{
    // Checked before anything is paused or changed, so a list that is empty or holds a null clip
    // leaves the viewer as it was.
    if (sources.isEmpty() || std::any_of(sources.begin(), sources.end(), [](const auto& s) { return !s; }))
        return;
    pause();
    m_editModelType = TrialModel;
    const auto& first = sources.front();
    const auto& last = sources.back();
    // Changes the clips passed in: the first and the last get 2 s each, and the last is placed
    // where the first ends, at 2 s.
    first->setDuration(2);
    auto tail = std::make_shared<VETransition>();
    tail->setTransitionType(type);
    tail->setDuration(2.0);
    tail->setSourceLocationType(VETransition::kSharedTail);
    // The transition is given in two halves of the same type, a tail on the first clip and a head
    // on the last.
    first->transitionParameter()->setTailTransition(tail);
    last->setDuration(2);
    auto head = std::make_shared<VETransition>();
    head->setTransitionType(type);
    head->setDuration(1.8);
    head->setSourceLocationType(VETransition::kSharedHead);
    last->transitionParameter()->setHeadTransition(head);
    emptyTemporaryProject();
    if (m_temporaryProject) {
        m_temporaryProject->addSource(first, 0, kPictureTrack, VEProject::kHandleTypeOverwrite, {});
        m_temporaryProject->addSource(last, first->duration(), kPictureTrack, VEProject::kHandleTypeOverwrite, {});
    }
    fitTemporaryCanvas(first->originalSize(), ItemSize);
    // Fetched after the canvas has taken the first clip's size, so every clip is fitted to that
    // canvas.
    for (const auto& clip : sources)
        clip->setBaseFrame(clip->fetchBaseFrame());
    m_temporaryPreviewPlayerView->update();
    setEditModelType(TrialModel);
    m_temporaryPreviewPlayerView->seekToTime(0, 3);
}

void PreviewView::restorePreviewEditModel()
{
    if (m_editModelType == ProjectModel)
        return;
    pause();
    // The project model is back before the current clip is cleared, so the title and state updates
    // that follow already work for the project.
    changeModelWithData(std::shared_ptr<VESource>(), ProjectModel);
    setCurrentSource(nullptr);
    m_temporarySource.reset();
    m_previewToolBar->setPlayerState(playerState());
    // Brings back the project's length in place of the trial's, or 0 without a project.
    updateProjectDuration(m_project ? m_project->duration() : 0);
}
