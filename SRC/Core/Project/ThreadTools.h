#pragma once
// Runners that move a block onto the main queue or the global queue. Each
// does nothing for an empty block; every block is let go of as soon as it
// has run, so whatever it captured is released on the thread that ran it.

#include <functional>

class ThreadTools {
public:
    using Block = std::function<void()>;

    ThreadTools() = delete;

    // On the main thread the block runs at once; elsewhere it is queued on the main queue.
    static void runInMainThread(Block block);
    // On the main thread the block runs at once; elsewhere the caller waits
    // until the main queue has run it.
    static void syncInMainThread(Block block);
    // Always queued on the main queue, even from the main thread.
    static void asyncInMainThread(Block block);
    // Runs on the global queue; the caller waits for it.
    static void syncInGlobalThread(Block block);
    // Queued on the global queue.
    static void asyncInGlobalThread(Block block);
};

// Plain-function forms of the runners above.
void runInMainThread(ThreadTools::Block block);
void syncInMainThread(ThreadTools::Block block);
void asyncInMainThread(ThreadTools::Block block);
void syncInGlobalThread(ThreadTools::Block block);
void asyncInGlobalThread(ThreadTools::Block block);
