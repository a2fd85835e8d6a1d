#include "uikit/YVThreadManager.h"

#include <algorithm>

YVThreadManager::YVThreadManager(int slotCount) : slots_(slotCount < 1 ? 1 : slotCount), freeSlots_(slots_)
{
}

YVThreadManager::~YVThreadManager()
{
    std::list<Item> all;
    {
        std::lock_guard lock(mutex_);
        all.swap(threads_);
    }
    for (Item& item : all) {
        if (item.thread.joinable())
            item.thread.join();
    }
}

YVThreadManager& YVThreadManager::manager()
{
    static YVThreadManager shared(int(std::max(1u, std::thread::hardware_concurrency())));
    return shared;
}

void YVThreadManager::reapFinished()
{
    // Called with the lock held: threads that are past their last use of the
    // lock are joined here, so none is left running unjoined. A thread whose
    // block has run but whose slot is not yet given back still needs the lock,
    // and joining it here would wait for ever.
    for (auto it = threads_.begin(); it != threads_.end();) {
        if (it->done && it->thread.joinable() && it->thread.get_id() != std::this_thread::get_id()) {
            it->thread.join();
            it = threads_.erase(it);
        } else {
            ++it;
        }
    }
}

bool YVThreadManager::startThreadWithContent(Block content, const QString& key, std::chrono::milliseconds wait)
{
    if (!content)
        return false;
    std::unique_lock lock(mutex_);
    if (!slotFreed_.wait_for(lock, wait, [this] { return freeSlots_ > 0; }))
        return false;
    reapFinished();
    --freeSlots_;
    threads_.push_back(Item{key, {}, false});
    const auto item = std::prev(threads_.end());
    item->thread = std::thread([this, item, content = std::move(content)] {
        content();
        finish(item);
    });
    return true;
}

void YVThreadManager::finish(std::list<Item>::iterator item)
{
    QString key;
    std::vector<Target> due;
    {
        // Whether this block is its key's last is told under the same lock
        // that marks it finished: of blocks finishing together exactly one
        // is last, and a handler registered once they are all finished waits
        // for the key's next block, even while a thread of theirs is still
        // on its way out.
        std::lock_guard lock(mutex_);
        item->finished = true;
        key = item->key;
        due = takeTargetsOfFinishedKeyLocked(key);
    }
    for (const Target& target : due)
        target.hander(key);
    {
        std::lock_guard lock(mutex_);
        ++freeSlots_;
        item->done = true;
    }
    // The slot is held while the key's handlers run.
    slotFreed_.notify_one();
}

std::vector<YVThreadManager::Target> YVThreadManager::takeTargetsOfFinishedKeyLocked(const QString& key)
{
    std::vector<Target> due;
    for (const Item& item : threads_) {
        if (!item.finished && item.key == key)
            return due;
    }
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->key == key) {
            due.push_back(std::move(*it));
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

void YVThreadManager::setThreadFinishedHander(FinishedHander hander, const QString& key)
{
    if (!hander || key.isEmpty())
        return;
    std::lock_guard lock(mutex_);
    targets_.push_back(Target{key, std::move(hander)});
}

int YVThreadManager::countOfThreads() const
{
    std::lock_guard lock(mutex_);
    int running = 0;
    for (const Item& item : threads_)
        running += item.finished ? 0 : 1;
    return running;
}
