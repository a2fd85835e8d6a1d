/*
 * Joins the player surface and the tool bar into one pane and mediates between them, the project
 * and the pane's delegate. Tool bar reports are reduced to a tag, with a text for pop-ups, and end
 * in calls such as setRate or setScale, which keep the value and pass it to the player. Player
 * reports travel the other way, on to the delegate with this pane as the sender. Zoom, aspect and
 * frame stepping share m_project, which setProject hands to the player before it sets a zoom. The
 * layout gives the tool bar a fixed strip, and the fit zoom is computed for the area that is left.
 */
#include "Core/Player/VEEditPreviewView.h"

#include <QComboBox>
#include <QCoreApplication>

#include "Core/Audio/VEAudioOutput.h"
#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEEditToolItem.h"
#include "Core/Player/VEEditToolItemButton.h"
#include "Core/Player/VEEditToolPopButtonItem.h"
#include "Core/Player/VEFrameTransitionTool.h"
#include "Core/Player/VEEditToolItemPopButton.h"
#include "Core/Player/VEEditToolView.h"
#include "Core/Player/VEPreviewPlayerToolView.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "platform/foundation/Log.h"

#include <QPalette>
#include <QRegularExpression>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>


VEEditPreviewView::VEEditPreviewView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEEditPreviewView"));
    // The pane's own layout: the player surface over the tool bar.
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("VEEditPreviewContentView"));
    m_playerPreviewView = new VEPlayerPreviewView(m_contentView);
    m_bottomToolView = new VEPreviewPlayerToolView(m_contentView);
    m_bottomToolView->setObjectName(QStringLiteral("VEPreviewPlayerToolView"));
    m_bottomToolView->setAutoFillBackground(true);
    QPalette palette = m_bottomToolView->palette();
    palette.setColor(QPalette::Window, VEColorConfig::config().backgroundColor1());
    m_bottomToolView->setPalette(palette);
    // initUI
    m_playerPreviewView->setDelegate(this);
    m_bottomToolView->setDelegate(this);
    // initData: the pane starts in move mode, and the player's handles start
    // in the mode the tool bar's mode entry shows, so a drag on the canvas acts at once.
    setEditHandleModelState(2);
    // Replays the shown entry through the same path as a user's choice. A crop entry therefore
    // turns the 2 set above into 3, and an index outside the entries leaves the 2 in place.
    for (const auto& item : m_bottomToolView->toolView()->items())
        if (const auto* pop = dynamic_cast<const VEEditToolPopButtonItem*>(item.get()); pop && item->tag() == kToolMode)
            editToolViewPopButtonDidSelectItem(m_bottomToolView->toolView(), item, pop->selectIndex());
    layoutPanes();
}

// The child views outlive this body, since the QWidget base deletes them afterwards. Their
// delegate pointers are cleared first, so nothing they do on the way out calls into a pane that is
// already partly destroyed.
VEEditPreviewView::~VEEditPreviewView()
{
    foundation::log("VEEditPreviewView", QStringLiteral("VEEditPreviewView dealloc"));
    if (m_playerPreviewView)
        m_playerPreviewView->setDelegate(nullptr);
    if (m_bottomToolView)
        m_bottomToolView->setDelegate(nullptr);
}

