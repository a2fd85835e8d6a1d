/*
 * Runs the content and the finished handler on a worker thread that holds a reference to its own
 * object, so the object outlives the work.
 */
#include "recorders/devices/YVThread.h"

std::shared_ptr<YVThread> YVThread::startThreadWithContent(Content content, FinishedHander finishedHander)
{
    std::shared_ptr<YVThread> thread(new YVThread);
    thread->m_content = std::move(content);
    thread->m_finishedHander = std::move(finishedHander);
    return thread;
}

YVThread::~YVThread()
{
    if (!m_thread.joinable())
        return;
    // The last owner may be the work itself, letting go as it ends.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

bool YVThread::start()
{
    // The exchange lets exactly one caller through, even when two threads start the object
    // together.
    if (m_started.exchange(true))
        return false;
    m_executing = true;
    std::shared_ptr<YVThread> self = shared_from_this();
    m_thread = std::thread([self]() mutable {
        self->threadMain();
        // The flags change after the finished handler returns, so inside it `isExecuting()` is
        // still true. `isCancelled()` also becomes true after an ordinary run.
        self->m_cancelled = true;
        self->m_executing = false;
        self->m_finished = true;
        self.reset();
    });
    m_threadID = m_thread.get_id();
    return true;
}

void YVThread::threadMain()
{
    if (m_content)
        m_content();
    if (m_finishedHander)
        m_finishedHander(shared_from_this());
}
