#pragma once
// A self-drawn horizontal slider: a track, a row of step dots with optional
// titles and a round thumb. Stepped (the usual mode) it snaps to a dot and
// reports the dot's index; continuous it maps the thumb's place to a value.
// Geometry is worked out y up, as the rest of the kit.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ZStepSlider : public QWidget {
    Q_OBJECT
public:
    explicit ZStepSlider(QWidget* parent = nullptr);

    // The delegate's two calls, shorter first; either may be left empty.
    std::function<void(float value, qint64 index)> currentSlectedValue;
    std::function<void(ZStepSlider*, float value, qint64 index)> stepsliderCurrentSlectedValue;

    void setType(quint64 type) { type_ = type; }
    quint64 type() const { return type_; }
    void setSliderEnabled(bool enabled);
    bool sliderEnabled() const { return sliderEnabled_; }
    void setValue(double value) { value_ = value; }
    double value() const;
    void setMinimumValue(double v) { minimumValue_ = v; }
    double minimumValue() const { return minimumValue_; }
    void setMaximumValue(double v) { maximumValue_ = v; }
    double maximumValue() const { return maximumValue_; }
    void setIndex(qint64 index) { index_ = index; }
    qint64 index() const;
    void setNumberOfStep(qint64 steps) { numberOfStep_ = steps < 3 ? 2 : steps; }
    qint64 numberOfStep() const { return numberOfStep_; }
    void setMargin(double margin) { margin_ = margin; }
    double margin() const { return margin_; }
    void setLineWidth(double width) { lineWidth_ = width; }
    void setLineColor(const QColor& color) { lineColor_ = color; }
    void setStepWidth(double width) { stepWidth_ = width; }
    void setStepColor(const QColor& color) { stepColor_ = color; }
    void setStepTouchRate(double rate) { stepTouchRate_ = rate; }
    void setThumbSize(const QSizeF& size) { thumbSize_ = size; }
    void setThumbColor(const QColor& color) { thumbColor_ = color; }
    void setMinTrackColor(const std::optional<QColor>& color) { minTrackColor_ = color; }
    void setMaxTrackColor(const std::optional<QColor>& color) { maxTrackColor_ = color; }
    void setSliderOffset(double offset) { sliderOffset_ = offset; }
    void setTitleOffset(double offset) { titleOffset_ = offset; }
    void setTitleArray(const QStringList& titles) { titleArray_ = titles; }
    void setTitleFont(const QFont& font) { titleFont_ = font; }
    void setTitleColor(const QColor& color) { titleColor_ = color; }

    // The thumb centre's x for the current value (continuous mode).
    double ChangeX() const;
    void valueChangeForX(double x);
    void valueRefresh();
    void resetDotWithIndex(qint64 index);
    void resetDotWithIndexOnlyUI(qint64 index);

    // Laid out as the last drawing left it: dot squares in step order, y up.
    const std::vector<QRectF>& stepRectArray() const { return stepRectArray_; }
    QPointF thumbCenter() const;
    // Lays the slider out for its current size, as a drawing does.
    void layoutSteps();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF yUp(const QPointF& qtPoint) const { return QPointF(qtPoint.x(), height() - qtPoint.y()); }
    QRectF hitArea(const QRectF& dot) const;
    void placeThumbCenter(const QPointF& centre);

    quint64 type_ = 1;
    bool sliderEnabled_ = true;
    double value_ = 0;
    double minimumValue_ = 0;
    double maximumValue_ = 1;
    qint64 index_ = 0;
    qint64 numberOfStep_ = 5;
    double margin_ = 20;
    double lineWidth_ = 8;
    QColor lineColor_ = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1);
    double stepWidth_ = 0;
    QColor stepColor_ = Qt::cyan;
    double stepTouchRate_ = 2;
    QSizeF thumbSize_ = QSizeF(25, 25);
    QColor thumbColor_ = Qt::white;
    QColor thumbBordColor_ = QColor::fromRgbF(0.99f, 0.99f, 0.99f, 1);
    std::optional<QColor> minTrackColor_ = QColor(Qt::cyan);
    std::optional<QColor> maxTrackColor_ = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1);
    double sliderOffset_ = 0;
    double titleOffset_ = 20;
    QStringList titleArray_;
    std::optional<QFont> titleFont_;
    std::optional<QColor> titleColor_;

    double startPoint_ = 0;
    double endPoint_ = 0;
    double y_ = 0;
    std::vector<QRectF> stepRectArray_;
    QPointF thumbPoint_;
    QPointF touchPoint_;
    bool istap_ = false;
    bool isrun_ = false;
};
