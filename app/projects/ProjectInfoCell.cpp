#include "projects/ProjectInfoCell.h"

#include "shell/GeneralSettings.h"
#include "editing/VEUndoRedoManager.h"

#include <QPainter>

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
    const QDateTime time = QDateTime::fromSecsSinceEpoch(secondsSince1970);
    if (time.date().year() != now.date().year())
        return time.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    if (time.date().month() == now.date().month() && time.date().day() == now.date().day())
        return time.toString(QStringLiteral("HH:mm"));
    return time.toString(QStringLiteral("MM/dd HH:mm"));
}

QString ProjectInfoCell::mediaTypeImageName(int32_t mediaType)
{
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
    const QString oldName = record->projectName;
    const auto error = EditorProjectManager::manager().renameProjectInfo_ZipModel(record, text);
    if (!error)
        VEUndoRedoManager::shareInstance().renameProjectModel(record, record->projectName, oldName);
    return messageForRenameError(error);
}

void ProjectInfoCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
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
