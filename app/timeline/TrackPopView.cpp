/*
 * Turns the raw reports of a hosted speed or volume panel into begin, change and end reports for
 * the owner, and draws the bubble around that panel. The pop type steers the rest, so it is set
 * before the panel and the clip. Speed choices go straight to the update handler. Volume reports
 * do too, unless the clip has volume keyframes: then only the end of the drag counts, and it goes
 * to the keyframe handler instead. The pop-up window is made at the first show and kept for later
 * ones.
 */
#include "timeline/TrackPopView.h"

#include "uikit/BasePopWindow.h"
#include "uikit/SystemColorManager.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace {

// The pointer's height below the panel area.
constexpr int kArrowHeight = 8;
constexpr int kArrowWidth = 16;

// A clip without a project counts as having the playhead at 0.
double playheadOf(const VESource& source)
{
    const auto project = source.project();
    return project ? project->currentTime() : 0;
}

} // namespace

TrackPopView::TrackPopView(QWidget* parent) : QWidget(parent)
{
    // Qt holds back a hidden widget's resize event until it is shown, so resizeEvent does not run
    // before the panel area below exists.
    resize(136, 100);
    m_infoContendView = new QWidget(this);
    m_infoContendView->setAttribute(Qt::WA_StyledBackground);
    m_infoContendView->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                                         .arg(SystemColorManager::systemColorManager().popViewBackgroundColor().name(
                                             QColor::HexArgb)));
}

// m_popWindow is destroyed after this body but before the QWidget base, so a view still parented
// to it would be deleted a second time.
TrackPopView::~TrackPopView()
{
    // Out of the pop-up panel first: the panel deletes its children.
    if (m_popWindow && parentWidget() == m_popWindow.get())
        setParent(nullptr);
}

TrackPopView* TrackPopView::popViewWithType(unsigned popType)
{
    auto* view = new TrackPopView;
    view->setPopType(popType);
    return view;
}

void TrackPopView::setPopType(unsigned popType)
{
    m_popType = popType;
    delete m_panel;
    m_panel = nullptr;
}

void TrackPopView::setPanel(QWidget* panel)
{
    // Setting the same panel again must not reach the delete below.
    if (m_panel == panel)
        return;
    delete m_panel;
    m_panel = panel;
    if (!panel || (m_popType != kPopSpeed && m_popType != kPopVolume))
        return;
    panel->setParent(m_infoContendView);
    // Before the first show the area may not have its final size; resizeEvent fits the panel
    // again.
    panel->setGeometry(m_infoContendView->rect());
    panel->show();
}

void TrackPopView::setSource(const std::shared_ptr<VESource>& source)
{
    m_source = source;
    if (!source)
        return;
    const auto* playback = dynamic_cast<const VEPlaybackSource*>(source.get());
    if (m_popType == kPopSpeed) {
        m_speed = playback ? playback->speed() : 1;
    } else if (m_popType == kPopVolume) {
        const double t = playheadOf(*source);
        double volume = playback && playback->audioRenderParameter() ? playback->audioRenderParameter()->volume() : 1;
        // For a clip from 2 s to 5 s, a playhead at 3.5 s reads the keyframed value at 1.5 s into
        // the clip; at exactly 2 s or 5 s the clip's own volume stands.
        if (source->startTime() < t && t < source->endTime()) {
            const auto values = KeyValuesModel::fetchKeyFramesWithSource(*source, t - source->startTime());
            if (values && values->audio())
                volume = values->audio()->volume;
        }
        m_oldVolume = volume;
        m_volume = volume;
    }
}

bool TrackPopView::clipHasVolumeKeyframes() const
{
    if (!m_source || !m_source->keyFramesParameter())
        return false;
    const auto& points = m_source->keyFramesParameter()->keyframePoints();
    // The point type is a set of bits, so a point that also keys other parts still counts.
    return std::any_of(points.begin(), points.end(), [](const auto& p) {
        return p && (p->keyFramesPointType() & VEKeyFramesParameter::kPartAudio);
    });
}

