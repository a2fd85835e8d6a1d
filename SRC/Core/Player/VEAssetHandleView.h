#pragma once
// The handle of a video clip or an image clip of role 1.

#include "Core/Player/VESourceView.h"

class VEAssetHandleView : public VESourceView {
public:
    explicit VEAssetHandleView(QGraphicsItem* parent = nullptr);
    ~VEAssetHandleView() override;
};
