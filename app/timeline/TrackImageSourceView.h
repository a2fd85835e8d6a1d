#pragma once
// The clip view of a picture clip: a strip of thumbnails of the picture,
// covered in black while the file is missing.

#include "timeline/TrackSourceView.h"

class TrackImageSourceView : public TrackSourceView {
public:
    explicit TrackImageSourceView(QWidget* parent = nullptr);

    void setSource(const std::shared_ptr<VESource>& source) override;
    void updateSource() override;
    void resetSource() override;
    void updateFileState() override;
    void updateThumbsViewWithTime(double time, int64_t state) override;
    void updateFrameWithZoom(double zoom, int64_t state) override;

    VEThumbView* thumbView() const { return m_thumbView; }

protected:
    void layoutParts() override;

private:
    // The strip lays out 0.3 s later; only state 3 fetches missing pictures.
    void refreshThumbs(int64_t state);
};
