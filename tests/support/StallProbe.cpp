#include "support/StallProbe.h"

#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point at)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - at).count();
}
} // namespace

struct StallProbe::Shared {
    std::mutex mutex;
    std::condition_variable stop;
    bool stopping = false;
    double longest = 0;
    // The post of the event not yet taken, if one waits.
    bool waiting = false;
    Clock::time_point postedAt;
};

StallProbe::StallProbe(int intervalMs) : m_shared(std::make_shared<Shared>())
{
    m_poster = std::thread([shared = m_shared, intervalMs] {
        std::unique_lock lock(shared->mutex);
        while (!shared->stopping) {
            // One event at a time: a stall delays the one waiting, and the
            // next is posted after it was taken.
            if (!shared->waiting) {
                shared->waiting = true;
                shared->postedAt = Clock::now();
                foundation::postTo(QCoreApplication::instance(), [shared] {
                    std::lock_guard taken(shared->mutex);
                    if (!shared->stopping)
                        shared->longest = std::max(shared->longest, millisecondsSince(shared->postedAt));
                    shared->waiting = false;
                });
            }
            shared->stop.wait_for(lock, std::chrono::milliseconds(intervalMs));
        }
    });
}

StallProbe::~StallProbe()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->stop.notify_all();
    m_poster.join();
}

double StallProbe::longestMs() const
{
    std::lock_guard lock(m_shared->mutex);
    return std::max(m_shared->longest, m_shared->waiting ? millisecondsSince(m_shared->postedAt) : 0.0);
}

void StallProbe::reset()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->longest = 0;
    // A wait under way counts from now.
    if (m_shared->waiting)
        m_shared->postedAt = Clock::now();
}

} // namespace testsupport
