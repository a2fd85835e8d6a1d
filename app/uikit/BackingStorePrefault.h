#pragma once
// A window's first frame is drawn into a backing store made for it the moment
// it is exposed: each page of that memory is a fault into the kernel on its
// first write, and in a large window they cost more than drawing the frame.
// This makes the backing store as soon as the window system's window exists
// and touches its pages on workers while the window is laid out and mapped;
// the first paint waits for any still being touched, then draws into memory
// that is already there.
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
    // Waits for the pages being touched, leaving the others.
    ~BackingStorePrefault() override;

    // Whether the first show touched the backing store ahead.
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
