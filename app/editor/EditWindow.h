#pragma once
// The editor's window: at most one is the current editor window. Its close
// button asks the handler first (the editor's save-or-discard flow), and the
// window closes only when the handler allows it.

#include <QMainWindow>

#include <functional>

class EditWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditWindow(QWidget* parent = nullptr);
    ~EditWindow() override;

    // The open editor window, or none.
    static EditWindow* currentEditWindow();

    // Answers whether a close request may close the window now; none lets it close.
    void setShouldCloseHandler(std::function<bool()> handler) { shouldClose_ = std::move(handler); }
    // Closes the window without asking and lets go of the current-window slot.
    void closeWindow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> shouldClose_;
};
