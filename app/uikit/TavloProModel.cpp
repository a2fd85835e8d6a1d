/*
 * Holds the editor's shared default colours and folders, and turns times, file sizes and animation
 * numbers into text. The time texts run both ways: completeTimeFormat writes the form with
 * milliseconds that standardTimeStringToFloat reads back. Both folder listings collect into the
 * shared filesArr, so a new listing through the overload with the subfolder flag replaces the
 * result of the one before.
 */
#include "uikit/TavloProModel.h"

#include "platform/foundation/AppFolders.h"
#include "platform/media/MediaInput.h"
#include "platform/ui/HexColor.h"
#include "uikit/Localized.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

TavloProModel& TavloProModel::shareModel()
{
    static TavloProModel model;
    return model;
}

QString TavloProModel::applicationFolder()
{
    return foundation::AppFolders::videos() + QStringLiteral("/Tavlo Editor");
}

TavloProModel::TavloProModel()
{
    // The parsed colours are dereferenced unchecked, so these texts must stay valid hex colours.
    shapeColor = *ui::HexColor::colorWithHexString(QStringLiteral("#00E7BC"));
    textStringColor = *ui::HexColor::colorWithHexString(QStringLiteral("#0DCCBC"));
    brushColor = *ui::HexColor::colorWithHexString(QStringLiteral("#3497FF"));
    const QString folder = applicationFolder();
    importConvertFilePath = folder;
    importMusicFilePath = folder;
    defaultConvertPath = folder + QStringLiteral("/Export");
    // The folder the conversions write to is the one made here.
    QDir().mkpath(defaultConvertPath);
}

QString TavloProModel::completeTimeFormat(bool withMilliseconds, double duration) const
{
    if (duration < 0.0001)
        return withMilliseconds ? QStringLiteral("00:00:00:000") : QStringLiteral("00:00:00");
    const qint64 n = qint64(duration);
    // The milliseconds are the first three digits of the six-decimal text, cut and not rounded:
    // 3661.5 gives "500" and so "01:01:01:500".
    const QString fraction = QString::asprintf("%f", duration).section(QLatin1Char('.'), 1, 1);
    const int ms = fraction.left(3).toInt();
    if (withMilliseconds)
        return QString::asprintf("%02lld:%02lld:%02lld:%03d", n / 3600, (n % 3600) / 60, n % 60, ms);
    return QString::asprintf("%02lld:%02lld:%02lld", n / 3600, (n % 3600) / 60, n % 60);
}

// The hours appear only from 3600 s on: 75.9 gives "01:15" and 3600 gives "01:00:00". Fractions
// are dropped.
QString TavloProModel::videoDurationStringWithValue(double duration) const
{
    if (duration < 0.0001)
        return QStringLiteral("--:--:--");
    const qint64 n = qint64(duration);
    if (duration >= 3600)
        return QString::asprintf("%02lld:%02lld:%02lld", n / 3600, (n % 3600) / 60, n % 60);
    return QString::asprintf("%02lld:%02lld", n / 60, n % 60);
}

// Differs from videoDurationStringWithValue only for a duration of about zero or less, where it
// shows zeros in place of dashes.
QString TavloProModel::videoLengthPlaceholdStringWithDuration(double duration) const
{
    if (duration < 0.0001)
        return QStringLiteral("00:00:00");
    return videoDurationStringWithValue(duration);
}

// Picks the format by size: 3725 s fills the hour format with "1", "02" and " 05", 65 s the minute
// format with "01" and " 05", and 45 s the last one with "45".
QString TavloProModel::returnTimeInfoWithSecond(double seconds) const
{
    if (seconds < 0.0001)
        return QStringLiteral("0");
    const qint64 n = qint64(seconds);
    const qint64 minutes = (n % 3600) / 60, secs = n % 60;
    const QString minutesText = (minutes < 10 ? QStringLiteral("0") : QString()) + QString::number(minutes);
    const QString secondsText = secs <= 9 ? QStringLiteral(" 0%1").arg(secs) : QStringLiteral(" %1").arg(secs);
    // The formats are the string table's keys; %d and %@ are filled in order.
    const auto format = [](const char* key, const QStringList& values) {
        QString text = QCoreApplication::translate("Localizable", key);
        for (const QString& value : values) {
            // The leftmost marker of either kind is filled next, -1 meaning that kind is absent.
            // Values go in by position, so a translation has to keep the key's order of markers.
            const qsizetype d = text.indexOf(QLatin1String("%d"));
            const qsizetype at = text.indexOf(QLatin1String("%@"));
            const qsizetype next = d < 0 ? at : (at < 0 ? d : std::min(d, at));
            if (next < 0)
                break;
            text.replace(next, 2, value);
        }
        return text;
    };
    if (n >= 3600)
        return format("%d hour(s) %@ min(s) %@ sec(s) left", {QString::number(n / 3600), minutesText, secondsText});
    if (n >= 60)
        return format("%@ min(s) %@ sec(s) left", {minutesText, secondsText});
    return format("%d sec(s) left", {QString::number(secs)});
}

// In units of 1048576 bytes. A missing file gives 0, the same as an empty one.
double TavloProModel::fileSizeWithPath(const QString& path) const
{
    const QFileInfo info(path);
    return info.exists() ? info.size() / 1048576.0 : 0;
}

QString TavloProModel::fileSizeStringWithPath(const QString& path) const
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QString();
    const qint64 bytes = info.size();
    // Each limit still belongs to the smaller unit: 1024 bytes read "1024B", while 1536 bytes read
    // "1.50KB".
    if (bytes <= 1024)
        return QStringLiteral("%1B").arg(bytes);
    if (bytes <= 1048576)
        return QString::asprintf("%.2fKB", bytes / 1024.0);
    if (bytes <= 1073741824)
        return QString::asprintf("%.2fMB", bytes / 1048576.0);
    return QString::asprintf("%.2fGB", bytes / 1073741824.0);
}

