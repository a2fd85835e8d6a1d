/*
 * Starting notes the clock's reading, and each tick measures anew from it, so late or dropped
 * timer events add no drift. callback() takes the reading at once but posts the handlers, so they
 * run after it has returned and never inside startTimerWithBlock().
 */
#include "recorders/devices/RecordTimer.h"

#include "platform/foundation/DispatchQueue.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>

std::unique_ptr<RecordTimer> RecordTimer::timer()
{
    return std::make_unique<RecordTimer>();
}

RecordTimer::RecordTimer(Clock clock) : m_clock(std::move(clock)) {}

RecordTimer::~RecordTimer()
{
    stop();
}

double RecordTimer::now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint64_t RecordTimer::wholeSeconds(double elapsed)
{
    // A negative or undefined time converted to unsigned would read as
    // centuries of recording; it is no time at all.
    if (!(elapsed > 0))
        return 0;
    // The literal rounds to 2^64 as a double, the first value uint64_t cannot hold; converting it
    // would be undefined.
    if (elapsed >= 18446744073709551615.0)
        return UINT64_MAX;
    return uint64_t(std::floor(elapsed));
}

QString RecordTimer::clockText(qint64 seconds)
{
    // 3725 gives 1, 2 and 5, shown as "01:02:05". Two digits are a minimum, so 360000 reads
    // "100:00:00".
    const qint64 s = std::max<qint64>(0, seconds);
    const qint64 hours = s / 3600;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg((s - hours * 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

void RecordTimer::startTimerWithBlock(Hander block)
{
    // Set before the first tick, which measures from it. Calling this again restarts the count,
    // replaces the handler and reuses the timer, so no second connection doubles the ticks.
    m_startTimeInterval = now();
    m_hander = std::move(block);
    callback();
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(kIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &RecordTimer::callback);
    }
    m_timer->start();
}

void RecordTimer::stop()
{
    if (m_timer)
        m_timer->stop();
}

bool RecordTimer::isRunning() const
{
    return m_timer && m_timer->isActive();
}

void RecordTimer::callback()
{
    const double elapsed = now() - m_startTimeInterval;
    const uint64_t whole = wholeSeconds(elapsed);
    double fraction = now() - m_startTimeInterval;
    // Negated so that NaN, which fails every comparison, also becomes 0.
    if (!(fraction > 0))
        fraction = 0;
    QPointer<RecordTimer> self(this);
    foundation::postTo(this, [self, whole, fraction] {
        if (!self)
            return;
        if (self->m_hander)
            self->m_hander(whole);
        // Checked again, as the handler just called may have destroyed the timer.
        if (self && self->m_floatHander)
            self->m_floatHander(fraction);
    });
}
