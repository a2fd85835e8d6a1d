#pragma once
// Mask shape: The ellipse inscribed in the bounds.

#include "Core/Player/VEMaskView.h"

class EllipseMaskView : public VEMaskView {
public:
    using VEMaskView::VEMaskView;
    void drawWithContext(QPainter& painter) const override;
};
