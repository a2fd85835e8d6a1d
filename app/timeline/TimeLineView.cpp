/*
 * Draws a time ruler whose width follows duration, frame rate and zoom, and turns mouse input into
 * seek, zoom and preview callbacks. Each change of those three values first picks a step type
 * whose small ticks are readably spaced, then resizes and repaints. Painting and labels work only
 * on the visible steps. Two scales are in play: drawing uses the ruler's own points per hour,
 * while pointer times use the timeline's shared width of a second. Zoom drags only propose a
 * value; the ruler changes when setZoom() is called.
 */
#include "timeline/TimeLineView.h"
#include "timeline/TimelineGeometry.h"

#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include "Core/Timeline/VEEditorTimeLineView.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The scale at zoom 0, where pointsPerHourAt() gives 160 points an hour. dragStep() needs it to
// invert that formula, so the two must change together.
constexpr double kMinimumPointsPerSecond = 160.0 / 3600.0;

double timelineNow()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Accepts a small-tick spacing of 5 to 20 points, with a little tolerance so rounding doesn't
// reject the limits themselves.
bool within(double w)
{
    return (w >= 5 || std::abs(w - 5) <= 1e-5f) && (w <= 20 || std::abs(20 - w) <= 1e-5f);
}

// The smallest number of divisions, at least 6, that splits `frames` into whole frames.
int divisionsOfFrames(long frames)
{
    // 30 frames can be split into 15, 10 or 6, so 6 wins; 25 offers only 5, which is too few, and
    // falls back to 12.
    long best = 0;
    for (long i = 2; i <= 60 && i < frames; ++i)
        if (frames % i == 0 && frames / i >= 6 && (best == 0 || frames / i < best))
            best = frames / i;
    return best ? int(best) : 12;
}

} // namespace

TimeLineView::TimeLineView(QWidget* parent) : BottomLeftView(parent)
{
    setMouseTracking(true);
    updateTimeScale();
    updateFrame();
}

// Linear in zoom, from 160 points an hour at 0 to 20 points a frame at 1. At 30 fps the upper end
// is 2,160,000 an hour, or 600 a second.
double TimeLineView::pointsPerHourAt(double zoom) const
{
    return (1 - zoom) * 160 + m_fps * 72000 * zoom;
}

double TimeLineView::pointsPerHour() const
{
    return pointsPerHourAt(m_zoom);
}

// Calls none of the handlers itself, so an owner can apply a proposed zoom from inside one.
void TimeLineView::setZoom(float zoom)
{
    m_zoom = std::clamp(zoom, 0.0f, 1.0f);
    updateTimeScale();
    updateFrame();
}

void TimeLineView::setDuration(double duration)
{
    if (std::abs(duration - m_duration) <= 1e-5f)
        return;
    m_duration = duration;
    updateTimeScale();
    updateFrame();
}

void TimeLineView::setFps(double fps)
{
    if (std::abs(fps - m_fps) <= 1e-5f)
        return;
    m_fps = fps;
    updateTimeScale();
    updateFrame();
}

void TimeLineView::setPreviewEnabled(bool enabled)
{
    m_previewEnabled = enabled;
    if (!enabled && m_isPreviewing) {
        // Cleared before the call, so a handler that comes back here doesn't end the preview
        // twice. The time is -1 because no pointer position goes with this ending.
        m_isPreviewing = false;
        if (previewHander)
            previewHander(2, -1);
    }
}

bool TimeLineView::isValidTimeStepType(int type) const
{
    const long rate = std::lround(m_fps);
    // Types 2 to 59 must be below the frame rate and divide it evenly: at 30 fps that leaves 2, 3,
    // 5, 6, 10 and 15. Types 60 to 72 are valid at any rate.
    if (type >= 2 && type <= 59)
        return type < rate && rate % type == 0;
    return type >= 60 && type <= 72;
}

