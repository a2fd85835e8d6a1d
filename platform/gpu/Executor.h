#pragma once
// The device's executor (internal to the layer): one thread that runs
// committed command buffers in commit order and a completion thread that runs
// their completion handlers in the same order. A dispatch's rows are shared
// with the threads of the global queue, the process's one pool sized to the
// cores.

#include "platform/gpu/GPUTypes.h"

#include <functional>

namespace gpu {

class Executor {
public:
    static Executor& shared();

    void submit(const CommandBufferPtr& buffer);
    // Runs fn(begin, end) over [0, rows) in bands of at least `minimumBand`
    // rows, on the pool and the calling thread. `bytesPerRow`, the output a
    // row writes, keeps bands of small work large enough to pay for a thread.
    void parallelRows(uint32_t rows, uint32_t minimumBand, const std::function<void(uint32_t, uint32_t)>& fn,
                      uint64_t bytesPerRow = 0);
    uint32_t workerCount() const;

    struct State;

private:
    Executor();
    State* state_;
};

} // namespace gpu
