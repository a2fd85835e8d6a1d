#pragma once
// A small guide bubble under a view. A horizontal offset moves its body while
// its arrow keeps pointing at the view. Any left click in the application
// hides it when the button is released, a press outside its panel already
// on press, and a click in another program too. One shows at a time.

#include "uikit/BubbleWindow.h"
#include "uikit/OutsideClickMonitor.h"

#include <functional>
#include <memory>

class QLabel;

class GuideStringAlertWindow : public BubbleWindow {
    Q_OBJECT
public:
    GuideStringAlertWindow();
    ~GuideStringAlertWindow() override;

    static std::unique_ptr<GuideStringAlertWindow> alertWindow();
    static GuideStringAlertWindow* currentGuideStringAlertWindow();

    void showForView(QWidget* view) { showForView(view, 0); }
    void showForView(QWidget* view, double offset);
    void hidden() { hiddenWithNoResponse(); }
    void hiddenWithNoResponse();

    void setTitleString(const QString& title);
    const QString& titleString() const { return titleString_; }
    // Run after every hide.
    void setHiddenHandle(std::function<void()> handle) { hiddenHandle_ = std::move(handle); }

    QWidget* contendView() const { return contendView_; }
    BubbleArrow* arrowImg() const { return arrowImg_; }
    QLabel* infoLbl() const { return infoLbl_; }

private:
    void addMonitor();
    void removeMonitor();

    QString titleString_;
    std::function<void()> hiddenHandle_;
    QWidget* contendView_;
    QWidget* infoBGView_;
    BubbleArrow* arrowImg_;
    QLabel* infoLbl_;
    OutsideClickMonitor::Token monitor_ = 0;
};
