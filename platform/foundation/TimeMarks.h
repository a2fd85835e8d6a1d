#pragma once
// Named time marks that throttle frequent requests: a caller asks how long ago
// a key was marked, drops its request when that was too recent, and otherwise
// marks the key again and does its work. Marks are read on a monotonic clock,
// so a change of the wall clock neither holds back nor releases a request.

#include <QHash>
#include <QString>

#include <chrono>
#include <mutex>

namespace foundation {

class TimeMarks {
public:
    // What a key never marked answers: the largest single-precision value,
    // so the first request always passes.
    static constexpr double kNeverMarked = 3.4028234663852886e38;

    // The process-wide table, made on first use.
    static TimeMarks& shared();

    void markWithKey(const QString& key);
    double timeIntervalSinceLastMark(const QString& key) const;

private:
    mutable std::mutex mutex_;
    QHash<QString, std::chrono::steady_clock::time_point> marks_;
};

} // namespace foundation
