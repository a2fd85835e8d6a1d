#pragma once
// The clock a recorder window runs while it records: the time since the
// start, read from a steady clock (so setting the system clock does not move
// it), reported on the main thread twenty times a second, once at once.
// The clock keeps no pause; owners show the length their recorder reports.
// A clock read that goes back before the start reads as 0, never as a huge
// unsigned number. Handlers are looked up when the main thread runs a tick,
// so one cleared in between is not called; a tick already posted when the
// clock stops still arrives, and owners drop it (they stop the clock and
// forget it in one step, and check that a tick's clock is still theirs).

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

class RecordTimer : public QObject {
public:
    using Hander = std::function<void(uint64_t seconds)>;
    using FloatHander = std::function<void(double seconds)>;
    // Seconds on some clock that only moves forward in normal use.
    using Clock = std::function<double()>;

    static constexpr int kIntervalMs = 50;

    static std::unique_ptr<RecordTimer> timer();
    explicit RecordTimer(Clock clock = {});
    ~RecordTimer() override;

    // Starts the clock on the main thread: one tick at once, then one every 0.05 s.
    void startTimerWithBlock(Hander block);
    // No timer tick after this; a clock that never ran is left as it is.
    void stop();
    // One tick: the elapsed time, handed to the main queue.
    void callback();
    bool isRunning() const;

    const Hander& hander() const { return m_hander; }
    void setHander(Hander hander) { m_hander = std::move(hander); }
    const FloatHander& recordFloatTimerHander() const { return m_floatHander; }
    void setRecordFloatTimerHander(FloatHander hander) { m_floatHander = std::move(hander); }
    double startTimeInterval() const { return m_startTimeInterval; }
    QTimer* qtimer() const { return m_timer; }

    // Whole seconds of an elapsed time: the fraction dropped, 0 for anything
    // below 1 second and for what is negative or not a number.
    static uint64_t wholeSeconds(double elapsed);
    // How the recorder windows show a length: "%02lu:%02lu:%02lu" of whole seconds (0 for less).
    static QString clockText(qint64 seconds);

private:
    double now() const;

    Clock m_clock;
    Hander m_hander;
    FloatHander m_floatHander;
    QTimer* m_timer = nullptr;
    double m_startTimeInterval = 0;
};
