/*
 * Calls a handler in step with the display's refresh rate, thinned to fps_, from a thread of its
 * own. The thread starts with the object and sleeps until start sets running_; mutex_ guards
 * running_, quit_ and hander_.
 */
#include "YVDisplayLink.h"

#include <QGuiApplication>
#include <QScreen>

#include <chrono>

namespace {

double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::shared_ptr<YVDisplayLink> YVDisplayLink::displayLink()
{
    return std::shared_ptr<YVDisplayLink>(new YVDisplayLink());
}

YVDisplayLink::YVDisplayLink()
{
    // The screen is asked once, from the creating thread.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() >= 1)
            refreshRate_ = screen->refreshRate();
    // Started last, since run reads refreshRate_ as soon as it begins.
    thread_ = std::thread([this] { run(); });
}

YVDisplayLink::~YVDisplayLink()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        running_ = false;
    }
    wake_.notify_all();
    // Waits for a callback under way. The handler must therefore not release the last reference to
    // the link, as a thread cannot join itself.
    thread_.join();
}

void YVDisplayLink::start()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = true;
    }
    wake_.notify_all();
}

void YVDisplayLink::startWithHander(const Hander& hander)
{
    setHander(hander);
    start();
}

void YVDisplayLink::stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // No wake-up is needed: the thread checks running_ again when the next refresh falls due. A
    // callback under way still finishes.
    running_ = false;
}

YVDisplayLink::Hander YVDisplayLink::hander() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return hander_;
}

void YVDisplayLink::setHander(const Hander& hander)
{
    std::lock_guard<std::mutex> lock(mutex_);
    hander_ = hander;
}

void YVDisplayLink::displayLinkDidRefresh(double t)
{
    // A millisecond of slack for the timer's jitter: at 30 a second on a
    // 60 Hz display every other refresh fires, not every third.
    const float fps = fps_;
    // Written as a negation so that NaN is refused along with 0 and below. At 30 the limit is
    // about 32.3 ms: one 60 Hz refresh (16.7 ms) is too early, two (33.3 ms) pass.
    if (!(fps > 0) || t - lastTimeInterval_ < 1.0 / double(fps) - 1e-3)
        return;
    lastTimeInterval_ = t;
    // Works on a copy taken under the lock, so the handler may itself call setHander or stop.
    if (const Hander h = hander())
        h(this, t);
}

void YVDisplayLink::run()
{
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / refreshRate_));
    auto next = std::chrono::steady_clock::now() + period;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        if (!running_) {
            wake_.wait(lock, [this] { return quit_ || running_; });
            // The grid restarts after a pause, so refreshes missed meanwhile are not made up.
            next = std::chrono::steady_clock::now() + period;
            continue;
        }
        // Refreshes on a fixed grid, so a slow callback does not shift the ones after it.
        if (wake_.wait_until(lock, next, [this] { return quit_ || !running_; }))
            continue;
        next += period;
        // After a 40 ms callback at 60 Hz the next time would be 33.3 ms, already past, so it
        // moves to a period from now instead of firing in a burst.
        if (next < std::chrono::steady_clock::now())
            next = std::chrono::steady_clock::now() + period;
        // Released for the call because hander() locks the same non-recursive mutex.
        lock.unlock();
        displayLinkDidRefresh(nowSeconds());
        lock.lock();
    }
}
