#pragma once
// The application's named time marks that throttle frequent interface
// requests ("nextFrames", "videoEditsView_TimeUpdate", "project_splitAction").

#include "platform/foundation/TimeMarks.h"

class TimeMarker {
public:
    static TimeMarker& shareTimeMarker();

    void markWithKey(const QString& key) { marks_.markWithKey(key); }
    // Seconds since the key's mark; the largest single-precision value for a key never marked.
    double timeIntervalSinceLastMark(const QString& key) const { return marks_.timeIntervalSinceLastMark(key); }

private:
    foundation::TimeMarks marks_;
};

// An empty shared object.
class SystemConfig {
public:
    static SystemConfig& systemConfig();

private:
    SystemConfig() = default;
};
