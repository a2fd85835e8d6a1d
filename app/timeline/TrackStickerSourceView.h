#pragma once
// The clip view of a sticker: the sticker's own picture, the title after it.

#include "timeline/TrackSourceView.h"

class TrackStickerSourceView : public TrackSourceView {
public:
    explicit TrackStickerSourceView(QWidget* parent = nullptr);

    void setSource(const std::shared_ptr<VESource>& source) override;
    QRectF titleFrame() const override;
    QLabel* imageView() const { return m_imageView; }

protected:
    void layoutParts() override;

private:
    QLabel* m_imageView = nullptr;
};
