#pragma once
// The device's executor (internal to the layer): committed command buffers
// run one at a time in commit order, and their completion handlers one
// buffer at a time in the same order, after its work, on two threads of the
// executor (a thread waiting for a buffer may run it itself). A dispatch's rows are shared
// with the threads of the global queue, the process's one pool sized to the
// cores; a pass takes no more of them than there are cores free.

#include "platform/gpu/GPUTypes.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace gpu {

class Executor {
public:
    static Executor& shared();

    void submit(const CommandBufferPtr& buffer);
    // Runs the buffer on the calling thread, which is about to wait for it,
    // when it is the next to run and nothing runs now; then its handlers too
    // when their turn has come, unless the caller is in handlers itself
    // (whose round they come after). Answers whether it ran the buffer.
    bool runWaitedBuffer(const CommandBufferPtr& buffer, bool inCompletedHandlers);
    // Runs fn(begin, end) over [0, rows) in bands of at least `minimumBand`
    // rows, on the pool and the calling thread, which take the bands one by
    // one from a shared count. `bytesPerRow`, the output a row writes, keeps
    // bands of small work large enough to pay for a thread.
    // `workKey` names the work (a kernel over a grid, say): the time its
    // bands took the last time it ran decides how many threads it gets, so
    // work too light to pay for waking a thread stays on fewer of them. With
    // 0 every call is spread as far as its bands go.
    void parallelRows(uint32_t rows, uint32_t minimumBand, const std::function<void(uint32_t, uint32_t)>& fn,
                      uint64_t bytesPerRow = 0, uint64_t workKey = 0);
    // How many threads work of `busyNanoseconds` (the time its bands take
    // one after another) is spread over, at most `workers`.
    static uint32_t threadsForWork(uint64_t busyNanoseconds, uint32_t workers);
    // The cores this process may run on.
    uint32_t workerCount() const;
    // The threads a pass may take now: the cores this process may run on that
    // were idle or running passes lately (at least two, where there are two).
    uint32_t freeWorkerCount();

    struct State;

private:
    Executor();
    void rememberCost(uint64_t workKey, uint64_t busyNanoseconds);
    State* state_;
};

// A key for parallelRows made of the numbers that name a piece of work; never 0.
uint64_t workKey(std::initializer_list<uint64_t> parts);
uint64_t workKey(const std::vector<uint64_t>& parts);

} // namespace gpu
