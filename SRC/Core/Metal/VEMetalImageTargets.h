#pragma once
// The targets of a frame graph source or node, each with the texture
// location it takes the frame at, under its owner's lock. Adding a target
// clears the texture at its location, so a texture another source left
// there is not taken for this one's; adding one already held at another
// location moves it (clearing the old one), and removing it clears its
// location. A location below 0 clears location 0. A source keeps one target
// a location (a new one takes the other's place); a node lets several
// targets share one.

#include "VEMetalImageOutputProtocal.h"

#include <mutex>
#include <vector>

class VEMetalImageTargets {
public:
    enum class SharedLocation { Kept, Replaced };
    VEMetalImageTargets(std::recursive_mutex& lock, SharedLocation sharedLocation)
        : lock_(lock), sharedLocation_(sharedLocation)
    {
    }

    void add(const VEMetalImageOutputPtr& target, int64_t location);
    // -1 for a target not held.
    int64_t locationOf(const VEMetalImageOutputPtr& target) const;
    void remove(const VEMetalImageOutputPtr& target);
    void clear();
    std::vector<VEMetalImageOutputPtr> targets() const;
    std::vector<int64_t> locations() const;

private:
    std::recursive_mutex& lock_;
    const SharedLocation sharedLocation_;
    std::vector<VEMetalImageOutputPtr> targets_;
    std::vector<int64_t> locations_;
};
