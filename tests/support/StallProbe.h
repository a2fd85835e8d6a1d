#pragma once
// How long the main thread keeps its event loop waiting: a thread of the
// probe's own posts an event to the main thread every few milliseconds
// (20 by default) and notes how long each waits before the main thread
// takes it. The longest wait is the longest stall the main thread had while
// the probe ran, less at most one interval; an idle main thread answers
// within a fraction of a millisecond.

#include "support/Sanitized.h"

#include <atomic>
#include <memory>
#include <thread>

namespace testsupport {

// The longest the main thread may be held while work runs beside it: what
// a user takes for a frozen window (half a second), so that a loaded
// machine's scheduling (two processors, the suites and builds running beside
// them) stays under it; four times that under the sanitizers, whose checks
// slow the main thread's own part several times over. Work run whole on the
// main thread holds it for seconds (a large picture's decode, the packing of
// a large project). How near a frame it stays is measured in
// bench_main_stalls, not here.
inline constexpr double kFreezeLimitMs = TAVLO_TEST_SANITIZED ? 2000 : 500;

class StallProbe {
public:
    // Starts posting at once; the main thread must run its event loop for
    // the events to be taken.
    explicit StallProbe(int intervalMs = 20);
    // Stops posting; events still waiting are taken without being counted.
    ~StallProbe();
    StallProbe(const StallProbe&) = delete;
    StallProbe& operator=(const StallProbe&) = delete;

    // The longest wait so far, in milliseconds, including an event posted
    // and not yet taken.
    double longestMs() const;
    // Counts from now on.
    void reset();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_poster;
};

} // namespace testsupport
