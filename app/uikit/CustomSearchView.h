#pragma once
// A rounded search box with a "Search" placeholder in the interface language.
// It reports typing as it begins (0), each change (1) and its end: 0 when a
// key ended it (Return, Tab, Escape), -1 when the box lost the focus, which
// a click anywhere outside it brings about.

#include "uikit/BaseView.h"

#include <QPointer>

#include <functional>

class QLineEdit;
class TypingClickFilter;

class CustomSearchView : public BaseView {
    Q_OBJECT
public:
    explicit CustomSearchView(QWidget* parent = nullptr);
    ~CustomSearchView() override;

    // Empties the box (without a report), gives it the focus and watches clicks.
    void beginSearch();
    void updateLanguage() override;

    void setSearchHandle(std::function<void(int state, const QString& text)> handle) { searchHandle_ = std::move(handle); }
    const QString& searchString() const { return searchString_; }

    QWidget* contendView() const { return contendView_; }
    QLineEdit* searchField() const { return searchField_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void report(int state);
    void removeMonitors();

    QWidget* contendView_;
    QLineEdit* searchField_;
    QString searchString_;
    std::function<void(int, const QString&)> searchHandle_;
    QPointer<TypingClickFilter> monitors_;
    bool editing_ = false;
};
