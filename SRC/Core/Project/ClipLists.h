#pragma once
// Look-ups in a project's three clip lists, made in place: the lists of a
// large project hold thousands of clips, and an edit asks about a few.

#include "Core/Parameters/VEFilterSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"

#include <algorithm>
#include <memory>

namespace cliplists {

// Whether the asset, annotation or filter list holds the clip.
inline bool holds(const VEProject& project, const std::shared_ptr<VESource>& source)
{
    if (!source)
        return false;
    auto in = [&source](const auto& list) {
        return std::any_of(list.begin(), list.end(), [&source](const auto& clip) { return clip == source; });
    };
    return in(project.assetClips()) || in(project.annotations()) || in(project.filterSources());
}

} // namespace cliplists
