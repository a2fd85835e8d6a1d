#pragma once
// The badge row of a clip cell: one badge for the clip's in, cycle or
// third-kind animation, one for its out animation (at the right end), and
// one for each filter of its render parameter. A click toggles a badge and
// reports it.

#include "platform/ui/BottomLeftView.h"

#include <functional>
#include <memory>
#include <vector>

class VEBaseButton;
class VESource;

class VESourceCellEffectButtonView : public ui::BottomLeftView {
public:
    enum BadgeTag { kFilter = 1, kInAnimation = 3, kOutAnimation = 4, kCycleAnimation = 5, kThirdAnimation = 6 };
    using DidSelected = std::function<void(VEBaseButton*, const std::shared_ptr<VESource>&, int tag)>;

    explicit VESourceCellEffectButtonView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    void setDidSelected(DidSelected handler) { m_didSelected = std::move(handler); }
    const std::shared_ptr<VESource>& source() const { return m_source; }
    void setSource(const std::shared_ptr<VESource>& source);
    const std::vector<VEBaseButton*>& dataArray() const { return m_dataArray; }
    void resetButtonView();
    void updateButtonViewFrame();
    // Places the badges later on the main queue.
    void updateFrame();
    void buttonClick(VEBaseButton* badge);
    void setFrame(const QRectF& frame) override;

private:
    VEBaseButton* addBadge(int tag);

    DidSelected m_didSelected;
    std::shared_ptr<VESource> m_source;
    std::vector<VEBaseButton*> m_dataArray;
};