int TimeLineView::numbersOfSmallStepsForTSType(int type) const
{
    // Frame steps split into whole frames.
    static const std::vector<std::pair<int, std::vector<int>>> frameSteps = {
        {2, {2}}, {3, {3}}, {4, {4}}, {5, {5, 10, 15, 20, 25}}, {6, {6, 12, 18, 36}},
        {7, {7, 14, 21, 28, 35, 42, 49, 56}}, {8, {8, 16, 32, 40}}, {9, {9, 27, 45, 54}}, {10, {30, 50}},
        {11, {11, 22, 33, 44, 55}}, {12, {24, 48}}, {13, {13, 26, 39, 52}}, {17, {17, 34, 51}}, {19, {19, 38, 57}},
        {23, {23, 46}}, {29, {29, 58}}, {0, {31, 37, 41, 43, 47, 53, 59}},
    };
    // Type 24 gets 12 divisions of two frames. The key 0 stands for one division per frame, so
    // type 31 gets 31.
    if (type >= 2 && type <= 59) {
        for (const auto& [divisions, types] : frameSteps)
            if (std::find(types.begin(), types.end(), type) != types.end())
                return divisions ? divisions : type;
        return 12;
    }
    const long rate = std::lround(m_fps);
    // Types 60 and 61 are divided as one and two seconds' worth of frames; at 30 fps both come out
    // at 6 divisions.
    if (type == 60)
        return divisionsOfFrames(rate);
    if (type == 61)
        return divisionsOfFrames(2 * rate);
    if (type >= 62 && type <= 65)
        return 10;
    return 12;
}

double TimeLineView::durationOfSmallStepForTSType(int type) const
{
    return VEEditorTimeLineView::durationOfBigStepForTSType(type, m_fps) / numbersOfSmallStepsForTSType(type);
}

double TimeLineView::durationOfBigStep() const
{
    return VEEditorTimeLineView::durationOfBigStepForTSType(m_timeStepType, m_fps);
}

void TimeLineView::updateTimeScale()
{
    m_timeStepType = validStepWithZoom(m_zoom);
}

int TimeLineView::validStepWithZoom(double zoom) const
{
    const double hour = pointsPerHourAt(zoom);
    int chosen = 72;
    // Several types can fit at one zoom. The loop doesn't stop at the first, so the highest
    // fitting type is kept, and 72 if none fits.
    for (int type = 2; type <= 72; ++type)
        if (isValidTimeStepType(type) && within(hour * float(durationOfSmallStepForTSType(type)) / 3600))
            chosen = type;
    return chosen;
}

double TimeLineView::validZoomWithTimesteptype(int type) const
{
    double found = 0;
    const float step = 1e-5f;
    // Walks up in steps of 0.00001 and keeps the last zoom that fits, or 0 if none does. Stopping
    // above 20 points relies on the spacing growing with zoom. A full scan takes about 100,000
    // rounds, so this is not for use in painting.
    for (double zoom = step; zoom <= 1; zoom += step) {
        const double w = pointsPerHourAt(zoom) * float(durationOfSmallStepForTSType(type)) / 3600;
        if (w > 20)
            break;
        if (within(w))
            found = zoom;
    }
    return found;
}

void TimeLineView::updateFrame()
{
    QRectF f = frame();
    // Only the width is derived: 90 seconds at 30 fps and zoom 1 make 54,000 points. The explicit
    // update() repaints the ticks even if the size stays the same.
    f.setWidth(m_duration / 3600 * pointsPerHour());
    setFrame(f);
    update();
}

QRectF TimeLineView::visibleRect() const
{
    // Qt's region counts from the top, and the result from the bottom: in a view 40 high, a region
    // 30 high at the top gets y = 10.
    const QRect r = visibleRegion().boundingRect();
    return r.isEmpty() ? QRectF() : QRectF(r.x(), height() - r.y() - r.height(), r.width(), r.height());
}

std::vector<QString> TimeLineView::visibleLabels() const
{
    std::vector<QString> labels;
    const QRectF visible = visibleRect();
    const double big = pointsPerHour() * durationOfBigStep() / 3600;
    if (big <= 0 || visible.isEmpty())
        return labels;
    // With steps of 100 points and 250 to 620 visible, this gives k from 2 to 6. Rounding down at
    // the left includes the step that began before the edge, whose small ticks and label may still
    // show. paintEvent() uses the same range, so the two must stay alike.
    const int64_t first = int64_t(visible.x() / big), last = int64_t(visible.right() / big + 1);
    for (int64_t k = first; k < last; ++k)
        labels.push_back(VEEditorTimeLineView::labelForTime(durationOfBigStep() * double(k), m_fps));
    return labels;
}