void TrackPopView::report(unsigned state, double value)
{
    if (m_updateHandle)
        m_updateHandle(this, m_source, m_popType, state, value);
}

void TrackPopView::speedChosen(double speed)
{
    m_speed = speed;
    // One choice is a whole gesture.
    report(1, speed);
    report(3, speed);
}

void TrackPopView::volumeReported(int innerState, double volume)
{
    m_volume = volume;
    // Taken from this clip at every beginning; an end without one (the
    // panel's reset) looks at the clip then.
    if (innerState == 0 || !m_dragBegan) {
        // Kept for the whole drag, so its reports cannot switch halfway between the two handlers.
        m_keyframedDrag = clipHasVolumeKeyframes();
        m_dragBegan = innerState != 2;
    } else if (innerState == 2) {
        m_dragBegan = false;
    }
    if (m_keyframedDrag) {
        // Begin and change reports of a keyframed clip stop here, so the owner hears nothing until
        // the drag ends.
        if (innerState != 2 || !m_source)
            return;
        const double c = playheadOf(*m_source) - m_source->startTime();
        const auto values = KeyValuesModel::fetchKeyFramesWithSource(*m_source, c);
        if (!values)
            return;
        if (values->audio())
            values->audio()->volume = volume;
        values->setTime(c);
        if (m_keyframeHandle)
            m_keyframeHandle(this, m_source, values);
        return;
    }
    const unsigned states[] = {1, 2, 3};
    // Inner 0, 1, 2 become 1, 2, 3; anything else, such as -1 or 3, becomes 0.
    report(innerState >= 0 && innerState <= 2 ? states[innerState] : 0, volume);
}

void TrackPopView::showInWindow(QWidget* window, const QPointF& point)
{
    showInWindow(window, QSizeF(136, 100), point);
}

void TrackPopView::showInWindow(QWidget* window, const QSizeF& size, const QPointF& point)
{
    if (!m_popWindow)
        m_popWindow = BasePopWindow::popWindow();
    if (m_popWindow->isVisible()) {
        m_popWindow->hidden();
    } else if (window) {
        const QRectF frame = ui::frame(window->window());
        // With the window's origin at (50, 40), the point (300, 200) and a size of 136 x 100, the
        // frame starts at x = 50 + 300 - 68 = 282 and y = 40 + 200 + 50 = 290.
        m_popWindow->showInWindow(window, QRectF(frame.x() + point.x() - size.width() * 0.5,
                                                 frame.y() + point.y() + size.height() * 0.5, size.width(),
                                                 size.height()));
    }
    QPointer<TrackPopView> self(this);
    m_popWindow->setDisapperHandle([self] {
        // The handler is looked up when the window closes, so one set after showing still runs.
        if (self && self->m_disapperHandle)
            self->m_disapperHandle();
    });
    m_popWindow->setContendView(this);
    if (m_popWindow->isVisible())
        m_popWindow->activateWindow();
}

void TrackPopView::remove()
{
    if (m_popWindow)
        m_popWindow->hidden();
}

void TrackPopView::resizeEvent(QResizeEvent*)
{
    // At 136 x 100 the area is 92 high, leaving the lowest 8 for the pointer; a height under 8
    // gives an empty area, not a negative one.
    m_infoContendView->setGeometry(0, 0, width(), std::max(0, height() - kArrowHeight));
    if (m_panel)
        m_panel->setGeometry(m_infoContendView->rect());
}

void TrackPopView::paintEvent(QPaintEvent*)
{
    // The pointer: a triangle below the panel area, its tip on the bottom edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = width() / 2.0;
    const double top = height() - kArrowHeight;
    QPainterPath arrow;
    // At 136 x 100 the triangle runs from (60, 92) to its tip (68, 100) and back up to (76, 92).
    arrow.moveTo(middle - kArrowWidth / 2.0, top);
    arrow.lineTo(middle, height());
    arrow.lineTo(middle + kArrowWidth / 2.0, top);
    arrow.closeSubpath();
    painter.fillPath(arrow, SystemColorManager::systemColorManager().popViewBackgroundColor());
}
