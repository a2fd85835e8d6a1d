#pragma once
// The slider of an edit tool strip: a grey track inset by the point's
// diameter at each end, a white fill up to the value and a round white point
// on it. A drag that starts on the point reports 1, then 2 for each move, then
// 3; a click elsewhere jumps to the release position and reports 2 only. The
// value is the slider's own; the model only gives the starting one.

#include "Core/Player/VEEditToolItemView.h"

#include <QPointF>

#include <functional>

class VEEditToolSliderItem;
namespace ui {
class BottomLeftView;
}

class VEEditToolItemSlider : public VEEditToolItemView {
    Q_OBJECT
public:
    using SliderDidChange = std::function<void(VEEditToolItemSlider*, int32_t state, double value)>;

    explicit VEEditToolItemSlider(const std::shared_ptr<VEEditToolSliderItem>& item, QWidget* parent = nullptr);

    double value() const { return m_value; }
    // Kept within 0 and 1.
    void setValue(double value);
    bool isDrag() const { return m_isDrag; }
    QPointF startPoint() const { return m_startPoint; }
    void setSliderDidChange(SliderDidChange handler) { m_sliderDidChange = std::move(handler); }

    ui::BottomLeftView* backgroundView() const { return m_backgroundView; }
    ui::BottomLeftView* progressView() const { return m_progressView; }
    ui::BottomLeftView* pointView() const { return m_pointView; }

    void updateViewsFrame();
    // The value of a position along the track (bottom-left view coordinates).
    double valueAtPosition(const QPointF& position) const;

protected:
    void layoutControl() override { updateViewsFrame(); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double pointDiameter() const;
    double trackHeight() const;
    QPointF positionOf(QMouseEvent* event) const;
    void report(int32_t state);

    ui::BottomLeftView* m_backgroundView;
    ui::BottomLeftView* m_progressView;
    ui::BottomLeftView* m_pointView;
    double m_value = 1.0;
    bool m_isDrag = false;
    QPointF m_startPoint;
    SliderDidChange m_sliderDidChange;
};
