#pragma once
// Long work the main thread waits for without holding the window still:
// the work runs on a thread of its own while the main thread's event loop
// goes on, painting, running its timers and posted blocks. The user's input
// waits until the work is done, so nothing the user does comes between.

#include <functional>

namespace foundation {

// Runs `work` and returns when it is done. On the main thread of a running
// application the work runs on another thread meanwhile; anywhere else, on
// the calling thread. `work` must not wait for the main thread.
void runKeepingMainLoop(const std::function<void()>& work);

} // namespace foundation
