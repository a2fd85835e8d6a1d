#pragma once
// A reader's shared hold on a project's lock that keeps the project alive for
// as long as it is held. A clip or a track knows its project only weakly, and
// the editor may close the project while a render or sound thread reads
// through one: the lock is given up before the project goes.

#include <memory>
#include <shared_mutex>

class VEProject;

class VEProjectReadLock {
public:
    VEProjectReadLock() = default;
    // None for no project; free (not locked) on the thread that holds the
    // project's edit lock, as `VEProject::readLock()` is.
    explicit VEProjectReadLock(std::shared_ptr<const VEProject> project);
    VEProjectReadLock(VEProjectReadLock&&) = default;
    // No assignment: a memberwise one would let the old project go before
    // its lock.
    VEProjectReadLock& operator=(VEProjectReadLock&&) = delete;
    bool owns_lock() const { return m_lock.owns_lock(); }

private:
    std::shared_ptr<const VEProject> m_project; // declared first: outlives the lock
    std::shared_lock<std::shared_mutex> m_lock;
};
