#pragma once
// The base of window controllers: overridable loading, language and closing
// hooks; a window closes only when its controller allows it.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class BaseViewController : public QObject {
    Q_OBJECT
public:
    explicit BaseViewController(QObject* parent = nullptr) : QObject(parent) {}
    QWidget* window() const { return window_; }
    void setWindow(QWidget* window) { window_ = window; }

    virtual void loadViews() {}
    virtual void textNeedRefresh() {}
    virtual bool canCloseWindow() { return true; }
    virtual bool needShowCloseAlert() { return false; }
    virtual void closeWindowWithComplention(std::function<void(bool)> completion)
    {
        if (completion)
            completion(true);
    }
    // The window's close request: the close flow first when it shows an alert.
    bool windowShouldClose()
    {
        if (needShowCloseAlert())
            closeWindowWithComplention([](bool) {});
        return canCloseWindow();
    }

private:
    QPointer<QWidget> window_;
};
