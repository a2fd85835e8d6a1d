#pragma once
// A slider drawn from three parts: the filled part of the track, the rest of
// it and a round knob. The track runs 10 points in from each end of the view,
// along the width, or along the height when the view is taller than wide.
// Presses, drags and releases report (state, value) with state 1, 2 and 3; the
// press reports the value it started from and then moves the knob silently.

#include <QWidget>

#include <cstdint>
#include <functional>

namespace ui {
class BottomLeftView;
}

class VEProgressView : public QWidget {
    Q_OBJECT
public:
    using ValueHander = std::function<void(int32_t state, float value)>;

    explicit VEProgressView(QWidget* parent = nullptr);

    ui::BottomLeftView* leftView() const { return m_leftView; }
    ui::BottomLeftView* rightView() const { return m_rightView; }
    ui::BottomLeftView* barView() const { return m_barView; }

    bool isVertical() const { return m_isVertical; }
    void setIsVertical(bool vertical);
    bool enabled() const { return m_enabled; }
    // Half opacity while off; the mouse is then ignored.
    void setEnabled(bool enabled);
    float currentValue() const { return m_currentValue; }
    // Kept within 0 and 1; moves the knob.
    void setCurrentValue(float value);
    int32_t state() const { return m_state; }
    void setValueHander(ValueHander hander) { m_valueHander = std::move(hander); }

    // The track's length: the view's extent along its axis less 20 points.
    float trackLength() const;
    // The value at a position (bottom-left view coordinates); 0 on a track of no length.
    float valueAtPosition(const QPointF& position) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    float valueOf(QMouseEvent* event) const;
    void layoutParts();

    ui::BottomLeftView* m_leftView;
    ui::BottomLeftView* m_rightView;
    ui::BottomLeftView* m_barView;
    bool m_isVertical = false;
    bool m_enabled = true;
    float m_currentValue = 1;
    int32_t m_state = 0;
    ValueHander m_valueHander;
};
