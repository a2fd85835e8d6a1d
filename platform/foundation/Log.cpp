#include "platform/foundation/Log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace foundation {

namespace {
std::mutex gSinkMutex;
// Never destroyed: a worker may still log while the process exits.
LogSink& gSink = *new LogSink;
} // namespace

void setLogSink(LogSink sink)
{
    std::lock_guard lock(gSinkMutex);
    gSink = std::move(sink);
}

void log(const char* category, const QString& message, LogLevel level)
{
    std::lock_guard lock(gSinkMutex);
    if (gSink) {
        gSink(category, message, level);
        return;
    }
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Debug ? "debug" : "info";
    // The time through the C library, not QDateTime: a worker's line can
    // come while the process exits, once Qt's locale data is gone.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03ld", local.tm_hour, local.tm_min, local.tm_sec,
                  now.tv_nsec / 1000000);
    std::fprintf(stderr, "%s [%s] %s: %s\n", time, category ? category : "-", tag, message.toUtf8().constData());
}

} // namespace foundation