// With a null project the player is told, but the aspect pop-up and the zoom keep what they had.
void VEEditPreviewView::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    m_playerPreviewView->setProject(project);
    // The aspect pop-up shows the project's own shape, or nothing for a
    // shape it has no entry for (21:9), never a shape the project lacks.
    const QString aspect = project && project->aspectRatio()
        ? aspectTextWithType(project->aspectRatio()->aspectRatioType())
        : QString();
    const auto& tools = m_bottomToolView->toolView()->itemViews();
    // The tag kToolAspect is used here as a position in itemViews, so the aspect item must sit at
    // that index in the tool bar. The size check and the cast skip the step when it does not.
    if (auto* pop = kToolAspect < tools.size() ? qobject_cast<VEEditToolItemPopButton*>(tools[kToolAspect]) : nullptr;
        pop && project)
        pop->popButton()->setCurrentIndex(pop->popButton()->findText(aspect));
    // The player places the picture for a project it has: the zoom comes after it.
    if (project) {
        // The stored zoom stands; a project that never had one is fitted into the pane.
        const double stored = project->scale();
        // setScale writes the value back into the project, so a fitted zoom becomes the stored one
        // and is used as it stands the next time. Zero, negative, infinite and NaN values all lead
        // to the fit.
        setScale(stored > 0 && std::isfinite(stored) ? stored : fitScale());
    }
}

void VEEditPreviewView::setEditHandleModelState(int64_t state)
{
    m_editHandleModelState = state;
    m_playerPreviewView->setEditHandleModelState(state);
}

// The factor is 1 for full size, so a zoom of 50% arrives as 0.5. The project stores it as a
// float, while the pane and the player get the full double.
void VEEditPreviewView::setScale(double scale)
{
    m_scale = scale;
    if (m_project)
        m_project->setScale(float(scale));
    m_playerPreviewView->setScale(scale);
}

void VEEditPreviewView::setRate(double rate)
{
    m_rate = rate;
    m_playerPreviewView->setRate(rate);
}

// Changes the project's shape, moves its clips to suit and then zooms so that the new canvas fits
// the player area. Without a project only the pane's value and the player's are set.
void VEEditPreviewView::setAspect(int64_t aspect)
{
    m_aspect = aspect;
    if (m_project) {
        QSizeF newSize;
        {
            // The render thread reads the ratio and the clips' frames for
            // every frame: they change together under the exclusive hold.
            VEProject::EditLock lock(*m_project);
            // Must be read before the ratio changes, because the clips are placed by their
            // distance from the old canvas centre.
            const QSizeF oldSize = m_project->videoSize();
            std::shared_ptr<VEAspectRatio> ratio = m_project->aspectRatio();
            if (!ratio) {
                ratio = std::make_shared<VEAspectRatio>();
                m_project->setAspectRatio(ratio);
            }
            ratio->setAspectRatioType(aspect);
            ratio->setIsCustomVideoSize(false);
            newSize = m_project->videoSize();
            updateProjectAspect(m_project, newSize, oldSize);
        }
        // Runs after the lock is released, since it only needs the size copied out. A fitted width
        // of 720 for a canvas 1080 wide gives a zoom of about 0.67. If either width is zero the
        // old zoom stays.
        const QRectF fit = VEFrameTransitionTool::fetchFitRectWithFatherSize(playerAreaSize(), newSize);
        if (fit.width() > 0 && newSize.width() > 0)
            setScale(fit.width() / newSize.width());
    }
    m_playerPreviewView->setAspect(aspect);
}

void VEEditPreviewView::setFrame(const QRectF& frame)
{
    setGeometry(frame.toRect());
    // Called directly because Qt sends no resize event when only the position changes, and holds
    // it back while the widget is hidden.
    layoutPanes();
}

int64_t VEEditPreviewView::playState() const { return m_playerPreviewView->playState(); }

double VEEditPreviewView::currentTime() const { return m_playerPreviewView->currentTime(); }

// In this class the name hides QWidget::update, so a call refreshes the player and does not
// schedule a repaint of the pane itself.
void VEEditPreviewView::update() { m_playerPreviewView->update(); }

void VEEditPreviewView::reset() { m_playerPreviewView->reset(); }

void VEEditPreviewView::play()
{
    m_playerPreviewView->play();
    // The button follows the state read back from the player, so it does not light up if the play
    // did not start.
    showPlayState();
    // The stream is opened by the play: only now is it known where the sound goes.
    if (playState() == 1)
        if (const VEAudioOutput* output = m_playerPreviewView->playerView()->audioOutput())
            m_bottomToolView->setSoundDeviceAvailable(!output->isSilentDevice());
}

