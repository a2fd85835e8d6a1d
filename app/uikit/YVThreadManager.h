#pragma once
// Runs blocks each on a thread of its own, never more at once than it has
// slots (the processor count for the shared pool). A start that finds every
// slot taken waits for one, up to a time limit, and says when it gave up.
// Handlers registered for a key run once, after the last running block with
// that key has finished, on that block's thread. The pool joins its threads
// when it goes.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

class YVThreadManager {
public:
    using Block = std::function<void()>;
    using FinishedHander = std::function<void(const QString& key)>;

    static constexpr std::chrono::milliseconds kDefaultWait{30000};

    // A pool with this many slots (at least one).
    explicit YVThreadManager(int slotCount);
    ~YVThreadManager();
    YVThreadManager(const YVThreadManager&) = delete;
    YVThreadManager& operator=(const YVThreadManager&) = delete;

    // The shared pool, with one slot per processor.
    static YVThreadManager& manager();

    // Runs the block on a new thread once a slot is free. False when no block
    // was given or no slot came free within the wait (the block then never runs).
    bool startThreadWithContent(Block content, const QString& key = {},
                                std::chrono::milliseconds wait = kDefaultWait);
    void setThreadFinishedHander(FinishedHander hander, const QString& key);
    int countOfThreads() const;
    int maxThreads() const { return slots_; }

private:
    struct Item {
        QString key;
        std::thread thread;
        bool finished = false; // the block has run
        bool done = false;     // the thread no longer needs the lock: it may be joined
    };
    struct Target {
        QString key;
        FinishedHander hander;
    };

    void finish(std::list<Item>::iterator item);
    // With the lock held: the key's handlers, taken, when none of its blocks is still running.
    std::vector<Target> takeTargetsOfFinishedKeyLocked(const QString& key);
    void reapFinished();

    const int slots_;
    int freeSlots_;
    mutable std::mutex mutex_;
    std::condition_variable slotFreed_;
    std::list<Item> threads_;
    std::vector<Target> targets_;
};
