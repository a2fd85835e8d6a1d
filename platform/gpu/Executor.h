#pragma once
// The device's executor (internal to the layer): one thread that runs
// committed command buffers in commit order, a completion thread that runs
// their completion handlers in the same order, and a worker pool sized to
// the cores that shares a dispatch's rows.

#include "platform/gpu/GPUTypes.h"

#include <functional>

namespace gpu {

class Executor {
public:
    static Executor& shared();

    void submit(const CommandBufferPtr& buffer);
    // Runs fn(begin, end) over [0, rows) in bands, on the workers and the calling thread.
    void parallelRows(uint32_t rows, uint32_t minimumBand, const std::function<void(uint32_t, uint32_t)>& fn);
    uint32_t workerCount() const;

    struct State;

private:
    Executor();
    State* state_;
};

} // namespace gpu
