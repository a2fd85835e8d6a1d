#pragma once
// The handle of a mosaic filter clip: moving or scaling it writes the
// mosaic region (fractions of the picture, its vertical origin measured from
// the top) from the handle's frame. It never rotates.

#include "Core/Player/VESourceView.h"

class VEMosaicHandleView : public VESourceView {
public:
    explicit VEMosaicHandleView(QGraphicsItem* parent = nullptr);
    ~VEMosaicHandleView() override;

    void setSource(const std::shared_ptr<VESource>& source) override;
    void baseFrameToMosaicRect();

protected:
    void sourceFrameDidChange() override { baseFrameToMosaicRect(); }
};
