#pragma once
// The clip view of a video clip: the clip's thumbnail strip in its body.

#include "timeline/TrackSourceView.h"

class TrackVideoSourceView : public TrackSourceView {
public:
    explicit TrackVideoSourceView(QWidget* parent = nullptr);
    void setSource(const std::shared_ptr<VESource>& source) override;
    void setFrame(const QRectF& frame) override;
    void updateThumbsViewWithTime(double time, int64_t state) override;
    void updateFrameWithZoom(double zoom, int64_t state) override;
};
