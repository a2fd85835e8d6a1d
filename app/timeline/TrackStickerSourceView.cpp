/*
 * Shows a sticker clip with its picture, decoded from the clip's file at 28 by 28, between the
 * base view's row start and the title.
 */
#include "timeline/TrackStickerSourceView.h"


#include "Core/Project/VESource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QImageReader>
#include <QLabel>

TrackStickerSourceView::TrackStickerSourceView(QWidget* parent) : TrackSourceView(parent)
{
    m_imageView = new QLabel(this);
    addBodyPart(m_imageView);
    m_imageView->setAlignment(Qt::AlignCenter);
}

QRectF TrackStickerSourceView::titleFrame() const
{
    // The 32 is the picture's 28 plus a gap of 4: with title at 20 and a content width of 100, the
    // title runs from 52 to 96.
    return QRectF(rowPositions().title + 32, 40, std::max(0.0, contentBounds().width() - rowPositions().title - 36), 16);
}

void TrackStickerSourceView::setSource(const std::shared_ptr<VESource>& source)
{
    TrackSourceView::setSource(source);
    // A null source gives an empty path, so the read fails and the label is cleared.
    QImageReader reader(source ? source->filePath() : QString());
    reader.setScaledSize(QSize(28, 28));
    m_imageView->setPixmap(QPixmap::fromImage(reader.read()));
}

void TrackStickerSourceView::layoutParts()
{
    // The picture stands after the kind icon, the title after the picture.
    ui::setBottomLeftFrame(m_imageView, inView(QRectF(rowPositions().title, 30, 28, 28)));
    clipToBody(m_imageView);
}
