#pragma once
// A text field that does Cut, Copy, Paste and Select All on Ctrl with X, C,
// V and A itself (with no other modifier), and tells a watcher when a click
// starts its editing.

#include <QLineEdit>

#include <functional>

class CustomTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit CustomTextField(QWidget* parent = nullptr);

    // Told when a click has started editing.
    void setWillBeginEditingHandler(std::function<void(CustomTextField*)> handler)
    {
        willBeginEditing_ = std::move(handler);
    }

    // Runs the shortcut when it is one of the four; says whether it ran.
    bool performKeyEquivalent(QKeyEvent* event);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool focusedByClick_ = false;
    std::function<void(CustomTextField*)> willBeginEditing_;
};
