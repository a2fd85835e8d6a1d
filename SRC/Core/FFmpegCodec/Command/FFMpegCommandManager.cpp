/*
 * Links the C-style hooks of a running ffmpeg command to the command object that started it. A
 * command gets a tag at registration, and the hooks receive that tag as text and look the object
 * up again. The duration hook stores the divisor that the progress hook later uses, so progress
 * stays at zero until a duration has arrived. One mutex guards the list, and a hook whose tag is
 * null or not registered does nothing.
 */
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
    // Two commands registered in the same second can draw the same number, so the draw repeats
    // until no listed command holds the tag. The lock stays held from this check to the insertion,
    // so no other registration can take the tag in between.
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

// The returned pointer shares ownership, so a hook can go on using the command after the lock is
// released, even if the tag is unregistered meanwhile.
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
    // 5400000 microseconds gives 5 + 1 = 6. The added second keeps the divisor above zero for
    // inputs shorter than a second.
    command->setDuration(duration / 1000000 + 1);
}

// Finds the first "time=" within size bytes and reads the clock value by hand, with each read
// bounded by the end of the text. A value that does not start with a digit or a minus sign, such
// as "N/A", gives -1.
double ffmpegStatusLineSeconds(const char* line, size_t size)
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
    // Hours of any length (a run past 99 hours prints three digits), then
    // two-digit minutes and seconds, then the hundredths.
    const auto isDigit = [&](const char* at) { return at < end && *at >= '0' && *at <= '9'; };
    int64_t hours = 0;
    const char* at = p;
    // Nine digits at most keep the sum far from overflow; a tenth digit then fails the colon test
    // below.
    for (; isDigit(at) && at - p < 9; ++at)
        hours = hours * 10 + (*at - '0');
    if (at == p || at >= end || *at != ':')
        return -1;
    const auto twoDigits = [&](const char* from, int* out) {
        if (!isDigit(from) || !isDigit(from + 1))
            return false;
        *out = (from[0] - '0') * 10 + (from[1] - '0');
        return true;
    };
    int minutes = 0, seconds = 0;
    if (!twoDigits(at + 1, &minutes) || at + 3 >= end || at[3] != ':' || !twoDigits(at + 4, &seconds))
        return -1;
    double fraction = 0;
    if (at + 6 < end && at[6] == '.') {
        double scale = 0.1;
        for (const char* f = at + 7; isDigit(f); ++f, scale /= 10)
            fraction += (*f - '0') * scale;
    }
    return double(hours) * 3600 + minutes * 60 + seconds + fraction;
}

void ffmpeg_progress_hook(char* line, const char* tag)
{
    if (!tag)
        return;
    const double t = ffmpegStatusLineSeconds(line, 1024);
    if (t < 0)
        return;
    auto command = FFMpegCommandManager::defaultManager().commandForTag(QString::fromUtf8(tag));
    if (!command)
        return;
    const int64_t d = command->duration();
    // With a divisor of 6, a position of 2 seconds gives 3 / 6 = 0.5. Near the end the value can
    // pass 1, which setProcess clamps.
    const double fraction = d > 0 ? (t + 1) / double(d) : 0.0;
    command->setProcess(float(fraction));
}

void ffmpeg_exit_hook()
{
}