// Whole seconds, cut down: 12.9 s gives 12. A path that is no file, an input that does not open
// and an unknown duration all give 0.
qint64 TavloProModel::returnVideoDurationWithPath(const QString& path) const
{
    if (!QFileInfo(path).isFile())
        return 0;
    // Through the media layer, so a playlist or concat list never makes this
    // read other files or the network on the file's say.
    AVFormatContext* context = nullptr;
    if (media::openLocalInput(path, &context) < 0)
        return 0;
    qint64 seconds = 0;
    // FFmpeg counts the container's duration in units of 1/AV_TIME_BASE s and marks an unknown one
    // with AV_NOPTS_VALUE, which must not be divided as if it were a time.
    if (avformat_find_stream_info(context, nullptr) >= 0 && context->duration != AV_NOPTS_VALUE && context->duration > 0)
        seconds = context->duration / AV_TIME_BASE;
    // Reached whether or not the stream information was found, since the input is open by now.
    avformat_close_input(&context);
    return seconds;
}

// Returns a free path unchanged, else tries numbers from 1 up: with "clip.mp4" and "clip-1.mp4"
// present the answer is "clip-2.mp4". Nothing is created, so the name is not reserved until the
// caller makes the file.
QString TavloProModel::returnValidFilePath(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists())
        return path;
    // The base runs up to the last dot, so "a.b.mp4" becomes "a.b-1.mp4".
    const QString base = info.completeBaseName();
    const QString extension = info.suffix();
    // Hidden and system entries are included, as they occupy a name too.
    const QStringList names = QDir(info.absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(extension);
        if (!names.contains(candidate))
            return info.absolutePath() + QLatin1Char('/') + candidate;
    }
}

// Checks the shape of the whole text and not the ranges: "00:75:00:000" passes, and
// standardTimeStringToFloat reads it as 4500 s.
bool TavloProModel::timeFormatJudge(const QString& text) const
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d")));
    return !text.isEmpty() && pattern.match(text).hasMatch();
}

// "01:01:01:500" gives 3600 + 60 + 1 + 0.5 = 3661.5. Text of another shape gives 0, which cannot
// be told from a time of zero.
double TavloProModel::standardTimeStringToFloat(const QString& text) const
{
    if (!timeFormatJudge(text))
        return 0;
    const QStringList parts = text.split(QLatin1Char(':'));
    const float value = parts[0].toFloat() * 3600 + parts[1].toFloat() * 60 + parts[2].toFloat() + parts[3].toFloat() / 1000;
    return value;
}

// Local time to the second, so two calls within one second give the same text.
QString TavloProModel::curDateString() const
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Adds to filesArr without clearing it and completes once for each folder, subfolders before the
// folder that holds them, with the list gathered so far. One folder inside another means two
// completions, and only the last has everything.
void TavloProModel::listFilesWithPath(const QString& folder, const ListCompletion& complention)
{
    const QDir dir(folder);
    if (!dir.exists() || !QFileInfo(folder).isReadable()) {
        if (complention)
            complention(std::nullopt, QStringLiteral("The folder \"%1\" cannot be read.").arg(folder));
        return;
    }
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is listed as an entry, not walked into (it could lead in a circle).
        if (entry.isDir() && !entry.isSymLink())
            listFilesWithPath(entry.absoluteFilePath(), complention);
        else
            filesArr.append(entry.absoluteFilePath());
    }
    if (complention)
        complention(filesArr, QString());
}

void TavloProModel::listFilesWithPath(const QString& folder, bool needSubDirectory, const ListCompletion& complention)
{
    filesArr.clear();
    if (needSubDirectory) {
        // Passes the list gathered so far even for an unreadable folder, where the inner call
        // gives no list; the error text tells the two apart. The handler still runs once per
        // folder.
        listFilesWithPath(folder, [&](const std::optional<QStringList>&, const QString& error) {
            if (complention)
                complention(filesArr, error);
        });
        return;
    }
    const QDir dir(folder);
    QString error;
    if (!dir.exists())
        error = QStringLiteral("The folder \"%1\" cannot be read.").arg(folder);
    // Subfolders are listed here as entries of their own. A missing folder yields no names, so the
    // completion gets an empty list together with the error.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        filesArr.append(folder + QLatin1Char('/') + name);
    if (complention)
        complention(filesArr, error);
}

// Types count from 1: 1 is "Fade" and 11 is "Scroll to Down". The upper limit is written by hand
// and must change with the table, or the index runs past its end.
QString TavloProModel::localizedStringWithBaseAnimationType(qint64 type)
{
    static const char* const names[] = {"Fade", "Right", "Left", "Up", "Down", "Zoom In", "Zoom Out",
                                        "Scroll to Right", "Scroll to Left", "Scroll to Top", "Scroll to Down"};
    if (type < 1 || type > 11)
        return QString();
    return uikit::localizedString(QString::fromLatin1(names[type - 1]));
}

// Also counts from 1, up to 10 for "Twinkle", with the same tie between limit and table.
QString TavloProModel::localizedStringWithCycleAnimationType(qint64 type)
{
    static const char* const names[] = {"Bounce", "Clockwise", "Anticlockwise", "Horizontal", "Vertical",
                                        "Rock 1", "Shake", "Heartbeat", "Rock 2", "Twinkle"};
    if (type < 1 || type > 10)
        return QString();
    return uikit::localizedString(QString::fromLatin1(names[type - 1]));
}
