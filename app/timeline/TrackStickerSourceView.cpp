#include "timeline/TrackStickerSourceView.h"


#include "Core/Project/VESource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QImageReader>
#include <QLabel>

TrackStickerSourceView::TrackStickerSourceView(QWidget* parent) : TrackSourceView(parent)
{
    m_imageView = new QLabel(contentView());
    m_imageView->setAlignment(Qt::AlignCenter);
    m_ownTitleLabel = addOwnTitleLabel();
}

void TrackStickerSourceView::setSource(const std::shared_ptr<VESource>& source)
{
    TrackSourceView::setSource(source);
    QImageReader reader(source ? source->filePath() : QString());
    reader.setScaledSize(QSize(28, 28));
    m_imageView->setPixmap(QPixmap::fromImage(reader.read()));
}

void TrackStickerSourceView::layoutParts()
{
    const double body = contentBounds().width();
    // The picture stands after the kind icon, the title after the picture.
    ui::setBottomLeftFrame(m_imageView, QRectF(rowPositions().title, 30, 28, 28));
    ui::setBottomLeftFrame(m_ownTitleLabel, QRectF(rowPositions().title + 32, 40, std::max(0.0, body - rowPositions().title - 36), 16));
}
