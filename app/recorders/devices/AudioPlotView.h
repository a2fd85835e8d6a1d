#pragma once
// The recorders' rolling sound plot: the peaks of the last buffers handed in
// (128 by default), newest at the right, drawn mirrored about the middle and
// filled, in one colour, scaled by a gain.

#include <QColor>
#include <QWidget>

#include <deque>

class AudioPlotView : public QWidget {
public:
    explicit AudioPlotView(QWidget* parent = nullptr);

    void setColor(const QColor& color) { m_color = color; }
    void setGain(float gain) { m_gain = gain; }
    float gain() const { return m_gain; }
    void setRollingHistoryLength(int buffers);
    int rollingHistoryLength() const { return m_history; }
    // One buffer of 32-bit float samples; what is not finite counts as silence.
    void updateBuffer(const float* samples, int count);
    void clear();
    const std::deque<float>& peaks() const { return m_peaks; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
    float m_gain = 1.0f;
    int m_history = 128;
    std::deque<float> m_peaks;
};
