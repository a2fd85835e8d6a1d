#pragma once
// Mask shape: The triangle with its apex at the top middle and its base along the bottom edge.

#include "Core/Player/VEMaskView.h"

class TriangleView : public VEMaskView {
public:
    using VEMaskView::VEMaskView;
    void drawWithContext(QPainter& painter) const override;
};
