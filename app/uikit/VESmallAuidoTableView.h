#pragma once
// The small two-bar level meter beside the edit tool bar's buttons. It shows
// the level reports the engine's audio output posts while it plays
// ("DBDataNotification", "channel" "left" or "right", "dbvalue" in
// decibels); a bar keeps the height of the last report until the next one or
// a reset. The channels are crossed: a "right" report sets the left bar.
//
// Reports arrive on the output's render thread; the meter only reads the two
// keys there and posts the change to the main thread through its own event
// queue. Its one observation lives from construction to destruction: a
// reset mutes the reports for a second instead of removing and adding the
// observer while the render thread may be posting.
#include <QWidget>

#include <atomic>
#include <cstdint>

class VESmallAuidoTableView : public QWidget {
    Q_OBJECT
public:
    explicit VESmallAuidoTableView(QWidget* parent = nullptr);
    ~VESmallAuidoTableView() override;

    QWidget* leftDBView() const { return m_leftDBView; }
    QWidget* rightDBView() const { return m_rightDBView; }

    // The fill, 0 to 1, for a level in decibels: seven bands of an eighth
    // each, twice as wide below -20 dB; nothing below -50 dB or for a level
    // that is not a number; full at and above 0 dB (a sample past full scale
    // shows a full bar).
    static double percentWithDB(float db);
    // Empties both bars; reports of the next second are not shown.
    void resetDBValue();
    // Applies one report as the observer does (any thread).
    void dbReceiver(const QString& channel, float db);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setLevel(QWidget* bar, float db);
    void setBarHeight(QWidget* bar, double height);
    void layoutBars();

    QWidget* m_leftDBView;
    QWidget* m_rightDBView;
    quint64 m_observer = 0;
    // Monotonic milliseconds until which reports are dropped.
    std::atomic<int64_t> m_mutedUntil{0};
};