void TimeLineView::paintEvent(QPaintEvent*)
{
    const QRectF visible = visibleRect();
    const double big = pointsPerHour() * durationOfBigStep() / 3600;
    if (big <= 0 || visible.isEmpty())
        return;
    QPainter painter(this);
    const auto& colors = SystemColorManager::systemColorManager();
    const double h = height();
    const int64_t first = int64_t(visible.x() / big), last = int64_t(visible.right() / big + 1);
    const int divisions = numbersOfSmallStep();
    const double small = pointsPerHour() * durationOfSmallStep() / 3600;
    painter.setPen(QPen(colors.timelineLine(), 0.5));
    for (int64_t k = first; k < last; ++k) {
        // Bottom-left ticks, turned into the widget's top-left rows here.
        const float xf = float(double(k) * big);
        const double x = std::nearbyint(xf);
        painter.drawLine(QPointF(x, h), QPointF(x, h - 16));
        // Starts at 1 because the long tick already stands at 0. Each position is a product and
        // not a running sum, so errors don't build up across a step.
        for (int j = 1; j < divisions; ++j) {
            const double xs = std::nearbyint(float(small * j) + xf);
            painter.drawLine(QPointF(xs, h), QPointF(xs, h - 8));
        }
    }
    painter.setPen(colors.timelineLableColor());
    painter.setFont(SystemFontManager::systemFontManager().subTitle2());
    for (int64_t k = first; k < last; ++k) {
        const float x = float(big * double(k));
        const QString text = VEEditorTimeLineView::labelForTime(durationOfBigStep() * double(k), m_fps);
        painter.drawText(ui::widgetRectFromFrame(QRectF(x - 3, 22, 100, 17), h), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

double TimeLineView::timeAt(const QPointF& point) const
{
    // Uses the shared scale and not pointsPerHour(): x = 150 at 50 points per second is 3 seconds.
    // A zero width gives 0 instead of a division by zero.
    const double w = timeline::widthOfSeconds();
    return w != 0 ? float(point.x() / w) : 0;
}

void TimeLineView::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = ui::locationInView(this, event->scenePosition());
    if (event->button() != Qt::LeftButton || !visibleRect().contains(p)) {
        // An ignored press is passed on by Qt to the parent widget.
        event->ignore();
        return;
    }
    m_startPoint = p;
    m_isDraging = true;
    // The instant under the press stays fixed for the whole drag; dragStep() looks for the zoom
    // that keeps it under the pointer.
    m_zoomDuration = timeAt(p);
    m_startDragTimeInterval = timelineNow();
}

void TimeLineView::dragStep(const QPointF& p)
{
    // Only time is tested, not distance, so with zooming enabled a press held still for more than
    // 0.15 seconds can also become a zoom and then no longer seeks.
    if (!m_zoomEnabled || !m_isDraging || timelineNow() - m_startDragTimeInterval <= 0.15)
        return;
    const double w = timeline::widthOfSeconds();
    if (w == 0)
        return;
    // The press instant's place on the ruler, in seconds of the shared scale; it equals the press
    // time when both scales agree. Near 0 no zoom could move that instant, and the division below
    // would blow up.
    const double d = float(m_zoomDuration / 3600 * pointsPerHour()) / w;
    if (d < 1e-5f)
        return;
    // The zoom at which the ruler's own points per second put the press instant under the pointer.
    const double z = std::max(0.0, std::min(1.0, (float(p.x()) / d - kMinimumPointsPerSecond) /
                                                     (20 * m_fps - kMinimumPointsPerSecond)));
    // State 1 goes out once, before shouldZoomHander can refuse, so even a drag whose proposals
    // are all refused has a start.
    if (!m_isZooming) {
        m_isZooming = true;
        if (zoomHander)
            zoomHander(1, m_zoom);
    }
    if (shouldZoomHander && !shouldZoomHander(float(z)))
        return;
    if (didZoomHander) {
        didZoomHander(float(z));
        m_startPoint = p;
    }
    if (zoomHander)
        zoomHander(2, float(z));
}

void TimeLineView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = ui::locationInView(this, event->scenePosition());
    // While the left button is down, moves belong to the drag and leave the preview state alone.
    if (event->buttons() & Qt::LeftButton) {
        dragStep(p);
        return;
    }
    if (visibleRect().contains(p)) {
        const bool entering = !m_isPreviewing;
        m_isPreviewing = true;
        // The preview handler gets 0 on entry, 1 for further moves and 2 when the pointer leaves
        // the visible part.
        if (previewHander)
            previewHander(entering ? 0 : 1, timeAt(p));
    } else if (m_isPreviewing) {
        m_isPreviewing = false;
        if (previewHander)
            previewHander(2, timeAt(p));
    }
}

void TimeLineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = ui::locationInView(this, event->scenePosition());
    // Runs before the tests below because it takes in the final position and may itself start the
    // zoom, which then rules out the seek.
    dragStep(p);
    if (m_isDraging && !m_isZooming && selectHander)
        selectHander(timeAt(p));
    // Reports the ruler's zoom as it now stands, which differs from the last proposal if the owner
    // didn't apply it.
    if (m_isZooming && m_zoomEnabled && zoomHander)
        zoomHander(3, m_zoom);
    m_isZooming = false;
    m_isDraging = false;
}
