#pragma once
// A vertical slider: a dimmed track, a part filled from the bottom and a
// thumb. Reports press (1), drag (2) and release (3) with the value and the
// value the press set.

#include <QWidget>

#include <functional>

class VerticalProgressView : public QWidget {
    Q_OBJECT
public:
    explicit VerticalProgressView(QWidget* parent = nullptr);
    static std::unique_ptr<VerticalProgressView> progressView();

    void setCurrentValue(float value);
    float currentValue() const { return currentValue_; }
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    double beginValue() const { return beginValue_; }
    void setProgressHandle(std::function<void(int state, double value, double beginValue)> handle)
    {
        progressHandle_ = std::move(handle);
    }

    QWidget* bottomView() const { return bottomView_; }
    QWidget* topView() const { return topView_; }
    QWidget* barView() const { return barView_; }

    // The value under a point (Qt coordinates), over the length the parts are laid out on.
    float valueAt(const QPointF& position) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    void report(int state);

    float currentValue_ = 1;
    bool enabled_ = true;
    double beginValue_ = 0;
    std::function<void(int, double, double)> progressHandle_;
    QWidget* bottomView_;
    QWidget* topView_;
    QWidget* barView_;
};
