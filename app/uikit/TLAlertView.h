#pragma once
// A transient message: a dark translucent box with white text laid over a
// window's content (or over a given view), taken away by itself after 3.5 s.

#include <QWidget>

class QLabel;

class TLAlertView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLifetimeMs = 3500;

    explicit TLAlertView(QWidget* parent = nullptr);
    // A new toast; the host it is shown in owns it from then on.
    static TLAlertView* alertView();

    // Over the content of the view's window; nothing when the view has no window.
    void showFromView(QWidget* view, const QString& title);
    // Over the view itself.
    void showInView(QWidget* view, const QString& title);

    QLabel* titleField() const { return titleField_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setUp();

    QLabel* titleField_ = nullptr;
};
