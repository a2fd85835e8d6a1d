#pragma once
// What the arrow bubbles share: a clear frameless tool window attached to a
// view of another window, the arrow that points at the view, and the view's
// rectangle on the screen (y up).

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class BubbleArrow : public QWidget {
    Q_OBJECT
public:
    // The tip sits on the top edge; four transparent rows lie above it so the
    // arrow may overlap the window's edge.
    static constexpr int kWidth = 20;
    static constexpr int kHeight = 12;

    explicit BubbleArrow(QWidget* parent);
    void setColor(const QColor& color);
    // Mirrored vertically: the tip on the bottom edge.
    void setMirrored(bool mirrored);
    bool isMirrored() const { return mirrored_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    bool mirrored_ = false;
};

class BubbleWindow : public QWidget {
    Q_OBJECT
public:
    explicit BubbleWindow(QWidget* parent = nullptr);

    // The window the bubble is attached to while it shows.
    QWidget* pWindow() const { return pWindow_; }

    // The view's bounds on the screen, y up.
    static QRectF viewRectOnScreen(const QWidget* view);

protected:
    // Shows the bubble above `view`'s window at a y-up screen frame.
    void attach(QWidget* view, const QRectF& screenFrame);
    // Hides the bubble and lets go of its window.
    void detach();

private:
    QPointer<QWidget> pWindow_;
};
