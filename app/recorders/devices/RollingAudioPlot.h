#pragma once
// The camera recorder's rolling level display: the loudness of the latest
// blocks of sound as a filled band mirrored about the middle, newest at the
// right, scrolling left by one step per block. Each block adds the root mean
// square of its samples times the gain, clamped to 1.

#include <QWidget>

#include <deque>

class RollingAudioPlot : public QWidget {
public:
    explicit RollingAudioPlot(QWidget* parent = nullptr);

    void setGain(float gain) { m_gain = gain; }
    float gain() const { return m_gain; }
    // Blocks shown at once; older ones scroll out.
    void setRollingHistoryLength(int length);
    int rollingHistoryLength() const { return m_length; }
    void setColor(const QColor& color);

    // One block of mono float samples.
    void updateBuffer(const float* samples, int count);
    void clear();
    const std::deque<float>& history() const { return m_history; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::deque<float> m_history;
    int m_length = 128;
    float m_gain = 1;
    QColor m_color = Qt::white;
};
