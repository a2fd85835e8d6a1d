#include "Core/Player/VEStickerHandleView.h"

VEStickerHandleView::VEStickerHandleView(QGraphicsItem* parent) : VESourceView(parent)
{
    sticker_initData();
    sticker_initUI();
}

VEStickerHandleView::~VEStickerHandleView() = default;

void VEStickerHandleView::setSource(const std::shared_ptr<VESource>& source)
{
    // The clip's picture is not reloaded here: showing a handle leaves its
    // clip as it is.
    VESourceView::setSource(source);
    setRotationPostionType(2);
}

void VEStickerHandleView::update()
{
    updateWithTime(currentTime());
}
