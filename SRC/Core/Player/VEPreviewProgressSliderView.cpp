/*
 * A horizontal slider with a draggable point and optional in and out markers, drawn by five child
 * views. Values are fractions of the track, and updateValue turns them into child frames; the
 * value setters and drags go through it. A left press picks what is dragged and keeps it in
 * m_type: 1 the point, 2 the in marker, 3 the out marker, 0 nothing. Handlers receive a state of 1
 * on press, 2 on move and 3 on release. Geometry is bottom-left, so mouse positions are flipped
 * before they are compared with frames.
 */
#include "Core/Player/VEPreviewProgressSliderView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/BottomLeftView.h"
#include "platform/ui/ViewOpacity.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// The track runs this far in from each end so the point and the markers fit.
constexpr double kTrackInset = 8;
constexpr double kTrackHeight = 4;
constexpr double kPointSide = 12;
constexpr double kMarkerWidth = 8;
constexpr double kMarkerHeight = 12;

// Needed ahead of std::clamp, which lets a NaN through. Infinity also becomes 0, not the nearest
// end.
float finiteOrZero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

VEPreviewProgressSliderView::VEPreviewProgressSliderView(QWidget* parent) : QWidget(parent)
{
    m_backgroundView = new ui::BottomLeftView(this);
    m_tintView = new ui::BottomLeftView(this);
    m_sliderPointView = new ui::BottomLeftView(this);
    m_inView = new ui::BottomLeftView(this);
    m_outView = new ui::BottomLeftView(this);
    // The children let the mouse through, so presses reach the slider, which does its own hit
    // test.
    for (ui::BottomLeftView* view : {m_backgroundView, m_tintView, m_sliderPointView, m_inView, m_outView})
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The markers: small flags standing on the track, white unless a picture is set.
    for (ui::BottomLeftView* marker : {m_inView, m_outView}) {
        marker->setBackgroundColor(Qt::white);
        marker->setCornerRadius(2);
        marker->setFrame(QRectF(0, 0, kMarkerWidth, kMarkerHeight));
        marker->hide();
    }
    m_sliderPointView->setFrame(QRectF(0, 0, kPointSide, kPointSide));
    m_backgroundView->setCornerRadius(kTrackHeight / 2);
    m_tintView->setCornerRadius(kTrackHeight / 2);
    m_sliderPointView->setCornerRadius(kPointSide / 2);
    m_tintView->hide();
    m_sliderPointView->hide();
    layoutTrack();
}

void VEPreviewProgressSliderView::layoutTrack()
{
    // A 216 by 30 slider gets a track 200 by 4 at (8, 13). Below a width of 16 the track is 0
    // wide.
    m_backgroundView->setFrame(QRectF(kTrackInset, (height() - kTrackHeight) / 2,
                                      std::max(0.0, width() - 2 * kTrackInset), kTrackHeight));
}

void VEPreviewProgressSliderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The track goes first, because updateValue reads its frame to place the rest.
    layoutTrack();
    updateValue();
}

void VEPreviewProgressSliderView::setCurrentValue(float value)
{
    m_currentValue = std::clamp(finiteOrZero(value), 0.0f, 1.0f);
    updateValue();
}

void VEPreviewProgressSliderView::setInValue(float value)
{
    m_inValue = finiteOrZero(value);
    updateValue();
}

void VEPreviewProgressSliderView::setOutValue(float value)
{
    m_outValue = finiteOrZero(value);
    updateValue();
}

void VEPreviewProgressSliderView::setIsShowIn(bool show)
{
    m_isShowIn = show;
    m_inView->setVisible(show);
    // The value goes back to 0 on showing and on hiding, so call setInValue after this.
    m_inValue = 0;
    if (show)
        m_isShowInOut = true;
    updateValue();
}

void VEPreviewProgressSliderView::setIsShowOut(bool show)
{
    m_isShowOut = show;
    m_outView->setVisible(show);
    // Reset to the track's end in both cases, so setOutValue belongs after this call.
    m_outValue = 1.0f;
    if (show)
        m_isShowInOut = true;
    updateValue();
}

void VEPreviewProgressSliderView::setEnabled(bool enabled)
{
    // The mouse handlers test this flag themselves; the opacity just shows it.
    m_enabled = enabled;
    ui::setViewOpacity(this, enabled ? 1.0 : 0.5);
}

void VEPreviewProgressSliderView::setBackgroundColor(const QColor& color)
{
    m_backgroundView->setBackgroundColor(color);
}

void VEPreviewProgressSliderView::setTintColor(const QColor& color)
{
    m_tintView->setBackgroundColor(color);
}

void VEPreviewProgressSliderView::setPointColor(const QColor& color)
{
    m_sliderPointView->setBackgroundColor(color);
}

