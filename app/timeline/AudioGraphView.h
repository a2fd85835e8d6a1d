#pragma once
// The waveform of an audio clip: the file it shows, the stretch of it
// (start and length, scaled by the clip's speed) and the colour. Until the
// waveform cache has read a file's peaks, and for a file without sound, the
// graph draws the clip's centre line; then a column of the file's loudness
// for every point across. `AudioGraph` is the waveform a clip view paints in
// its body (not a widget: a timeline shows hundreds); `AudioGraphView` is a
// widget that shows one.

#include "platform/ui/BottomLeftView.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace timeline {
struct WaveformPeaks;
}

class AudioGraph {
public:
    AudioGraph() = default;
    AudioGraph(const AudioGraph&) = delete;
    AudioGraph& operator=(const AudioGraph&) = delete;
    virtual ~AudioGraph() = default;

    QColor renderColor() const { return m_renderColor; }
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

    // Where its owner paints it (bottom left, in the owner) and whether it shows.
    QRectF place() const { return m_place; }
    void setPlace(const QRectF& place);
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    // The graph at `rect` of the painter, its columns inside `exposed`.
    void paint(QPainter& painter, const QRect& rect, const QRect& exposed) const;

protected:
    // Called when what the graph shows changes.
    virtual void changed() = 0;

private:
    QColor m_renderColor = Qt::black;
    double m_speed = 1;
    QString m_audioFilePath;
    float m_begin = 0;
    float m_length = 0;
    std::shared_ptr<const timeline::WaveformPeaks> m_peaks;
    QRectF m_place;
    bool m_shown = true;
    // Held weakly by the cache's answer, which may come after the graph has gone.
    std::shared_ptr<AudioGraph*> m_self = std::make_shared<AudioGraph*>(this);
};

class AudioGraphView : public ui::BottomLeftView, public AudioGraph {
public:
    explicit AudioGraphView(QWidget* parent = nullptr);

protected:
    void changed() override { update(); }
    void paintEvent(QPaintEvent* event) override;
};
