#pragma once
// A time ruler for a media item of known length. It sizes itself to the
// whole duration at its zoom (points per hour run linearly from 160 at zoom
// 0 to 20 points a frame at zoom 1), picks the coarsest tick spacing whose
// small ticks stay 5 to 20 points apart, labels each big tick with a time
// code, reports a click as a time and hovering as a preview time, and turns
// a drag into a zoom that keeps the instant under the press under the
// pointer. Step codes, big-step lengths and label text are the editor ruler's.

#include "platform/ui/BottomLeftView.h"

#include <functional>
#include <vector>

class QMouseEvent;

class TimeLineView : public ui::BottomLeftView {
public:
    explicit TimeLineView(QWidget* parent = nullptr);

    float zoom() const { return m_zoom; }
    void setZoom(float zoom);
    bool zoomEnabled() const { return m_zoomEnabled; }
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }
    bool previewEnabled() const { return m_previewEnabled; }
    void setPreviewEnabled(bool enabled);
    double duration() const { return m_duration; }
    void setDuration(double duration);
    double fps() const { return m_fps; }
    void setFps(double fps);
    int timeStepType() const { return m_timeStepType; }

    // Points per hour at the current zoom.
    double pointsPerHour() const;
    bool isValidTimeStepType(int type) const;
    int numbersOfSmallStepsForTSType(int type) const;
    double durationOfSmallStepForTSType(int type) const;
    double durationOfBigStep() const;
    double durationOfSmallStep() const { return durationOfSmallStepForTSType(m_timeStepType); }
    int numbersOfSmallStep() const { return numbersOfSmallStepsForTSType(m_timeStepType); }
    // The last zoom (from 0.00001 upwards) whose small division of the type is 5 to 20 points, 0 for none.
    double validZoomWithTimesteptype(int type) const;
    // The last valid type whose small division is 5 to 20 points at the zoom, 72 for none.
    int validStepWithZoom(double zoom) const;
    void updateTimeScale();
    void updateFrame();
    // The label texts of the big ticks of the visible part, left to right.
    std::vector<QString> visibleLabels() const;

    std::function<bool(float zoom)> shouldZoomHander;
    std::function<void(float zoom)> didZoomHander;
    std::function<void(int64_t state, float zoom)> zoomHander;
    std::function<void(int64_t state, double time)> previewHander;
    std::function<void(double time)> selectHander;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double pointsPerHourAt(double zoom) const;
    QRectF visibleRect() const;
    void dragStep(const QPointF& point);
    // The time under a point: the timeline's shared scale, as the editor's rulers use it.
    double timeAt(const QPointF& point) const;

    float m_zoom = 0;
    bool m_zoomEnabled = false;
    bool m_previewEnabled = false;
    double m_duration = 36000;
    double m_fps = 30;
    int m_timeStepType = 72;
    bool m_isPreviewing = false;
    bool m_isDraging = false;
    bool m_isZooming = false;
    QPointF m_startPoint;
    double m_zoomDuration = 0;
    double m_startDragTimeInterval = 0;
};
