#pragma once
// The horizontal scroll indicator under the timeline: a bar as wide as the
// visible fraction, placed at the scrolled fraction. Dragging the bar reports
// press (1), drag (2) and release (3) with the position in 0..1; the owner
// sets the progress again once it has scrolled.

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>

class PercentageSliderView : public QWidget {
    Q_OBJECT
public:
    explicit PercentageSliderView(QWidget* parent = nullptr);

    void setProgress(double progress);
    double progress() const { return progress_; }
    void setPercentOfPage(double percent);
    double percentOfPage() const { return percentOfPage_; }
    double endProgress() const { return endProgress_; }
    void setHandle(std::function<void(int state, double position)> handle) { handle_ = std::move(handle); }

    QWidget* sliderBackgroundView() const { return sliderBackgroundView_; }
    QWidget* sliderView() const { return sliderView_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBar();
    double positionOf(double barX) const;
    void report(int state, double position);

    double progress_ = 0;
    double percentOfPage_ = 0.5;
    double endProgress_ = 0;
    std::function<void(int, double)> handle_;
    QWidget* sliderBackgroundView_;
    QWidget* sliderView_;
    QPointF startPoint_;
    QRectF startRect_;
};
