#pragma once
// The clip thumbnail strip, as far as the timeline's clip cells use it: it
// takes a clip of the main clip list and a scale, and refreshes (2 the scale
// changed, 3 everything) only when there is something to show. Fetching and
// caching the frames belongs to the player surface; until it is built the
// strip is drawn as plain frames across the visible width.

#include "platform/ui/BottomLeftView.h"

#include <memory>

class VESource;

class VEThumbView : public ui::BottomLeftView {
public:
    explicit VEThumbView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    const std::shared_ptr<VESource>& source() const { return m_source; }
    // Only a clip of the main clip list; none, other clips and the clip shown already are ignored.
    void setSource(const std::shared_ptr<VESource>& source);
    double widthOfSeconds() const { return m_widthOfSeconds; }
    void setWidthOfSeconds(double value);
    void updateImageWithState(int64_t state);
    // How many refreshes did work, and the state of the last one.
    int refreshCount() const { return m_refreshCount; }
    int64_t lastState() const { return m_lastState; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<VESource> m_source;
    double m_widthOfSeconds = 0;
    int m_refreshCount = 0;
    int64_t m_lastState = 0;
};