void VEEditPreviewView::pause()
{
    m_playerPreviewView->pause();
    showPlayState();
}

// Finds the play button by its tag rather than its position, and lights it for state 1 only. Views
// of other kinds fail the cast and are skipped.
void VEEditPreviewView::showPlayState()
{
    for (VEEditToolItemView* view : m_bottomToolView->toolView()->itemViews()) {
        auto* button = qobject_cast<VEEditToolItemButton*>(view);
        if (button && button->item() && button->item()->tag() == kToolPlay)
            button->button()->setIsSelected(playState() == 1);
    }
}

void VEEditPreviewView::seekToTime(double time, int64_t state) { m_playerPreviewView->seekToTime(time, state); }

void VEEditPreviewView::updateSources(const SourceList& sources) { m_playerPreviewView->updateSources(sources); }

void VEEditPreviewView::selectSources(const SourceList& sources) { m_playerPreviewView->selectSources(sources); }

void VEEditPreviewView::updateTracks(const TrackList& tracks) { m_playerPreviewView->updateTracks(tracks); }

void VEEditPreviewView::moveTrackIndex(int64_t from, int64_t to) { m_playerPreviewView->moveTrackIndex(from, to); }

// ---- Tool bar ----------------------------------------------------------------------------------

void VEEditPreviewView::toolButtonDidSelect(int64_t tag)
{
    switch (tag) {
    case kToolPlay:
        // Decides by the player's state, not by the button's look, so a playback that ended by
        // itself is started again rather than paused.
        if (playState() == 1)
            pause();
        else
            play();
        break;
    case kToolFrameBack:
        frameStep(-1);
        break;
    case kToolFrameOn:
        frameStep(+1);
        break;
    case kToolSnapshot: {
        const QImage image = m_playerPreviewView->screenImage();
        foundation::log("VEEditPreviewView", QStringLiteral("截图成功"));
        if (m_delegate)
            m_delegate->editPreviewViewDidSreenShot(this, image);
        break;
    }
    default:
        break;
    }
}

QString VEEditPreviewView::moveModeText()
{
    return QCoreApplication::translate("Localizable", "Move");
}

QString VEEditPreviewView::cropModeText()
{
    return QCoreApplication::translate("Localizable", "Crop");
}

void VEEditPreviewView::toolPopButtonDidSelect(int64_t tag, const QString& text)
{
    switch (tag) {
    case kToolMode:
        // The entry is recognised by its translated text, so the tool bar's entries must come from
        // the same translations. A text that matches neither leaves the mode unchanged.
        if (text == moveModeText())
            setEditHandleModelState(2);
        else if (text == cropModeText())
            setEditHandleModelState(3);
        break;
    case kToolRate:
        setRate(leadingNumber(text));
        break;
    case kToolZoom:
        // The entries are percentages: "150%" is read as 150 and becomes a zoom of 1.5.
        setScale(leadingNumber(text) / 100.0);
        break;
    case kToolAspect:
        setAspect(aspectTypeWithText(text));
        break;
    default:
        break;
    }
}

void VEEditPreviewView::toolVolumeDidChange(double value, int64_t state)
{
    foundation::log("VEEditPreviewView", QString::asprintf("value %f state = %lld", value, (long long)state));
}

void VEEditPreviewView::editToolViewButtonDidSelect(VEEditToolView*, const std::shared_ptr<VEEditToolItem>& item)
{
    if (item)
        toolButtonDidSelect(item->tag());
}

