#pragma once
// The clip view of a sticker: the sticker's own picture and a title label
// of its own, which takes the base label's place.

#include "timeline/TrackSourceView.h"

class TrackStickerSourceView : public TrackSourceView {
public:
    explicit TrackStickerSourceView(QWidget* parent = nullptr);

    void setSource(const std::shared_ptr<VESource>& source) override;
    QLabel* titleLabel() const override { return m_ownTitleLabel; }
    QLabel* imageView() const { return m_imageView; }

protected:
    void layoutParts() override;

private:
    QLabel* m_imageView = nullptr;
    QLabel* m_ownTitleLabel = nullptr;
};
