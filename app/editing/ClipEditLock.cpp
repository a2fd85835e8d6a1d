/*
 * Resolves the clip to one project and holds that project's edit lock until the object is
 * destroyed.
 */
#include "editing/ClipEditLock.h"

#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"

ClipEditLock::ClipEditLock(const std::shared_ptr<VESource>& source)
    : ClipEditLock(source, VEProjectManager::defaultManager()->currentProject())
{
}

ClipEditLock::ClipEditLock(const std::shared_ptr<VESource>& source, const std::shared_ptr<VEProject>& fallback)
{
    auto project = source ? source->project() : nullptr;
    // A null clip takes the fallback too.
    if (!project)
        project = fallback;
    if (project)
        lock.emplace(*project);
}
