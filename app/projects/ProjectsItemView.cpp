#include "projects/ProjectsItemView.h"

#include "projects/ProjectInfoCell.h"
#include "projects/ProjectsModel.h"

#include <QPainter>
#include <QPainterPath>

QString ProjectsItemView::placeholderImageName(int32_t mediaType, bool hasThumbnail, bool packageExists)
{
    const bool audio = mediaType == 1;
    if (!packageExists)
        return audio ? QStringLiteral("ic_project_miss_thumb_audio_Big") : QStringLiteral("ic_project_miss_thumb_video_Big");
    if (!hasThumbnail)
        return audio ? QStringLiteral("ic_project_thumb_audio_Big") : QStringLiteral("ic_project_thumb_video_Big");
    return {};
}

QString ProjectsItemView::badgeImageName(int32_t mediaType)
{
    return mediaType == 1 ? QStringLiteral("ic_media_audio") : QStringLiteral("ic_pm_video");
}

void ProjectsItemView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto record = index.data(ProjectsModel::RecordRole).value<ProjectInfoRecord>();
    if (!record)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect box(option.rect.x(), option.rect.y(), option.rect.width(), kThumbHeight);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 6, 6);
    painter->fillPath(rounded, Qt::black);
    const QImage thumbnail = index.data(ProjectsModel::ThumbnailRole).value<QImage>();
    if (!thumbnail.isNull()) {
        const QImage fitted = thumbnail.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->setClipPath(rounded);
        painter->drawImage(box.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
        painter->setClipping(false);
    } else {
        painter->setPen(QColor(255, 255, 255, 100));
        painter->drawText(box, Qt::AlignCenter, record->mediaType == 1 ? QStringLiteral("♪") : QStringLiteral("▶"));
    }
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    }
    QFont small = option.font;
    small.setPointSizeF(8);
    small.setWeight(QFont::DemiBold);
    painter->setFont(small);
    painter->setPen(QColor(255, 255, 255, 222));
    painter->drawText(box.adjusted(6, 0, -6, -4), Qt::AlignRight | Qt::AlignBottom,
                      ProjectInfoCell::durationText(record->duration));
    QFont name = option.font;
    name.setWeight(QFont::Medium);
    painter->setFont(name);
    painter->setPen(Qt::white);
    const QRect nameRect(option.rect.x(), box.bottom() + 4, option.rect.width(), 18);
    if (!m_editing.isValid() || m_editing != index)
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(record->projectName, Qt::ElideRight, nameRect.width()));
    painter->setFont(option.font);
    painter->setPen(QColor(255, 255, 255, 153));
    painter->drawText(QRect(option.rect.x(), nameRect.bottom() + 1, option.rect.width(), 16),
                      Qt::AlignLeft | Qt::AlignVCenter, ProjectInfoCell::dateText(record->modifyTime));
    painter->restore();
}

QWidget* ProjectsItemView::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
        editor->setAutoFillBackground(true);
        editor->setStyleSheet(QStringLiteral("background: #262626; color: white; border: 1px solid #C04CF8;"
                                             " border-radius: 3px; padding: 0 2px;"));
        m_editing = index;
    }
    return editor;
}

void ProjectsItemView::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (m_editing == index)
        m_editing = QPersistentModelIndex();
    QStyledItemDelegate::destroyEditor(editor, index);
}

QSize ProjectsItemView::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {kWidth, kHeight};
}

void ProjectsItemView::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    editor->setGeometry(option.rect.x(), option.rect.y() + kThumbHeight + 4, option.rect.width(), 20);
}
