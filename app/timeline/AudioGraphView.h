#pragma once
// The waveform of an audio clip: the file it shows, the stretch of it
// (start and length, scaled by the clip's speed) and the colour. Until the
// waveform cache has read a file's peaks, and for a file without sound, the
// graph draws the clip's centre line; then a column of the file's loudness
// for every point across.

#include "platform/ui/BottomLeftView.h"

#include <QString>

#include <memory>

namespace timeline {
struct WaveformPeaks;
}

class AudioGraphView : public ui::BottomLeftView {
public:
    explicit AudioGraphView(QWidget* parent = nullptr);

    void setRenderColor(const QColor& color);
    double speed() const { return m_speed; }
    void setSpeed(double speed) { m_speed = speed; }
    const QString& audioFilePath() const { return m_audioFilePath; }
    // Loads the file's peaks through the waveform cache.
    void setAudioFilePath(const QString& path);
    bool hasPeaks() const { return m_peaks != nullptr; }
    // Shows the file from the trim point `start` for `length` seconds of the
    // timeline at the graph's speed, capped at the file's `originalDuration`
    // (when known); a length of 0 changes nothing.
    void updateTiemBegin(float start, float length, float originalDuration, const QString& identifier);
    float shownBegin() const { return m_begin; }
    float shownLength() const { return m_length; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_renderColor = Qt::black;
    double m_speed = 1;
    QString m_audioFilePath;
    float m_begin = 0;
    float m_length = 0;
    std::shared_ptr<const timeline::WaveformPeaks> m_peaks;
};