void VEPreviewProgressSliderView::updateValue()
{
    const QRectF track = m_backgroundView->frame();
    const double w = track.width(), x = track.x(), y = track.y(), h = track.height();
    m_tintView->show();
    m_sliderPointView->show();
    if (m_isShowInOut) {
        m_inView->setVisible(m_isShowIn);
        m_outView->setVisible(m_isShowOut);
        const QSizeF inSize = m_inView->frame().size(), outSize = m_outView->frame().size();
        const double inX = std::min(m_inValue * w + x - inSize.width() / 2, m_outView->frame().x());
        // With y counted upwards, y + h is the track's upper edge, so the markers stand on it.
        m_inView->setFrame(QRectF(inX, y + h, inSize.width(), inSize.height()));
        // On a track 200 wide from x 8, 0.75 puts the centre of an 8 wide marker at 158 and its
        // left edge at 154, or at the in marker's edge if that lies further right.
        const double outX = std::max(m_outValue * w + x - outSize.width() / 2, inX);
        m_outView->setFrame(QRectF(outX, y + h, outSize.width(), outSize.height()));
        m_tintView->setFrame(QRectF(inX, y, std::max(0.0, outX - inX), h));
    } else {
        m_tintView->setFrame(QRectF(x, y, m_currentValue * w, h));
    }
    // While a marker is dragged the point keeps its place; it moves when idle or when dragged
    // itself.
    if (m_type == 0 || m_type == 1) {
        const double side = m_sliderPointView->frame().width();
        // Centred on the value and on the track's middle: 0.25 on a track 200 wide from x 8 gives
        // a centre of 58, so a point 12 wide starts at 52.
        m_sliderPointView->setFrame(QRectF(m_currentValue * w + x - side / 2, y + h / 2 - side / 2, side, side));
    }
}

// The inverse of the point's placing: x 58 on a track 200 wide from x 8 gives 50 / 200 = 0.25.
// Positions left of the track give 0, those right of it 1.
float VEPreviewProgressSliderView::valueAtPosition(const QPointF& position) const
{
    const QRectF track = m_backgroundView->frame();
    const float w = float(track.width());
    // A track of no width has no positions to tell apart.
    if (!(w > 0))
        return 0;
    return std::max(0.0f, std::min(float(position.x() - track.x()), w)) / w;
}

void VEPreviewProgressSliderView::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    const QPointF position = ui::bottomLeftPoint(event->position(), height());
    // The in marker is tested first, so it wins where both markers overlap.
    if (m_inView->frame().contains(position)) {
        if (m_isShowIn)
            m_type = 2;
    } else if (m_outView->frame().contains(position)) {
        if (m_isShowOut)
            m_type = 3;
    } else {
        m_type = 1;
    }
    if (m_type == 2 || m_type == 3) {
        if (m_inOutHandle)
            m_inOutHandle(m_type, 1, m_inValue, m_outValue);
    } else if (m_type == 1) {
        // The press reports the value under the mouse but does not move the point; the first move
        // or the release does that.
        if (m_sliderHandle)
            m_sliderHandle(1, 1, valueAtPosition(position));
    }
}

void VEPreviewProgressSliderView::dragTo(const QPointF& position, int64_t state)
{
    const float v = valueAtPosition(position);
    switch (m_type) {
    case 2:
        // The markers cannot be dragged past each other: with the out value at 0.6, a drag to 0.8
        // leaves the in value at 0.6.
        m_inValue = std::min(v, m_outValue);
        updateValue();
        if (m_inOutHandle)
            m_inOutHandle(2, state, m_inValue, m_outValue);
        break;
    case 3:
        m_outValue = std::max(v, m_inValue);
        updateValue();
        if (m_inOutHandle)
            m_inOutHandle(3, state, m_inValue, m_outValue);
        break;
    case 1:
        m_currentValue = v;
        // The views are updated before the handler runs, so it finds the slider already showing
        // the new value.
        updateValue();
        if (m_sliderHandle)
            m_sliderHandle(1, state, v);
        break;
    // No press has picked anything, so a move or release changes and reports nothing.
    default:
        break;
    }
}

void VEPreviewProgressSliderView::mouseMoveEvent(QMouseEvent* event)
{
    // Move events carry no button of their own, so the held buttons are tested instead.
    if (!m_enabled || !(event->buttons() & Qt::LeftButton))
        return;
    dragTo(ui::bottomLeftPoint(event->position(), height()), 2);
}

void VEPreviewProgressSliderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    dragTo(ui::bottomLeftPoint(event->position(), height()), 3);
    // Cleared after dragTo, which still needs the type for the final report; from here updateValue
    // places the point again.
    m_type = 0;
}
