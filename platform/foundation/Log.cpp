#include "platform/foundation/Log.h"

#include <QDateTime>

#include <cstdio>
#include <mutex>

namespace foundation {

namespace {
std::mutex gSinkMutex;
LogSink gSink;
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
    const QByteArray time = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8();
    std::fprintf(stderr, "%s [%s] %s: %s\n", time.constData(), category ? category : "-", tag,
                 message.toUtf8().constData());
}

} // namespace foundation
