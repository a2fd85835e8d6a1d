#pragma once
// A floating panel with curved corners that an owner fills with its own
// content (a volume slider, say) and shows below an anchor view or at a
// rectangle, above the anchor's window. A left press or release in another
// window of the application closes it, as does the notification
// "BasePopWindowHiddenNoti"; at most one panel shows in the process.

#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui {
class BottomLeftView;
}

class VEBasePopWindow : public QWidget {
    Q_OBJECT
public:
    // The window levels the panel moves between: the main menu's while new, normal once hidden.
    static constexpr int kMainMenuLevel = 24;
    static constexpr int kNormalLevel = 0;

    VEBasePopWindow();
    ~VEBasePopWindow() override;

    // A new hidden panel.
    static std::unique_ptr<VEBasePopWindow> popWindow();
    // The panel showing now, if any.
    static VEBasePopWindow* shownWindow();

    ui::BottomLeftView* contendView() const { return m_contendView; }
    void setDisapperHandle(std::function<void()> handle) { m_disapperHandle = std::move(handle); }
    int windowLevel() const { return m_level; }
    QWidget* parentWindow() const { return m_parentWindow; }

    // Hangs the panel of the size below the anchor's lower edge, its
    // horizontal centre on the anchor's left edge.
    void showInView(QWidget* anchor, const QSizeF& size);
    // At a bottom-left screen frame, above the parent window.
    void showInWindow(QWidget* parentWindow, const QRectF& rect);
    void hidden();

    // The screen frame `showInView` gives for an anchor rectangle in its window
    // and the window's origin (bottom-left screen coordinates).
    static QRectF frameForAnchor(const QRectF& anchorInWindow, const QPointF& windowOrigin, const QSizeF& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void attach(QWidget* parentWindow, const QRectF& frame);

    ui::BottomLeftView* m_contendView;
    std::function<void()> m_disapperHandle;
    QWidget* m_parentWindow = nullptr;
    int m_level = kMainMenuLevel;
};
