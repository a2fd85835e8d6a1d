#pragma once
// Mask shape: A hexagon in the centred square of the smaller side, with one corner at the middle of its low and of its high edge.

#include "Core/Player/VEMaskView.h"

class PolygonView : public VEMaskView {
public:
    using VEMaskView::VEMaskView;
    void drawWithContext(QPainter& painter) const override;
};
