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

namespace {
// The placeholder: the black box with the media's sign, in the painter's font.
void drawEmptyBox(QPainter& painter, const QRect& box, bool audio)
{
    QPainterPath rounded;
    rounded.addRoundedRect(box, 6, 6);
    painter.fillPath(rounded, Qt::black);
    painter.setPen(QColor(255, 255, 255, 100));
    painter.drawText(box, Qt::AlignCenter, audio ? QStringLiteral("♪") : QStringLiteral("▶"));
}
} // namespace

const ProjectsItemView::Look& ProjectsItemView::look(const QStyleOptionViewItem& option, qreal devicePixelRatio) const
{
    const QColor ground = option.palette.color(QPalette::Base);
    if (m_look.base == option.font && m_look.devicePixelRatio == devicePixelRatio && m_look.ground == ground
        && !m_look.emptyBox[0].isNull())
        return m_look;
    m_smallTexts.clear();
    m_nameTexts.clear();
    m_baseTexts.clear();
    m_elidedNames.clear();
    m_look.base = option.font;
    m_look.small = option.font;
    m_look.small.setPointSizeF(8);
    m_look.small.setWeight(QFont::DemiBold);
    m_look.name = option.font;
    m_look.name.setWeight(QFont::Medium);
    m_look.devicePixelRatio = devicePixelRatio;
    m_look.ground = ground;
    const QRect box(0, 0, kWidth, kThumbHeight);
    for (int audio = 0; audio < 2; ++audio) {
        // Made on the view's own opaque ground, the box is copied, not blended, onto it.
        QPixmap pixmap(box.size() * devicePixelRatio);
        pixmap.setDevicePixelRatio(devicePixelRatio);
        pixmap.fill(ground.alpha() == 255 ? ground : QColor(Qt::transparent));
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(option.font);
        drawEmptyBox(painter, box, audio);
        m_look.emptyBox[audio] = pixmap;
    }
    return m_look;
}

const QStaticText& ProjectsItemView::laidOut(QHash<QString, QStaticText>& cache, const QString& text, const QFont& font)
{
    auto found = cache.find(text);
    if (found == cache.end()) {
        // A long list shows few texts twice: a bound keeps the cache small.
        if (cache.size() > 2000)
            cache.clear();
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.prepare(QTransform(), font);
        found = cache.insert(text, laid);
    }
    return *found;
}

const QDateTime& ProjectsItemView::now() const
{
    if (!m_nowAge.isValid() || m_nowAge.elapsed() > 1000) {
        m_now = QDateTime::currentDateTime();
        m_nowAge.start();
    }
    return m_now;
}

void ProjectsItemView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto record = index.data(ProjectsModel::RecordRole).value<ProjectInfoRecord>();
    if (!record)
        return;
    const Look& shared = look(option, painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect box(option.rect.x(), option.rect.y(), option.rect.width(), kThumbHeight);
    const QImage thumbnail = index.data(ProjectsModel::ThumbnailRole).value<QImage>();
    if (!thumbnail.isNull()) {
        QPainterPath rounded;
        rounded.addRoundedRect(box, 6, 6);
        painter->fillPath(rounded, Qt::black);
        const QImage fitted = thumbnail.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->setClipPath(rounded);
        painter->drawImage(box.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
        painter->setClipping(false);
    } else if (box.size() == QSize(kWidth, kThumbHeight)) {
        painter->drawPixmap(box.topLeft(), shared.emptyBox[record->mediaType == 1 ? 1 : 0]);
    } else {
        drawEmptyBox(*painter, box, record->mediaType == 1);
    }
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
    }
    // Each text as drawText would place it in its rectangle: right and bottom
    // for the duration, left and centred in height for the name and the date.
    painter->setFont(shared.small);
    painter->setPen(QColor(255, 255, 255, 222));
    const QRect durationRect = box.adjusted(6, 0, -6, -4);
    const QStaticText& duration = laidOut(m_smallTexts, ProjectInfoCell::durationText(record->duration), shared.small);
    painter->drawStaticText(QPointF(durationRect.x() + durationRect.width() - duration.size().width(),
                                    durationRect.y() + durationRect.height() - duration.size().height()),
                            duration);
    painter->setFont(shared.name);
    painter->setPen(Qt::white);
    const QRect nameRect(option.rect.x(), box.bottom() + 4, option.rect.width(), 18);
    if (!m_editing.isValid() || m_editing != index) {
        const QString projectName = record->projectName;
        const QStaticText* name = &laidOut(m_nameTexts, projectName, shared.name);
        if (name->size().width() > nameRect.width()) {
            const QString key = QString::number(nameRect.width()) + QLatin1Char('\n') + projectName;
            auto elided = m_elidedNames.constFind(key);
            if (elided == m_elidedNames.constEnd()) {
                if (m_elidedNames.size() > 2000)
                    m_elidedNames.clear();
                elided = m_elidedNames.insert(
                    key, painter->fontMetrics().elidedText(projectName, Qt::ElideRight, nameRect.width()));
            }
            name = &laidOut(m_nameTexts, *elided, shared.name);
        }
        painter->drawStaticText(QPointF(nameRect.x(), nameRect.y() + (nameRect.height() - name->size().height()) / 2),
                                *name);
    }
    painter->setFont(shared.base);
    painter->setPen(QColor(255, 255, 255, 153));
    const QRect dateRect(option.rect.x(), nameRect.bottom() + 1, option.rect.width(), 16);
    const QStaticText& date = laidOut(m_baseTexts, ProjectInfoCell::dateText(record->modifyTime, now()), shared.base);
    painter->drawStaticText(QPointF(dateRect.x(), dateRect.y() + (dateRect.height() - date.size().height()) / 2), date);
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
