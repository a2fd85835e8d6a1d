#pragma once
// What runs of the program that were killed or crashed left behind: the
// partial files of saves and exports, folders of temporary files, and
// recordings that stopped without their end. The start clears them, however
// long ago the run ended: partial files and folders go, a recording is made
// whole (it keeps what it holds) or, holding nothing, goes.

#include <functional>

namespace shell {

// Clears them on a worker of the global queue; `done` (optional) follows on
// the main queue with the number of records cleared.
void clearLeftByKilledRuns(std::function<void(int cleared)> done = {});
// The same on the calling thread.
int clearLeftByKilledRunsNow();

} // namespace shell
