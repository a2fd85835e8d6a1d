#include "uikit/BackingStorePrefault.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

namespace uikit {

namespace {
// A few workers, and pieces small enough that the main thread, arriving at
// the first paint, takes a fair share of what is left.
constexpr int kWorkers = 2;
constexpr size_t kPieces = 12;

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14
#endif

// The workers' own threads, of the lowest priority (SCHED_IDLE). Putting in a
// page takes the kernel microseconds, a frame's worth milliseconds; workers of
// the ordinary priority held the processors that the X server, asked by the
// main thread for a reply while the window maps, was woken on, and both waited
// for them. Any ordinary thread preempts these at once, and an idle processor
// still runs them at full speed. An unprivileged thread cannot leave that
// class again, so they are not the shared queue's threads.
class IdleWorkers {
public:
    static IdleWorkers& shared()
    {
        static IdleWorkers workers;
        return workers;
    }

    void post(std::function<void()> job)
    {
        {
            std::lock_guard hold(m_lock);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    IdleWorkers()
    {
        for (int worker = 0; worker < kWorkers; ++worker)
            m_threads.emplace_back([this] { serve(); });
    }

    ~IdleWorkers()
    {
        {
            std::lock_guard hold(m_lock);
            m_quitting = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    void serve()
    {
        pthread_setname_np(pthread_self(), "pages-ahead");
        const sched_param none{};
        // Where the class is refused, the work is the same, only not yielding.
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock hold(m_lock);
                m_wake.wait(hold, [this] { return m_quitting || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_quitting = false;
    std::vector<std::thread> m_threads;
};

// Whether the kernel puts in pages on request; until known, assumed.
std::atomic<bool> populates{true};
} // namespace

// The whole pages of the backing store's memory in pieces, taken one at a
// time by the workers and, at the first paint, by the main thread. The kernel
// puts each piece's pages in as if written, without writing them: what the
// memory holds stays, and the paint may draw into a piece a worker is still
// on.
struct BackingStorePrefault::Pages {
    uintptr_t from = 0;
    uintptr_t to = 0;
    size_t page = 4096;
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable finished;
    size_t done = 0; // pieces handled; under the lock

    void populate(size_t piece) const
    {
        if (!populates)
            return;
        const size_t pages = (to - from) / page;
        const uintptr_t begin = from + pages * piece / kPieces * page;
        const uintptr_t end = from + pages * (piece + 1) / kPieces * page;
        // A kernel without the request: the paint faults the pages in itself, as without this.
        if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
            populates = false;
    }

    void run()
    {
        size_t ran = 0;
        for (size_t piece = next++; piece < kPieces; piece = next++) {
            populate(piece);
            ++ran;
        }
        if (ran == 0)
            return;
        std::lock_guard hold(lock);
        done += ran;
        finished.notify_all();
    }

    // Takes no more pieces, the main thread putting in the rest itself when
    // `help`. With `wait`, returns once every piece taken is done: the
    // memory is then no longer in use.
    void finish(bool help, bool wait)
    {
        if (help)
            run();
        const size_t taken = std::min(next.exchange(kPieces), kPieces);
        if (!wait)
            return;
        std::unique_lock hold(lock);
        finished.wait(hold, [&] { return done == taken; });
    }
};

BackingStorePrefault::BackingStorePrefault(QWidget* window) : m_window(window)
{
    m_window->installEventFilter(this);
}

BackingStorePrefault::~BackingStorePrefault()
{
    if (m_pages)
        m_pages->finish(false, true);
}

void BackingStorePrefault::holdUntilShown()
{
    m_window->removeEventFilter(this);
}

void BackingStorePrefault::startShown()
{
    if (!m_window->isVisible())
        return;
    start();
    // As at the show: all of the window to draw, before its children's marks.
    if (m_storeMade)
        m_window->repaint();
}

bool BackingStorePrefault::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::WinIdChange) {
        start();
    } else if (watched == m_window && event->type() == QEvent::Show) {
        m_window->removeEventFilter(this);
        // The store has the window's size already, so the repaint manager
        // would not know it as new and draw it whole: the window is marked
        // as all to draw, before its children's own marks (which it then
        // holds) and before the window system can expose it. Not being
        // mapped, nothing is drawn yet.
        if (m_storeMade)
            m_window->repaint();
    } else if (watched == m_handle && event->type() == QEvent::Expose) {
        finish();
    }
    return QObject::eventFilter(watched, event);
}

void BackingStorePrefault::start()
{
    if (m_storeMade || !m_window->isWindow())
        return;
    QWindow* handle = m_window->windowHandle();
    QBackingStore* store = m_window->backingStore();
    // Only a store never drawn into, of a window not yet on screen.
    if (!handle || handle->isExposed() || !store || !store->size().isEmpty() || m_window->size().isEmpty()
        || !populates)
        return;
    store->resize(m_window->size());
    m_storeMade = true;
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    auto pages = std::make_shared<Pages>();
    pages->page = size_t(std::max(4096L, sysconf(_SC_PAGESIZE)));
    const auto start = reinterpret_cast<uintptr_t>(image->constBits());
    // The first page if it is shared with other memory and the last if cut are left to the paint.
    pages->from = (start + pages->page - 1) / pages->page * pages->page;
    pages->to = (start + uintptr_t(image->sizeInBytes())) / pages->page * pages->page;
    if (pages->to <= pages->from)
        return;
    m_pages = pages;
    m_touchedAhead = true;
    m_handle = handle;
    handle->installEventFilter(this);
    for (int worker = 0; worker < kWorkers; ++worker)
        IdleWorkers::shared().post([pages] { pages->run(); });
}

void BackingStorePrefault::finish()
{
    if (!m_pages)
        return;
    // A worker still on its piece is not waited for: one of the lowest
    // priority may be put off for long, and the paint needs none of it. Nor
    // does the paint that remakes a store resized since: putting pages in
    // where the old one was changes no byte of what is there now. The
    // destructor waits for the workers, before the window's store goes.
    m_pages->finish(true, false);
    if (m_handle)
        m_handle->removeEventFilter(this);
}

} // namespace uikit