void VEEditPreviewView::editToolViewPopButtonDidSelectItem(VEEditToolView*, const std::shared_ptr<VEEditToolItem>& item,
                                                           int64_t selectIndex)
{
    // The cast of a null item is null as well, so this one test covers both a missing item and one
    // that is not a pop-up.
    const auto* pop = dynamic_cast<const VEEditToolPopButtonItem*>(item.get());
    if (!pop)
        return;
    const QStringList entries = pop->items();
    // An index of -1, which a combo box reports when nothing is selected, is ignored here along
    // with those past the end.
    if (selectIndex >= 0 && selectIndex < entries.size())
        toolPopButtonDidSelect(item->tag(), entries.at(qsizetype(selectIndex)));
}

void VEEditPreviewView::editToolViewVolumeDidChange(VEEditToolView*, const std::shared_ptr<VEEditToolItem>&,
                                                    float value, int32_t state)
{
    toolVolumeDidChange(value, state);
}

// One step is 1/fps seconds: at 25 frames a second, a step forward from 2.0 goes to 2.04. A
// project without a positive rate, or no project, uses the default rate, which also keeps the
// division away from zero.
void VEEditPreviewView::frameStep(int direction)
{
    const double fps = m_project && m_project->fps() > 0 ? m_project->fps() : VEProject::kDefaultFps;
    double time = currentTime() + direction / fps;
    // A step never leaves the project: not before its start, not past its end.
    const double end = m_project ? std::max(0.0, m_project->duration()) : 0.0;
    time = std::clamp(time, 0.0, end);
    seekToTime(time, 3);
    // The delegate hears the clamped time, and isEnd is false even when the step lands on the
    // project's end.
    if (m_delegate)
        m_delegate->editPreviewViewPlayAtTime(this, time, false);
}

// ---- Rules -----------------------------------------------------------------------------------

int64_t VEEditPreviewView::aspectTypeWithText(const QString& text)
{
    if (text == QStringLiteral("1:1"))
        return 1;
    if (text == QStringLiteral("16:9"))
        return 2;
    if (text == QStringLiteral("9:16"))
        return 3;
    if (text == QStringLiteral("4:3"))
        return 4;
    if (text == QStringLiteral("3:4"))
        return 5;
    // A text that is not in the list counts as 16:9.
    return 2;
}

QString VEEditPreviewView::aspectTextWithType(int64_t type)
{
    // Searches through aspectTypeWithText instead of keeping a second table, so the two directions
    // cannot disagree. A shape added there must also be added to this list, or it gets an empty
    // text.
    for (const char* text : {"1:1", "16:9", "9:16", "4:3", "3:4"})
        if (aspectTypeWithText(QLatin1String(text)) == type)
            return QLatin1String(text);
    return {};
}

double VEEditPreviewView::leadingNumber(const QString& text)
{
    // Takes an optional sign and a decimal number at the start and ignores what follows: "1.5x"
    // gives 1.5, "100%" gives 100 and ".5" gives 0.5. A text that starts with no number gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

void VEEditPreviewView::updateProjectAspect(const std::shared_ptr<VEProject>& project, const QSizeF& videoSize,
                                            const QSizeF& oldVideoSize)
{
    if (!project)
        return;
    // setAspect already holds this lock when it calls, so the same thread takes it twice. The
    // nesting matters if EditLock is ever changed.
    VEProject::EditLock lock(*project);
    auto place = [&](const VESourceList& sources) {
        for (const std::shared_ptr<VESource>& source : sources) {
            if (!source)
                continue;
            const QRectF frame = source->baseFrame();
            const double w = frame.width(), h = frame.height();
            // The fit factor divides by the clip's size: a clip without one keeps its place.
            if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
                continue;
            // Each clip is scaled by its own k to the largest size that fits the new canvas, and
            // its offset from the centre is scaled alike. Going from 1920x1080 to 1080x1080, a
            // clip filling the old canvas gets k = 0.5625 and becomes 1080x607.5 at (0, 236.25). A
            // 960x540 clip at (960, 270) gets k = 1.125, so its centre, 480 to the right of the
            // middle before, ends up 540 to the right.
            const double k = std::min(videoSize.width() / w, videoSize.height() / h);
            const double x = (videoSize.width() - w * k) / 2 + (frame.x() + w / 2 - oldVideoSize.width() / 2) * k;
            const double y = (videoSize.height() - h * k) / 2 + (frame.y() + h / 2 - oldVideoSize.height() / 2) * k;
            source->setBaseFrame(QRectF(x, y, w * k, h * k));
        }
    };
    place(project->assetClips());
    place(project->annotations());
}

// ---- Player reports ----------------------------------------------------------------------------

void VEEditPreviewView::playerPreviewViewDidSelectSources(VEPlayerPreviewView*, const SourceList& sources,
                                                          int64_t state)
{
    // The player's sources and state go on unchanged; with no delegate the report is dropped. The
    // move, scale, rotate and crop reports below work the same way.
    if (m_delegate)
        m_delegate->editPreviewViewDidSelectSources(this, sources, state);
}

void VEEditPreviewView::playerPreviewViewMoveSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                                    const SourceList& multiSources,
                                                    const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_delegate)
        m_delegate->editPreviewViewMoveSource(this, source, multiSources, originSource, state);
}

