#pragma once
// What an edit tool strip reports to its owner, one call per user action on
// one of its controls, with the item model of that control. An owner
// overrides only what it listens to. States: 1 press, 2 change, 3 release.

#include <cstdint>
#include <memory>

class VEEditToolItem;
class VEEditToolView;

class VEEditToolViewDelegate {
public:
    virtual ~VEEditToolViewDelegate() = default;
    // A toggle button was clicked.
    virtual void editToolViewButtonDidSelect(VEEditToolView*, const std::shared_ptr<VEEditToolItem>&) {}
    // An entry of a pop-up list was chosen.
    virtual void editToolViewPopButtonDidSelectItem(VEEditToolView*, const std::shared_ptr<VEEditToolItem>&,
                                                    int64_t /*selectIndex*/)
    {
    }
    // The volume button moved its slider or opened its pop-up.
    virtual void editToolViewVolumeDidChange(VEEditToolView*, const std::shared_ptr<VEEditToolItem>&, float /*value*/,
                                             int32_t /*state*/)
    {
    }
    virtual void editToolViewSliderDidChange(VEEditToolView*, const std::shared_ptr<VEEditToolItem>&,
                                             double /*value*/, int32_t /*state*/)
    {
    }
};
