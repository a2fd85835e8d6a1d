// In and out marks, frame steps, snapshots and the full-screen layout.
#include "preview/PreviewView.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "preview/PreviewProgressView.h"
#include "preview/PreviewToolBar.h"
#include "preview/PreviewViewDelegate.h"
#include "shell/GeneralSettings.h"
#include "uikit/BasePopView.h"
#include "uikit/TimeMarker.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>

namespace {

// Places in and out marks, steps by single frames, saves snapshots and switches the full-screen
// layout. Mark buttons go through markInOutWithType and drags on the bar through inOutDragged;
// both report to m_inOutHandle together with m_beginSource, a copy of the clip taken beforehand.
// Frame steps are limited in rate and move the bar, the player and the delegate together. Full
// screen keeps the earlier layout in s_fullScreenSaved when it goes on and reads it back when it
// goes off.
constexpr double kMarkGap = 1.0;
// Seconds between two steps in the same direction, so at most 20 a second get through when a key
// or button repeats.
constexpr double kStepInterval = 0.05;

// What full screen saves of the layout before it: one set for the process.
struct FullScreenSaved {
    // -1 means that no scale was saved; leaving full screen then falls back to position type 2.
    double scale = -1;
    quint64 aspectIndex = 0;
    int64_t positionType = 2;
    int64_t toolBarState = 0;
};
FullScreenSaved s_fullScreenSaved;

} // namespace

double PreviewView::boundedMarkTime(double time) const
{
    // The inner max keeps the upper bound from falling below 0, since std::clamp needs its bounds
    // in order. A negative duration therefore gives 0.
    return std::clamp(time, 0.0, std::max(0.0, m_duration));
}

void PreviewView::markInOutWithType(int64_t type)
{
    // Copied before a mark moves, so the handle can compare the clip with its earlier state.
    // Without a current clip it is null.
    m_beginSource = m_currentSource ? m_currentSource->copy() : nullptr;
    PreviewProgressView* bar = m_previewProgressView;
    const auto report = [this](double in, double out) {
        // A click has no phases, so it reports 3, the end of a gesture, right away.
        if (m_inOutHandle)
            m_inOutHandle(m_currentSource, m_beginSource, 3, in, out);
    };
    // The 1 s rule can reach past either end of a short copy: marks stay inside it.
    switch (type) {
    case 1:
        bar->setIsShowIn(true);
        m_previewToolBar->setIsShowIn(true);
        if (!bar->isShowOut())
            bar->setOutTime(m_duration);
        // With the playhead at 9.5 s and the out mark at 10 s, the in mark lands at 9 s. With the
        // out mark at 0.6 s the rule would give -0.4 s, which is raised to 0.
        bar->setInTime(boundedMarkTime(std::min(bar->currentTime(), bar->outTime() - kMarkGap)));
        report(bar->inTime(), bar->outTime());
        break;
    case 2:
        bar->setIsShowOut(true);
        m_previewToolBar->setIsShowOut(true);
        if (!bar->isShowIn())
            bar->setInTime(0);
        // With the in mark at 4 s and the playhead at 4.2 s, the out mark lands at 5 s, or at 4.5
        // s if the media ends there.
        bar->setOutTime(boundedMarkTime(std::max(bar->inTime() + kMarkGap, bar->currentTime())));
        report(bar->inTime(), bar->outTime());
        break;
    case 3:
        bar->setIsShowIn(false);
        m_previewToolBar->setIsShowIn(false);
        // The marks disappear in any case, but the times go back to the full range only when a
        // handle is there to take the change.
        if (m_inOutHandle) {
            bar->setInTime(0);
            report(0, bar->isShowOut() ? bar->outTime() : m_duration);
        }
        break;
    case 4:
        bar->setIsShowOut(false);
        m_previewToolBar->setIsShowOut(false);
        if (m_inOutHandle) {
            bar->setOutTime(m_duration);
            report(bar->isShowIn() ? bar->inTime() : 0, m_duration);
        }
        break;
    // Clears both marks with one report of the full range, where types 3 and 4 in turn would send
    // two.
    case 5:
        bar->setIsShowIn(false);
        bar->setIsShowOut(false);
        m_previewToolBar->setIsShowIn(false);
        m_previewToolBar->setIsShowOut(false);
        if (m_inOutHandle) {
            bar->setInTime(0);
            bar->setOutTime(m_duration);
            report(0, m_duration);
        }
        break;
    default:
        break;
    }
}

void PreviewView::inOutDragged(int64_t kind, int64_t state, double inTime, double outTime)
{
    if (m_inOutHandle)
        m_inOutHandle(m_currentSource, m_beginSource, state, inTime, outTime);
    // Kind 2 drags the in mark and kind 3 the out mark; the picture follows the dragged one.
    double seekTime = kind == 2 ? inTime : kind == 3 ? outTime : 0;
    if (state == 3) {
        // The report above still needed the copy, so it is dropped after that. Dragging the in
        // mark to 2.4 s with the playhead at 7 s shows 2.4 s, and letting go shows 7 s again.
        m_beginSource.reset();
        // The picture returns to the playhead.
        seekTime = m_previewProgressView->currentTime();
    } else if (state == 1) {
        m_beginSource = m_currentSource ? m_currentSource->copy() : nullptr;
    }
    m_temporaryPreviewPlayerView->seekToTime(seekTime, state);
}

