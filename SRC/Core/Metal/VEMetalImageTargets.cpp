/*
 * Keeps targets and their texture locations in two parallel vectors, where entry i of one belongs
 * to entry i of the other. Every method that reads or changes them takes the owner's lock, and
 * changes keep both vectors the same length.
 */
#include "VEMetalImageTargets.h"

#include <algorithm>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A negative location clears index 0; cast as it is, -1 would become the largest 64-bit index.
uint64_t clearedIndex(int64_t location)
{
    return uint64_t(std::max<int64_t>(0, location));
}

} // namespace

void VEMetalImageTargets::add(const VEMetalImageOutputPtr& target, int64_t location)
{
    if (!target)
        return;
    Lock lock(lock_);
    auto it = std::find(targets_.begin(), targets_.end(), target);
    if (it != targets_.end()) {
        const size_t i = size_t(it - targets_.begin());
        // The same target at the same location is left alone, so its texture isn't cleared.
        if (locations_[i] != location) {
            target->clearTextureAtIndex(clearedIndex(locations_[i]));
            locations_[i] = location;
        }
        return;
    }
    if (sharedLocation_ == SharedLocation::Replaced) {
        auto held = std::find(locations_.begin(), locations_.end(), location);
        if (held != locations_.end()) {
            // The new target takes over the old one's entry. The location already matches, so
            // locations_ needs no change.
            targets_[size_t(held - locations_.begin())] = target;
            return;
        }
    }
    target->clearTextureAtIndex(clearedIndex(location));
    targets_.push_back(target);
    locations_.push_back(location);
}

int64_t VEMetalImageTargets::locationOf(const VEMetalImageOutputPtr& target) const
{
    Lock lock(lock_);
    auto it = std::find(targets_.begin(), targets_.end(), target);
    // Null is turned away along with a target not held, before the end iterator could be used as
    // an index.
    if (!target || it == targets_.end())
        return -1;
    return locations_[size_t(it - targets_.begin())];
}

void VEMetalImageTargets::remove(const VEMetalImageOutputPtr& target)
{
    Lock lock(lock_);
    auto it = std::find(targets_.begin(), targets_.end(), target);
    if (!target || it == targets_.end())
        return;
    // Taken before the erase, which invalidates the iterator; the same index then removes the
    // matching location.
    const size_t i = size_t(it - targets_.begin());
    target->clearTextureAtIndex(clearedIndex(locations_[i]));
    targets_.erase(it);
    locations_.erase(locations_.begin() + long(i));
}

void VEMetalImageTargets::clear()
{
    Lock lock(lock_);
    targets_.clear();
    locations_.clear();
}

std::vector<VEMetalImageOutputPtr> VEMetalImageTargets::targets() const
{
    Lock lock(lock_);
    return targets_;
}

std::vector<int64_t> VEMetalImageTargets::locations() const
{
    Lock lock(lock_);
    return locations_;
}
