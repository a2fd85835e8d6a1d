#pragma once
// Mask shape: A centred circle: the disc inscribed in the centred square of the smaller side.

#include "Core/Player/VEMaskView.h"

class RoundMaskView : public VEMaskView {
public:
    using VEMaskView::VEMaskView;
    void drawWithContext(QPainter& painter) const override;
};
