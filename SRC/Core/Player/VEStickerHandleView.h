#pragma once
// The handle of a GIF or sticker clip (an image clip of role 2): its rotate
// handle sits across the top edge, and every refresh moves it to the clip's
// transform at the current time.

#include "Core/Player/VESourceView.h"

class VEStickerHandleView : public VESourceView {
public:
    explicit VEStickerHandleView(QGraphicsItem* parent = nullptr);
    ~VEStickerHandleView() override;

    void setSource(const std::shared_ptr<VESource>& source) override;
    void update() override;

protected:
    virtual void sticker_initData() {}
    virtual void sticker_initUI() {}
};
