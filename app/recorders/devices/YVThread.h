#pragma once
// One unit of work on a thread of its own: the content runs, then the
// finished handler hears which thread it was, both on the worker thread.
// The thread is made by `start`, so an object never started holds nothing
// and goes when its last owner lets go. A started one keeps itself alive
// until its work is done, even when nobody else holds it. It runs once: a
// second start is refused. Its thread is joined when the object goes from
// another thread and let go when it goes on its own thread, so no thread is
// ever left joinable.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class YVThread : public std::enable_shared_from_this<YVThread> {
public:
    using Content = std::function<void()>;
    using FinishedHander = std::function<void(const std::shared_ptr<YVThread>& thread)>;

    // A new object holding both callbacks; its thread is not started.
    static std::shared_ptr<YVThread> startThreadWithContent(Content content, FinishedHander finishedHander);
    ~YVThread();
    YVThread(const YVThread&) = delete;
    YVThread& operator=(const YVThread&) = delete;

    // Starts the thread; false when it was started before (running or finished).
    bool start();
    // The content then the finished handler, on the calling thread.
    void threadMain();

    bool isExecuting() const { return m_executing.load(); }
    bool isFinished() const { return m_finished.load(); }
    bool isCancelled() const { return m_cancelled.load(); }
    std::thread::id threadID() const { return m_threadID; }

    const QString& key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    const Content& content() const { return m_content; }
    void setContent(Content content) { m_content = std::move(content); }
    const FinishedHander& finishedHander() const { return m_finishedHander; }
    void setFinishedHander(FinishedHander hander) { m_finishedHander = std::move(hander); }

private:
    YVThread() = default;

    QString m_key;
    Content m_content;
    FinishedHander m_finishedHander;
    std::thread m_thread;
    std::thread::id m_threadID;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_executing{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_cancelled{false};
};
