#pragma once
// The clip view of a filter, effect, mosaic or mask clip: its icon and the
// precise name of what it applies as its title.

#include "timeline/TrackSourceView.h"

#include <optional>

class VEMaskFilter;

class TrackFilterSourceView : public TrackSourceView {
public:
    explicit TrackFilterSourceView(QWidget* parent = nullptr);

    void setSource(const std::shared_ptr<VESource>& source) override;
    void updateSource() override;
    QRectF titleFrame() const override;

    // The name of the mosaic, look-up table, mask or filter; an empty one keeps "Mosaic" or "Filter".
    static QString preciseTitle(const VESource& source);
    // A mask's shape name; none when no shape matches its stored picture.
    static std::optional<QString> maskTitle(const VEMaskFilter& mask);
};