void PreviewView::changeSourceInOut(const std::shared_ptr<VESource>&, double inTime, double outTime)
{
    if (m_temporaryProject)
        m_previewProgressView->setVolume(m_temporaryProject->volume());
    m_previewProgressView->setInTime(inTime);
    m_previewProgressView->setOutTime(outTime);
}

void PreviewView::nextFrames()
{
    frameStep(1);
}

void PreviewView::preFrames()
{
    frameStep(-1);
}

void PreviewView::frameStep(int direction)
{
    // Each direction has its own key, so a step back directly after a step forward is not held up
    // by the limit.
    const QString key = direction > 0 ? QStringLiteral("nextFrames") : QStringLiteral("preFrames");
    auto& marks = TimeMarker::shareTimeMarker();
    if (marks.timeIntervalSinceLastMark(key) < kStepInterval)
        return;
    marks.markWithKey(key);
    pause();
    // Without a usable frame rate 25 is taken, so a step is 0.04 s and goes from 1.00 s to 1.04 s.
    // Without a project the end is 0 and the time stays there.
    const double fps = m_project && m_project->fps() > 0 ? m_project->fps() : 25;
    const double end = m_project ? m_project->duration() : 0;
    // Steps stop at the project's ends.
    const double time = std::clamp(m_currentTime + direction / fps, 0.0, std::max(0.0, end));
    m_currentTime = time;
    m_previewProgressView->setCurrentTime(time);
    seekToTime(time, 3);
    if (m_editModelType == ProjectModel && m_delegate)
        m_delegate->previewViewPlayAtTime(this, time, ProjectModel, false);
}

QString PreviewView::screenshotPathForTime(const QString& folder, const QDateTime& time)
{
    const QString stem = time.toString(QStringLiteral("yyyyMMddHHmmss"));
    const QDir dir(folder);
    QString path = dir.filePath(QStringLiteral("%1.png").arg(stem));
    // A second snapshot of the same second keeps the first.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2.png").arg(stem).arg(n));
    return path;
}

QImage PreviewView::screenShotWithView(QWidget* view)
{
    return view ? view->grab().toImage() : QImage();
}

void PreviewView::screenshotComplention(const std::function<void(const QString&, bool)>& complention)
{
    const QString folder = GeneralSettings::defaults().defaultScreenShotPath();
    const bool project = m_editModelType == ProjectModel;
    const auto& source = project ? m_project : m_temporaryProject;
    const QSize size = source ? source->videoSize().toSize() : QSize();
    const QImage picture = (project ? m_previewPlayerView : m_temporaryPreviewPlayerView)->screenImage();
    // The canvas size, whatever the viewer's zoom.
    QImage image(size.isValid() && !size.isEmpty() ? size : picture.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!picture.isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), image.size()), picture);
    }
    const QString path = screenshotPathForTime(folder, QDateTime::currentDateTime());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failure on the way
    // leaves no half-written picture under the final name.
    bool ok = !image.isNull() && file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
    if (!ok)
        file.cancelWriting();
    // Called after a failure too, with the path that was tried and false.
    if (complention)
        complention(path, ok);
}

void PreviewView::setIsFullScreenMode(bool on)
{
    m_isFullScreenMode = on;
    m_previewPlayerView->selectSources({});
    if (on) {
        // State 0 makes setSelectedSources ignore the timeline's selection for as long as full
        // screen lasts.
        setHandleModelState(0);
        s_fullScreenSaved.scale = m_scale;
        s_fullScreenSaved.aspectIndex = m_previewToolBar->aspectPopView()->indexOfSelected();
        s_fullScreenSaved.positionType = postionType();
        // 5 is the tool bar's full-screen model, set just below. Turning full screen on twice must
        // not save it as the state to return to.
        if (m_previewToolBar->editModelType() != 5)
            s_fullScreenSaved.toolBarState = m_previewToolBar->editModelType();
        m_previewToolBar->setEditModelType(5);
        updatePreviewWithPositionType(2);
    } else {
        setHandleModelState(1);
        m_previewToolBar->setEditModelType(s_fullScreenSaved.toolBarState);
        // Both values are needed: a scale of 0.5 with choice 3 is restored, position type first
        // and scale second, while choice 0 gives position type 2 whatever the scale was.
        if (s_fullScreenSaved.scale != -1 && s_fullScreenSaved.aspectIndex != 0) {
            updatePreviewWithPositionType(s_fullScreenSaved.positionType);
            updateScale(s_fullScreenSaved.scale);
        } else {
            updatePreviewWithPositionType(2);
        }
    }
    // The transport redraws at its new width once the window has laid it out.
    QPointer<PreviewView> self(this);
    QTimer::singleShot(300, this, [self] {
        if (!self)
            return;
        PreviewProgressView* bar = self->m_previewProgressView;
        bar->setCurrentTime(self->m_editModelType == ProjectModel ? self->m_currentTime : bar->currentTime());
    });
    updateState();
}
