#pragma once
// A window's first frame is drawn into a backing store made for it the moment
// it is exposed: each page of that memory is a fault into the kernel on its
// first write, and in a large window they cost more than drawing the frame.
// This makes the backing store as soon as the window system's window exists
// and has the kernel put in its pages on workers of the lowest priority while
// the window is laid out and mapped; the first paint puts in those no worker
// has started and draws into memory that is, for the most part, already there.
#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;
class QWindow;

namespace uikit {

class BackingStorePrefault : public QObject {
public:
    // Watches the top-level `window`, which must outlive this object (a
    // member of the window does: it goes before the window's backing store)
    // and keep its window-system window until then.
    explicit BackingStorePrefault(QWidget* window);
    // Waits for the pages being put in, leaving the others.
    ~BackingStorePrefault() override;

    // For a window shown before it is laid out: nothing is made when its
    // window-system window comes, but at startShown(), once it is on its way
    // to the screen and before its first paint.
    void holdUntilShown();
    void startShown();

    // Whether the first show made the backing store and its pages ahead.
    bool touchedAhead() const { return m_touchedAhead; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pages;
    void start();
    void finish();

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    std::shared_ptr<Pages> m_pages;
    bool m_storeMade = false; // made here, before the first paint
    bool m_touchedAhead = false;
};

} // namespace uikit
