#include "media/MediaThumbItem.h"
#include "platform/foundation/FileNames.h"

#include "media/MediaListView.h"
#include "media/MediaThumbPreview.h"
#include "shell/TLMediaModel.h"
#include "projects/TLMediaSource.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// The picture area above the name.
constexpr QRectF kPicture(MediaThumbItem::kPictureRect);

// What stands in for a picture: by kind (1 video, 2 picture, 3 sound), for a
// missing file or for one without a thumbnail (none for a picture, whose
// thumbnail is the picture itself).
QString standInPicture(int sourceType, bool missing)
{
    switch (sourceType) {
    case 1: return missing ? QStringLiteral("ic_preview_miss_video") : QStringLiteral("ic_mediaSource_video");
    case 2: return missing ? QStringLiteral("ic_preview_miss_Picture") : QString();
    case 3: return missing ? QStringLiteral("ic_preview_miss_audio") : QStringLiteral("img_material_audio");
    default: return {};
    }
}

QString kindIcon(int sourceType)
{
    switch (sourceType) {
    case 1: return QStringLiteral("ic_media_video");
    case 2: return QStringLiteral("ic_edit_picture");
    case 3: return QStringLiteral("ic_media_audio");
    default: return {};
    }
}
} // namespace

MediaThumbItem::MediaThumbItem(const MediaListView* view, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_view(view)
{
}

QSize MediaThumbItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {kWidth, kHeight};
}

void MediaThumbItem::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto& sources = m_view->sourceArrM();
    if (index.row() < 0 || index.row() >= int(sources.size()))
        return;
    const TLMediaSource& item = *sources[size_t(index.row())];
    const QColor main = SystemColorManager::systemColorManager().mainColor();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(option.rect.topLeft());

    QPainterPath frame;
    frame.addRoundedRect(kPicture, 4, 4);
    painter->fillPath(frame, Qt::black);
    const bool missing = !MediaListView::isFilePathValid(item.filePath);
    painter->setClipPath(frame);
    const MediaThumbPreview& preview = m_view->thumbPreview();
    const bool previewing = !missing && preview.row() == index.row() && !preview.frame().isNull();
    if (const QImage& picture = previewing ? preview.frame() : item.thumbImg; !missing && !picture.isNull()) {
        // Fitted proportionally inside the frame, centred.
        const QSizeF fitted = QSizeF(picture.size()).scaled(kPicture.size(), Qt::KeepAspectRatio);
        const QRectF target(kPicture.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter->drawImage(target, picture);
        // The scrub mark stands at the pointer while the preview is off its start.
        if (previewing && preview.markX() >= 0)
            painter->fillRect(QRectF(preview.markX() - 1, 0, 2, kPicture.height()), QColor(0xE7, 0x3B, 0x5A));
    } else if (const QPixmap stand = ui::imageNamed(standInPicture(item.sourceType, missing)); !stand.isNull()) {
        // A missing file shows its kind's small sign near the top; a file
        // without a picture of its own its kind's square in the middle.
        const double h = kPicture.height();
        const QRectF place = missing ? QRectF(kPicture.width() / 2 - 30, 8, 60, 60)
                                     : QRectF(kPicture.width() / 2 - h / 2, 0, h, h);
        painter->drawPixmap(place, stand, stand.rect());
    }
    painter->setClipping(false);

    // The kind's icon and the length sit over the picture's lower left
    // corner, each with a faint shadow; a picture has no length.
    const QColor shadow(0, 0, 0, 66);
    const QRectF iconRect(6, kPicture.bottom() - 18, 14, 14);
    if (const QPixmap icon = ui::imageNamed(kindIcon(item.sourceType)); !icon.isNull()) {
        QImage shade = icon.toImage();
        QPainter tint(&shade);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shade.rect(), shadow);
        tint.end();
        painter->drawImage(iconRect.translated(0, 1), shade);
        painter->drawPixmap(iconRect, icon, icon.rect());
    }
    const QFont small = uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Semibold"), 10, QFont::DemiBold);
    painter->setFont(small);
    if (item.sourceType != 2 && item.sourceDuration > 0) {
        const QRectF timeRect(24, kPicture.bottom() - 18, 80, 14);
        const QString length = TLMediaModel::validStringFromDuration(item.sourceDuration);
        painter->setPen(shadow);
        painter->drawText(timeRect.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, length);
        painter->setPen(Qt::white);
        painter->drawText(timeRect, Qt::AlignLeft | Qt::AlignVCenter, length);
    }
    // An item a clip of the open project uses carries its mark at the top left.
    if (item.isUsed()) {
        const QPixmap used = ui::imageNamed(QStringLiteral("ic_media_added"));
        painter->drawPixmap(QRectF(kUsedRect), used, used.rect());
    }
    // The star and the add button show while the pointer is over the tile.
    const bool hovered = index.row() == m_view->hoverItem();
    if (hovered && m_view->hoverShowsStar()) {
        const QPixmap star = ui::imageNamed(item.isCollected ? QStringLiteral("ic_fodder_collect")
                                                             : QStringLiteral("ic_fodder_uncollect"));
        painter->drawPixmap(QRectF(kStarRect), star, star.rect());
    }
    if (hovered && m_view->hoverShowsAddBtn()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(main);
        painter->drawEllipse(QRectF(kAddRect));
        painter->setPen(QPen(Qt::white, 2));
        const QPointF c = QRectF(kAddRect).center();
        painter->drawLine(c - QPointF(5, 0), c + QPointF(5, 0));
        painter->drawLine(c - QPointF(0, 5), c + QPointF(0, 5));
    }
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(main, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(kPicture.adjusted(1, 1, -1, -1), 4, 4);
    }

    painter->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    painter->setPen(Qt::white);
    const QRectF nameRect(0, kPicture.bottom() + 4, kWidth, kHeight - kPicture.bottom() - 4);
    painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop,
                      painter->fontMetrics().elidedText(foundation::shownFileName(item.fileName), Qt::ElideMiddle, kWidth));
    painter->restore();
}