void VEEditPreviewView::playerPreviewViewScaleSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                                     const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_delegate)
        m_delegate->editPreviewViewScaleSource(this, source, originSource, state);
}

void VEEditPreviewView::playerPreviewViewRotateSource(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                                      const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (m_delegate)
        m_delegate->editPreviewViewRotateSource(this, source, originSource, state);
}

void VEEditPreviewView::playerPreviewViewCropRectChange(VEPlayerPreviewView*, const std::shared_ptr<VESource>& source,
                                                        const std::shared_ptr<VECropFilter>& originCropFilter,
                                                        const std::shared_ptr<VECropFilter>& cropFilter, int64_t state)
{
    if (m_delegate)
        m_delegate->editPreviewViewCropRectChange(this, source, originCropFilter, cropFilter, state);
}

void VEEditPreviewView::playerPreviewViewPlayAtTime(VEPlayerPreviewView*, double time, bool isEnd)
{
    // At the end the player stops without pause() having been called here, so the play button has
    // to be refreshed from this report.
    if (isEnd)
        showPlayState();
    if (m_delegate)
        m_delegate->editPreviewViewPlayAtTime(this, time, isEnd);
}

// ---- Layout ------------------------------------------------------------------------------------

void VEEditPreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the geometry follows a resize: setScale is not called, so the zoom in m_scale stays as
    // it was.
    layoutPanes();
}

QSizeF VEEditPreviewView::playerAreaSize() const
{
    // A pane lower than the tool bar gives an area of height 0 instead of a negative one.
    return QSizeF(width(), std::max(0, height() - VEEditPreviewView::kToolBarHeight));
}

double VEEditPreviewView::fitScale() const
{
    const QSizeF canvas = m_project ? m_project->videoSize() : QSizeF();
    const QRectF fit = VEFrameTransitionTool::fetchFitRectWithFatherSize(playerAreaSize(), canvas);
    // A canvas 1920 wide that fits at 480 gives 0.25. When there is no usable width, as before the
    // pane has a size or without a project, 0.5 stands in and the division by zero is avoided.
    return fit.width() > 0 && canvas.width() > 0 ? fit.width() / canvas.width() : 0.5;
}

void VEEditPreviewView::layoutPanes()
{
    // The content view covers the whole pane, so the positions given to its two children below are
    // also positions in the pane.
    m_contentView->setGeometry(rect());
    // The tool bar keeps its strip at the bottom; the player takes the rest.
    const QSizeF area = playerAreaSize();
    m_playerPreviewView->setFrame(QRectF(0, 0, area.width(), area.height()));
    // The strip starts where the player area ends, and both come from the same height, so they
    // meet without a gap.
    m_bottomToolView->setGeometry(0, int(area.height()), width(), VEEditPreviewView::kToolBarHeight);
}
