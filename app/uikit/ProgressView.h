#pragma once
// The general slider, horizontal or vertical (taller than wide), with a
// filled part, an unfilled part and a round thumb. The value lies in 0..1;
// a press reports state 0 with the value before it, a drag 1 and a release 2
// with the value under the pointer. The parts cover the length less 5 at
// each end, and the thumb travels over the length less 20.

#include <QWidget>

#include <functional>

class ProgressView : public QWidget {
    Q_OBJECT
public:
    explicit ProgressView(QWidget* parent = nullptr);

    void setCurrentValue(float value);
    float currentValue() const { return currentValue_; }
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void setIsVertical(bool vertical);
    bool isVertical() const { return isVertical_; }
    int state() const { return state_; }
    void setValueHander(std::function<void(int state, float value)> hander) { valueHander_ = std::move(hander); }

    QWidget* leftView() const { return leftView_; }
    QWidget* rightView() const { return rightView_; }
    QWidget* barView() const { return barView_; }

    // The value under a point of the view (Qt coordinates).
    float valueAt(const QPointF& position) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    double travel() const;
    void report(int state, float value);

    float currentValue_ = 1;
    bool isVertical_ = false;
    bool enabled_ = true;
    int state_ = 0;
    std::function<void(int, float)> valueHander_;
    QWidget* leftView_;
    QWidget* rightView_;
    QWidget* barView_;
};
