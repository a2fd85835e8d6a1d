#include "uikit/BackingStorePrefault.h"

#include "platform/foundation/DispatchQueue.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include <unistd.h>

namespace uikit {

namespace {
// A few workers, and pieces small enough that the main thread, arriving at
// the first paint, shares what is left with them.
constexpr int kWorkers = 2;
constexpr size_t kPieces = 12;
} // namespace

// The whole pages of the backing store's memory in pieces, taken one at a
// time by the workers and, at the first paint, by the main thread.
struct BackingStorePrefault::Pages {
    uintptr_t from = 0;
    uintptr_t to = 0;
    size_t page = 4096;
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::condition_variable finished;
    size_t done = 0; // pieces touched; under the lock

    void touch(size_t piece) const
    {
        const size_t pages = (to - from) / page;
        const uintptr_t begin = from + pages * piece / kPieces * page;
        const uintptr_t end = from + pages * (piece + 1) / kPieces * page;
        // Read and written back: what the memory holds stays.
        for (uintptr_t at = begin; at < end; at += page) {
            volatile unsigned char* byte = reinterpret_cast<volatile unsigned char*>(at);
            *byte = *byte;
        }
    }

    void run()
    {
        size_t ran = 0;
        for (size_t piece = next++; piece < kPieces; piece = next++) {
            touch(piece);
            ++ran;
        }
        if (ran == 0)
            return;
        std::lock_guard hold(lock);
        done += ran;
        finished.notify_all();
    }

    // Takes no more pieces (the main thread touches the rest itself when
    // `help`) and returns once every piece taken is touched.
    void finish(bool help)
    {
        if (help)
            run();
        const size_t taken = std::min(next.exchange(kPieces), kPieces);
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
        m_pages->finish(false);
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
    if (!handle || handle->isExposed() || !store || !store->size().isEmpty() || m_window->size().isEmpty())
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
        foundation::DispatchQueue::global()->async([pages] { pages->run(); });
}

void BackingStorePrefault::finish()
{
    if (!m_pages)
        return;
    m_pages->finish(true);
    m_pages.reset();
    if (m_handle)
        m_handle->removeEventFilter(this);
}

} // namespace uikit
