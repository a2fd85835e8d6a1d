/*
 * Keeps a per-thread list of held projects, so the outermost hold locks and a nested one for the
 * same project leaves m_outermost false and its destructor does nothing.
 */
#include "Core/Render/VERenderReadLock.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"

#include <vector>

namespace {

// The projects whose read lock this thread holds through the render.
thread_local std::vector<const VEProject*> t_held;

bool heldHere(const VEProject* project)
{
    for (const auto* p : t_held)
        if (p == project)
            return true;
    return false;
}

} // namespace

VERenderReadLock::VERenderReadLock(const std::shared_ptr<VEProject>& project)
{
    take(project);
}

VERenderReadLock::VERenderReadLock(const VESource* source)
{
    if (source)
        take(source->project());
}

void VERenderReadLock::take(const std::shared_ptr<VEProject>& project)
{
    if (!project || heldHere(project.get()))
        return;
    // Declared before m_lock, this reference is dropped only after the lock has been released.
    m_project = project;
    m_lock = project->readLock();
    t_held.push_back(project.get());
    m_outermost = true;
}

VERenderReadLock::~VERenderReadLock()
{
    if (!m_outermost)
        return;
    // The list is per thread, so a hold must end on the thread that took it.
    for (auto it = t_held.begin(); it != t_held.end(); ++it)
        if (*it == m_project.get()) {
            t_held.erase(it);
            break;
        }
}
