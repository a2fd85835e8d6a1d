/*
 * Converts media times to seconds, builds and adds times with a one-tick fallback, and expands a
 * home-relative path.
 */
#include "Core/Audio/VEAudioTypes.h"

#include <QDir>
#include <QString>

#include <limits>

double audio_time_seconds(const foundation::MediaTime& time)
{
    return time.isValid() ? time.seconds() : std::numeric_limits<double>::quiet_NaN();
}

foundation::MediaTime time_make_positive(int64_t count)
{
    return time_make(count > 0 ? count : 1);
}

foundation::MediaTime time_add_valid(const foundation::MediaTime& a, const foundation::MediaTime& b)
{
    if (a.isValid() && b.isValid())
        return a + b;
    if (a.isValid())
        return a;
    if (b.isValid())
        return b;
    return time_make(1);
}

QString audio_expanded_path(const QString& path)
{
    // Only "~" alone or before a slash matches, so "~name/a" stays unchanged; mid(1) keeps the
    // slash.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}
