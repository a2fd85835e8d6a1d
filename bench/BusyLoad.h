#pragma once
// A background load for the benches: busy threads beside the side being
// timed, so both sides of a comparison meet the same busy machine.

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <time.h>

namespace benchload {

// Threads that keep cores busy with arithmetic until stopped, as other
// programs on a shared machine do; their processor time is kept apart.
class BusyLoad {
public:
    explicit BusyLoad(int threads)
    {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] {
                volatile double x = 1;
                while (!stop_.load(std::memory_order_relaxed))
                    for (int k = 0; k < 4096; ++k)
                        x = x * 1.0000001 + 1e-9;
                timespec t{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
                std::lock_guard<std::mutex> lock(mutex_);
                cpuSeconds_ += double(t.tv_sec) + t.tv_nsec / 1e9;
            });
    }
    // Stops the threads and returns their processor time.
    double stop()
    {
        stop_ = true;
        for (auto& t : threads_)
            t.join();
        threads_.clear();
        return cpuSeconds_;
    }
    ~BusyLoad() { stop(); }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    double cpuSeconds_ = 0;
    std::vector<std::thread> threads_;
};

} // namespace benchload
