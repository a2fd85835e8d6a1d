#pragma once
// A vertical two-channel level meter on a fixed decibel scale: "L" and "R"
// columns of eight segments beside the labels -50 to 0. A value is a level
// in decibels; a segment is lit when the value reaches its label.

#include <QWidget>

#include <cmath>

class VerticleAudioTableView : public QWidget {
public:
    static constexpr int kSegments = 8;
    explicit VerticleAudioTableView(QWidget* parent = nullptr);

    void updateMeterWithLeftValue(double leftValue, double rightValue);
    double leftValue() const { return m_leftValue; }
    double rightValue() const { return m_rightValue; }
    // How many segments from the bottom a value lights (0 for none, for -inf and for NaN).
    static int litSegments(double value);
    // The k-th segment's rectangle of a column (bottom-left points), k from 0 at the bottom.
    static QRectF segmentFrame(int column, int k);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_leftValue = -INFINITY;
    double m_rightValue = -INFINITY;
};
