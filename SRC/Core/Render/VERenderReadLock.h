#pragma once
// The render's hold on a project's read lock. A frame takes it while it
// copies what it needs from the model (clip choice, parameters, texts);
// nested holds on the same thread are free, so a reader called inside the
// graph build does not lock the project twice. Free-standing clips (the
// export watermark, previews) have no project and need no hold.

#include <memory>
#include <shared_mutex>

class VEProject;
class VESource;

class VERenderReadLock {
public:
    explicit VERenderReadLock(const std::shared_ptr<VEProject>& project);
    // The project of the clip, when it has one.
    explicit VERenderReadLock(const VESource* source);
    ~VERenderReadLock();
    VERenderReadLock(const VERenderReadLock&) = delete;
    VERenderReadLock& operator=(const VERenderReadLock&) = delete;

private:
    void take(const std::shared_ptr<VEProject>& project);

    std::shared_ptr<VEProject> m_project;
    std::shared_lock<std::shared_mutex> m_lock;
    bool m_outermost = false;
};
