#pragma once
// The borderless window that holds the viewer alone on the main screen. The
// editor owns the toggle: it moves the viewer in and out and tells it with
// PreviewView::setIsFullScreenMode; the window only reports Escape, which
// the editor turns into the same toggle. One window for the process, made
// on first use and kept.
#include <QWidget>

#include <functional>

class FullScreenPreviewWindow : public QWidget {
    Q_OBJECT
public:
    static FullScreenPreviewWindow* window();

    // Called on Escape while the window has the keyboard.
    void setEscapeHandle(std::function<void()> handle) { m_escapeHandle = std::move(handle); }
    // The content view that holds the viewer.
    QWidget* contentView() const { return m_contentView; }
    // Puts the view in the content, filling it, and shows the window full screen.
    void showView(QWidget* view);
    // Takes the view out (without a parent) and hides the window.
    void hideView(QWidget* view);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    FullScreenPreviewWindow();

    QWidget* m_contentView;
    std::function<void()> m_escapeHandle;
};
