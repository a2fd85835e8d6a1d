#pragma once
// One row of the projects list: the media-type icon and the name, which can
// be changed in place, then six facts under the list's columns. The list
// draws rows through this delegate; the texts come from the browser's model,
// which asks the helpers below.
#include "projects/EditorProjectManager.h"
#include "projects/ProjectInfo_ZipModel.h"

#include <QDateTime>
#include <QStyledItemDelegate>

#include <optional>

class ProjectInfoCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // "%02lu:%02lu:%02lu" of the whole seconds; the hours may take more digits.
    static QString durationText(double seconds);
    static QString resolutionText(const QSizeF& size);
    // The frame rate with no decimals, rounded.
    static QString fpsText(double fps);
    // "HH:mm" today, "MM/dd HH:mm" earlier this year, "yyyy/MM/dd HH:mm" otherwise.
    static QString dateText(qint64 secondsSince1970, const QDateTime& now = QDateTime::currentDateTime());
    static QString mediaTypeImageName(int32_t mediaType);

    // Applies an in-place rename through the store: nothing for an empty
    // text or the same name, else the message to show ("Renamed
    // Successfully" or the store's refusal); a success is one undo step.
    static std::optional<QString> commitRename(const ProjectInfoRecord& record, const QString& text);
    static QString messageForRenameError(const std::optional<ProjectStoreError>& error);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
