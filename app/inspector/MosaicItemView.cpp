/*
 * Draws one selectable tile from three child widgets: a picture label, a name label and a
 * transparent button laid over the picture. Setting the type writes the name at once, while the
 * picture arrives through a callback from the filter image manager. Selection only changes the
 * border, and a click is passed to the stored handler without changing the selection here, so the
 * handler's owner decides which tile is selected.
 */
#include "inspector/MosaicItemView.h"

#include "resources/FilterImageManager.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

MosaicItemView::MosaicItemView(QWidget* parent)
    : QWidget(parent)
    , mosaicImg_(new QLabel(this))
    , nameLbl_(new QLabel(this))
    , selectBtn_(new QPushButton(this))
{
    resize(80, 77);
    // Stretches the thumbnail to fill its label, whatever size the delivered image has.
    mosaicImg_->setScaledContents(true);
    // 11 points: the longest name ("Particle Mosaic") fits the 80-point tile.
    nameLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 11, QFont::Normal));
    nameLbl_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    nameLbl_->setAlignment(Qt::AlignCenter);
    selectBtn_->setFlat(true);
    selectBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // The handler is looked up at click time, so it can be set or replaced after construction;
    // with none set, a click does nothing.
    connect(selectBtn_, &QPushButton::clicked, this, [this] {
        if (selectHandle_)
            selectHandle_(this);
    });
    applyBorder();
}

QString MosaicItemView::nameOfType(int32_t type)
{
    // Type 3 has no name here and, like any other unlisted number, gives an empty label.
    switch (type) {
    case 0:
        return uikit::localizedString(QStringLiteral("Pixel Mosaic"));
    case 1:
        return uikit::localizedString(QStringLiteral("Circular Mosaic"));
    case 2:
        return uikit::localizedString(QStringLiteral("Hexagon Mosaic"));
    case 4:
        return uikit::localizedString(QStringLiteral("Particle Mosaic"));
    default:
        return {};
    }
}

void MosaicItemView::setMosaicType(int32_t type)
{
    mosaicType_ = type;
    nameLbl_->setText(nameOfType(type));
    // The guard turns null when the tile is destroyed, so a late callback touches nothing. A null
    // image leaves the current picture in place.
    QPointer<MosaicItemView> self(this);
    FilterImageManager::manager().setMosaicType(type, FilterImageManager::bundleImage(QStringLiteral("Mosaic_Base")),
                                                [self](const QImage& image) {
                                                    if (self && !image.isNull())
                                                        self->mosaicImg_->setPixmap(QPixmap::fromImage(image));
                                                });
}

void MosaicItemView::setIsMosaicSelected(bool selected)
{
    isMosaicSelected_ = selected;
    applyBorder();
}

void MosaicItemView::applyBorder()
{
    mosaicImg_->setStyleSheet(
        QStringLiteral("QLabel { background: #2B2B2B; border-radius: 4px; border: %1px solid %2; }")
            .arg(isMosaicSelected_ ? 2 : 0)
            .arg(SystemColorManager::systemColorManager().mainColor().name()));
    // Keeps the width readable as a number, since the style sheet holds it only as text.
    mosaicImg_->setProperty("borderWidth", isMosaicSelected_ ? 2 : 0);
}

void MosaicItemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The thumbnail on top, the name beneath it.
    mosaicImg_->setGeometry(0, 0, width(), 54);
    // The button covers only the picture, so clicks on the name miss it. At the initial height of
    // 77 the name starts at 62, leaving 8 points below the 54-point picture.
    selectBtn_->setGeometry(mosaicImg_->geometry());
    nameLbl_->setGeometry(0, height() - 15, width(), 15);
}
