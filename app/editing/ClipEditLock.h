#pragma once
// The exclusive hold of the project a clip belongs to, for the length of one
// write of what the render and audio threads read. A clip that belongs to no
// project yet takes the fallback's (by default the current project); with
// neither there is nothing to hold.

#include "Core/Project/VEProject.h"

#include <memory>
#include <optional>

class VESource;

struct ClipEditLock {
    explicit ClipEditLock(const std::shared_ptr<VESource>& source);
    ClipEditLock(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEProject>& fallback);

    std::optional<VEProject::EditLock> lock;
};
