#pragma once
// The handle of a mask filter clip: moving or scaling it writes the mask's
// centre offset and size (in units of the picture) from the handle's frame.
// It never rotates.

#include "Core/Player/VESourceView.h"

class VEMaskHandleView : public VESourceView {
public:
    explicit VEMaskHandleView(QGraphicsItem* parent = nullptr);
    ~VEMaskHandleView() override;

    void setSource(const std::shared_ptr<VESource>& source) override;
    void baseFrameToMaskRect();

protected:
    void sourceFrameDidChange() override { baseFrameToMaskRect(); }
};
