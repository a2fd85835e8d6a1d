#pragma once
// A frame clock in step with the display: a steady timer at the main
// screen's refresh rate (60 Hz when none is known) calls `hander` at most
// `fps` times a second with the refresh's time in seconds. It runs on its
// own thread, where `hander` is called too. Stopped after creation.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class YVDisplayLink : public std::enable_shared_from_this<YVDisplayLink> {
public:
    using Hander = std::function<void(YVDisplayLink* link, double time)>;

    static std::shared_ptr<YVDisplayLink> displayLink();
    ~YVDisplayLink();

    void start();
    void startWithHander(const Hander& hander);
    void pause() { stop(); }
    void stop();
    bool isRunning() const { return running_; }
    // The time of the last accepted refresh; 0 until one.
    double timeStamp() const { return lastTimeInterval(); }

    float fps() const { return fps_; }
    void setFps(float fps) { fps_ = fps; }
    Hander hander() const;
    void setHander(const Hander& hander);
    double lastTimeInterval() const { return lastTimeInterval_; }
    void setLastTimeInterval(double t) { lastTimeInterval_ = t; }
    // The refreshes per second the clock ticks at.
    double refreshRate() const { return refreshRate_; }

    // One refresh at time t (seconds): accepted when 1 / fps after the last one (less a millisecond of jitter).
    void displayLinkDidRefresh(double t);

private:
    YVDisplayLink();
    void run();

    std::atomic<float> fps_{30};
    std::atomic<double> lastTimeInterval_{0};
    double refreshRate_ = 60;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Hander hander_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    bool quit_ = false;
};
