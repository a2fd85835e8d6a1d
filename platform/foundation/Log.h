#pragma once
// The one logging entry: a category and a message, written to stderr.

#include <QString>

#include <functional>

namespace foundation {

enum class LogLevel { Debug, Info, Error };

void log(const char* category, const QString& message, LogLevel level = LogLevel::Info);

// Replaces the sink (tests capture messages with it); an empty function restores stderr.
using LogSink = std::function<void(const char* category, const QString& message, LogLevel level)>;
void setLogSink(LogSink sink);

} // namespace foundation
