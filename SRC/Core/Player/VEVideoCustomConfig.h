#pragma once
// Two switches of the engine's configuration.

#include <cstdint>

class VEVideoCustomConfig {
public:
    // The handle type clip removals of whole tracks pass: 3, overwrite.
    static int64_t sourceMoveHandleType() { return 3; }
    // NO: a project lasts until the latest end of any of its clips (YES would
    // take the end of the last asset clip).
    static bool isPrevailForProjectDurationUseLastClipSource() { return false; }
};
