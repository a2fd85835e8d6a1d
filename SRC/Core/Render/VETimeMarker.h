#pragma once
// Process-wide named time marks: the seconds since a mark was last set. A
// key never marked counts as a very long interval (the largest float). The
// clock can be replaced, so a test drives the gates that read the marks.

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

class VETimeMarker {
public:
    static VETimeMarker& shared();

    void mark(const QString& key);
    double intervalSinceMark(const QString& key);
    void clearMark(const QString& key);

    // Seconds on a monotonic clock; none restores the steady clock.
    void setClock(std::function<double()> clock);
    double now();

private:
    std::mutex m_mutex;
    QHash<QString, double> m_marks;
    std::function<double()> m_clock;
};
