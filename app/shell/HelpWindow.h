#pragma once
// The help window: the product's online help opens in the user's browser;
// the window names the page and offers it again as a link. There is at most
// one help window.

#include <QWidget>

class QLabel;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // Closes the current help window, if any, and makes a new one.
    static HelpWindow* window();
    static HelpWindow* current();
    // Opens the address in the browser and keeps it.
    void loadURLString(const QString& url);
    const QString& urlString() const { return urlString_; }
    QLabel* linkLabel() const { return linkLabel_; }

private:
    HelpWindow();
    QString urlString_;
    QLabel* linkLabel_ = nullptr;
};
