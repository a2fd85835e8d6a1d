#include "FFMpegCommandManager.h"

#include "FFMpegCommand.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <climits>
#include <cstring>

FFMpegCommandManager& FFMpegCommandManager::defaultManager()
{
    static FFMpegCommandManager manager;
    return manager;
}

QString FFMpegCommandManager::randomString()
{
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    const quint32 r = QRandomGenerator::global()->generate() % 10000;
    return QStringLiteral("%1_%2").arg(seconds).arg(r);
}

QString FFMpegCommandManager::registerCommand(const std::shared_ptr<FFMpegCommand>& command)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Drop the command's earlier registration: one tag per command at a time.
    processAry_.erase(std::remove(processAry_.begin(), processAry_.end(), command), processAry_.end());
    QString tag;
    for (;;) {
        tag = randomString();
        bool taken = std::any_of(processAry_.begin(), processAry_.end(),
                                 [&](const std::shared_ptr<FFMpegCommand>& c) { return c->processTag() == tag; });
        if (!taken)
            break;
    }
    command->setProcessTag(tag);
    processAry_.push_back(command);
    return tag;
}

void FFMpegCommandManager::unregisterTag(const QString& tag)
{
    std::lock_guard<std::mutex> lock(mutex_);
    processAry_.erase(std::remove_if(processAry_.begin(), processAry_.end(),
                                     [&](const std::shared_ptr<FFMpegCommand>& c) { return c->processTag() == tag; }),
                      processAry_.end());
}

std::shared_ptr<FFMpegCommand> FFMpegCommandManager::commandForTag(const QString& tag) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& c : processAry_)
        if (c->processTag() == tag)
            return c;
    return nullptr;
}

size_t FFMpegCommandManager::count() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return processAry_.size();
}

void ffmpeg_duration_hook(int64_t duration, const char* tag)
{
    if (!tag)
        return;
    auto command = FFMpegCommandManager::defaultManager().commandForTag(QString::fromUtf8(tag));
    if (!command)
        return;
    // Whole seconds plus one, the divisor of the progress. An input without a
    // duration (a subtitle file after the video) keeps the one known before.
    if (duration == INT64_MIN || duration < 0)
        return;
    command->setDuration(duration / 1000000 + 1);
}

int64_t ffmpegStatusLineSeconds(const char* line, size_t size)
{
    if (!line)
        return -1;
    const size_t len = strnlen(line, size);
    const char* p = nullptr;
    for (size_t i = 0; i + 5 <= len; i++) {
        if (!strncmp(line + i, "time=", 5)) {
            p = line + i + 5;
            break;
        }
    }
    if (!p)
        return -1;
    const char* end = line + len;
    if (p < end && *p == '-')
        return 0; // a negative time counts as the start
    auto digits = [&](const char* at, int* out) {
        if (at + 2 > end || at[0] < '0' || at[0] > '9' || at[1] < '0' || at[1] > '9')
            return false;
        *out = (at[0] - '0') * 10 + (at[1] - '0');
        return true;
    };
    int h, m, s;
    if (!digits(p, &h) || p + 3 > end || !digits(p + 3, &m) || p + 6 > end || !digits(p + 6, &s))
        return -1;
    return int64_t(h) * 3600 + m * 60 + s;
}

void ffmpeg_progress_hook(char* line, const char* tag)
{
    if (!tag)
        return;
    const int64_t t = ffmpegStatusLineSeconds(line, 1024);
    if (t < 0)
        return;
    auto command = FFMpegCommandManager::defaultManager().commandForTag(QString::fromUtf8(tag));
    if (!command)
        return;
    const int64_t d = command->duration();
    const double fraction = d > 0 ? double(t + 1) / double(d) : 0.0;
    command->setProcess(float(fraction));
}

void ffmpeg_exit_hook()
{
}
