#pragma once
// Work queues in the shape the engine was designed around: one main queue on
// the Qt event loop, named serial queues (each a worker thread), one global
// concurrent queue sized to the cores, and delayed blocks.

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace foundation {

using Block = std::function<void()>;

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Kind { Main, Serial, Concurrent };

    virtual ~DispatchQueue() = default;

    // The queue drained by the Qt event loop of the main thread.
    static std::shared_ptr<DispatchQueue> main();
    // The process-wide concurrent queue: a pool with one thread per core.
    static std::shared_ptr<DispatchQueue> global();
    // A new serial queue; blocks run one at a time, in order, on its own thread.
    // Every block queued runs, also after the last reference is dropped: the
    // drop waits for them, unless it happens inside one of the queue's own
    // blocks, when the worker finishes them on its own.
    static std::shared_ptr<DispatchQueue> serial(const QString& label);

    // Runs the block later on this queue. Returns false, and drops the
    // block, when nothing would ever run it: the main queue without an
    // application object.
    virtual bool async(Block block) = 0;
    // Runs the block and returns when it has finished. As with dispatch, a
    // serial queue runs it on the calling thread once everything queued before
    // it is done, with the queue held; the main queue runs it inline when
    // called on the main thread. Calling sync on the queue one is running on
    // deadlocks, as it does with dispatch. Returns false when the block did
    // not run: the main queue called from another thread without an
    // application object or once the application's event loop has ended (a
    // call waiting when it ends returns then, its block dropped).
    virtual bool sync(Block block) = 0;
    // Runs the block on this queue after the given number of seconds.
    void after(double seconds, Block block);

    // True while the calling code runs as a block of this queue.
    bool isCurrent() const;
    const QString& label() const { return label_; }
    Kind kind() const { return kind_; }

    // The queue whose block the calling thread is running, if any.
    static DispatchQueue* current();

protected:
    DispatchQueue(Kind kind, QString label) : kind_(kind), label_(std::move(label)) {}
    // Marks the calling thread as running a block of `queue` for the scope.
    struct CurrentScope {
        explicit CurrentScope(DispatchQueue* queue);
        ~CurrentScope();
        DispatchQueue* previous;
    };

private:
    Kind kind_;
    QString label_;
};

// dispatch_after: runs `block` on `queue` once `seconds` have passed.
void after(double seconds, const std::shared_ptr<DispatchQueue>& queue, Block block);

// True on the thread that runs the Qt event loop (the main queue's thread).
bool isMainThread();

// Runs the block inline when already on the main thread, otherwise posts it to the main queue.
void runOnMain(Block block);

// Runs the block on the thread of `context`, from its event loop, unless
// `context` is destroyed first (then the block is destroyed unrun): a queued
// call, as QMetaObject::invokeMethod makes one, whose hand-off the thread
// checker sees. Qt hands its queued calls over under locks of its own, which
// an uninstrumented Qt hides from the checker: what the posting thread wrote
// would read as racing with the block.
void postTo(QObject* context, Block block);
// As postTo, and waits until the block has run or has been destroyed unrun:
// true when it ran. Runs it inline when `context` lives on the calling
// thread.
bool postToAndWait(QObject* context, Block block);
// Runs the block on Qt's global thread pool, which the application object
// waits for as it goes, with a hand-off the thread checker sees (as postTo).
void startOnThreadPool(Block block);

// dispatch_apply on the global queue: runs block(i) for every i in [0, count)
// on the calling thread and the global queue's threads, each index once, in
// no particular order, and returns when all have run. The calling thread
// takes indexes too, so it finishes even when the pool is busy elsewhere.
// At most `mostHelpers` of the pool's threads join it (all of them by default).
void apply(size_t count, const std::function<void(size_t)>& block, size_t mostHelpers = SIZE_MAX);

// Waits until the global queue has no block queued or running, at most
// `limit`: true when it is idle. Called before the application object goes:
// a block still reading a picture then would use the image plugins as they
// are unloaded at exit. A block that waits on the main thread is waited for
// only until the limit.
bool waitForGlobalQueue(std::chrono::milliseconds limit);

} // namespace foundation
