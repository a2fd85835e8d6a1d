/*
 * Turns a project's stored numbers into the short texts of the list, draws the rows, and carries
 * an in-place rename through to the store. The text helpers are static and keep no state, so the
 * info window formats values with them too. A rename runs in a fixed order: the text is checked,
 * the store is asked, a success is recorded for undo, and the outcome becomes a message.
 */
#include "projects/ProjectInfoCell.h"
#include "projects/RenameUndoLink.h"

#include "shell/GeneralSettings.h"

#include <QPainter>

#include <ctime>

// Fractions are cut off, not rounded, and a negative or NaN length counts as zero. 3725.9 becomes
// 3725 seconds: 1 hour, (3725 - 3600) / 60 = 2 minutes and 5 seconds, so "01:02:05".
QString ProjectInfoCell::durationText(double seconds)
{
    const qint64 s = seconds > 0 ? static_cast<qint64>(seconds) : 0;
    const qint64 hours = s / 3600;
    const qint64 minutes = (s - hours * 3600) / 60;
    return QString::asprintf("%02lld:%02lld:%02lld", hours, minutes, s % 60);
}

QString ProjectInfoCell::resolutionText(const QSizeF& size)
{
    return QString::asprintf("%.0fx%.0f", size.width(), size.height());
}

QString ProjectInfoCell::fpsText(double fps)
{
    return QString::asprintf("%.0f", fps);
}

QString ProjectInfoCell::dateText(qint64 secondsSince1970, const QDateTime& now)
{
    // The C library's reentrant conversion reads the time zone once; each
    // local-time conversion of a date-time checks the zone's file again, which
    // a browser labelling a screenful of projects would do for every label.
    const time_t moment = time_t(secondsSince1970);
    // localtime_r fails when the year does not fit in `tm`; the fallback then gives the full date
    // form whatever the day.
    tm local{};
    if (!localtime_r(&moment, &local)) {
        const QDateTime time = QDateTime::fromSecsSinceEpoch(secondsSince1970);
        return time.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    }
    const QDate today = now.date();
    const int year = local.tm_year + 1900, month = local.tm_mon + 1, day = local.tm_mday;
    // The year is compared first: 31 December seen on 1 January gets the full date, though only a
    // day has passed.
    if (year != today.year())
        return QString::asprintf("%04d/%02d/%02d %02d:%02d", year, month, day, local.tm_hour, local.tm_min);
    if (month == today.month() && day == today.day())
        return QString::asprintf("%02d:%02d", local.tm_hour, local.tm_min);
    return QString::asprintf("%02d/%02d %02d:%02d", month, day, local.tm_hour, local.tm_min);
}

QString ProjectInfoCell::mediaTypeImageName(int32_t mediaType)
{
    // Every value but 1 takes the video icon, 0 included.
    return mediaType == 1 ? QStringLiteral("ic_axis_audio_20_20") : QStringLiteral("ic_axis_video_20_20");
}

QString ProjectInfoCell::messageForRenameError(const std::optional<ProjectStoreError>& error)
{
    const auto& settings = GeneralSettings::defaults();
    if (!error)
        return settings.localizedString(QStringLiteral("Renamed Successfully"));
    if (error->description == EditorProjectManager::kUnsupportedNameError)
        return settings.localizedString(QStringLiteral("Please try a name with fewer characters or no punctuation."));
    if (error->description == EditorProjectManager::kExistsError)
        return settings.localizedString(QStringLiteral("Rename failed. Another file with the same name already exists."));
    return settings.localizedString(QStringLiteral("Rename Failed"));
}

std::optional<QString> ProjectInfoCell::commitRename(const ProjectInfoRecord& record, const QString& text)
{
    if (!record || text.isEmpty() || text == record->projectName)
        return std::nullopt;
    // Copied before the store call, because the undo step below reads the new name from the same
    // record.
    const QString oldName = record->projectName;
    const auto error = EditorProjectManager::manager().renameProjectInfo_ZipModel(record, text);
    if (RenameUndoLink* history = RenameUndoLink::current(); !error && history)
        history->renameProjectModel(record, record->projectName, oldName);
    return messageForRenameError(error);
}

void ProjectInfoCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row's fill goes down first; the base class then draws the selection and the text over
    // it.
    QStyleOptionViewItem look = option;
    // Rows are white at 8% on even rows and 16% on odd ones; the selection is the palette's main colour.
    painter->fillRect(option.rect, QColor(255, 255, 255, index.row() % 2 ? 41 : 20));
    look.palette.setColor(QPalette::Text, QColor(255, 255, 255, 153));
    look.palette.setColor(QPalette::HighlightedText, Qt::white);
    QStyledItemDelegate::paint(painter, look, index);
}

QSize ProjectInfoCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), 28};
}
