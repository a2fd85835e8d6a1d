#pragma once
// One track with its clips: the row record the timeline's data sources hand around.

#include <memory>
#include <vector>

class VESource;
class VETrackItem;

class VETrackLayerModel {
public:
    std::shared_ptr<VETrackItem> trackItem;
    std::vector<std::shared_ptr<VESource>> sources;
};
