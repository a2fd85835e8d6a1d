/*
 * Hands blocks to the main or the global queue, with variants that wait and variants that don't.
 * The static methods drop an empty block first, run it in place where the main thread already
 * suffices, and otherwise wrap it with runOnce before queueing. The free functions at the end just
 * forward to them.
 */
#include "Core/Project/ThreadTools.h"

#include "platform/foundation/DispatchQueue.h"

#include <memory>

namespace {

// Runs the block once and destroys it straight after, whichever copy of the
// wrapper the queue keeps around.
foundation::Block runOnce(ThreadTools::Block block)
{
    // Copying a std::function copies its captures too; behind a shared pointer, copies of the
    // wrapper refer to one block.
    auto holder = std::make_shared<ThreadTools::Block>(std::move(block));
    return [holder] {
        // Emptied before the call, so the captures die with `run` even if the queue still holds
        // the wrapper. A second call would throw std::bad_function_call.
        ThreadTools::Block run = std::move(*holder);
        *holder = nullptr;
        run();
    };
}

} // namespace

void ThreadTools::runInMainThread(Block block)
{
    if (!block)
        return;
    if (foundation::isMainThread()) {
        block();
        return;
    }
    foundation::DispatchQueue::main()->async(runOnce(std::move(block)));
}

void ThreadTools::syncInMainThread(Block block)
{
    if (!block)
        return;
    // A main thread waiting here for its own queue would never get to the block.
    if (foundation::isMainThread()) {
        block();
        return;
    }
    foundation::DispatchQueue::main()->sync(runOnce(std::move(block)));
}

void ThreadTools::asyncInMainThread(Block block)
{
    if (!block)
        return;
    foundation::DispatchQueue::main()->async(runOnce(std::move(block)));
}

void ThreadTools::syncInGlobalThread(Block block)
{
    if (!block)
        return;
    foundation::DispatchQueue::global()->sync(runOnce(std::move(block)));
}

void ThreadTools::asyncInGlobalThread(Block block)
{
    if (!block)
        return;
    foundation::DispatchQueue::global()->async(runOnce(std::move(block)));
}

void runInMainThread(ThreadTools::Block block)
{
    ThreadTools::runInMainThread(std::move(block));
}

void syncInMainThread(ThreadTools::Block block)
{
    ThreadTools::syncInMainThread(std::move(block));
}

void asyncInMainThread(ThreadTools::Block block)
{
    ThreadTools::asyncInMainThread(std::move(block));
}

void syncInGlobalThread(ThreadTools::Block block)
{
    ThreadTools::syncInGlobalThread(std::move(block));
}

void asyncInGlobalThread(ThreadTools::Block block)
{
    ThreadTools::asyncInGlobalThread(std::move(block));
}
