#pragma once
// A one-line message bubble under a view, with an optional "Learn More"
// button. Any left click in the application, or a click in another program,
// hides it. One shows at a time.

#include "uikit/BubbleWindow.h"
#include "uikit/OutsideClickMonitor.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

class AlertActionWindow : public BubbleWindow {
    Q_OBJECT
public:
    AlertActionWindow();
    ~AlertActionWindow() override;

    static std::unique_ptr<AlertActionWindow> window();
    static AlertActionWindow* currentAlertActionWindow();

    void showForView(QWidget* view);
    void hidden();

    void setAlertString(const std::optional<QString>& message);
    const std::optional<QString>& alertString() const { return alertString_; }
    void setMoreTitle(const std::optional<QString>& title);
    QString moreTitle() const { return moreTitle_; }
    // Run every time the bubble hides.
    void setHander(std::function<void()> hander) { hander_ = std::move(hander); }
    // Run by the action button; none hides the button.
    void setMoreHander(std::function<void()> moreHander);

    QLabel* alertLbl() const { return alertLbl_; }
    QPushButton* moreBtn() const { return moreBtn_; }
    QPushButton* moreImgBtn() const { return moreImgBtn_; }

private:
    void moreAction();
    void addMonitor();
    void removeMonitor();
    void layoutContent();

    std::optional<QString> alertString_;
    QString moreTitle_;
    std::function<void()> hander_;
    std::function<void()> moreHander_;
    QWidget* panel_;
    QLabel* alertLbl_;
    QPushButton* moreBtn_;
    QPushButton* moreImgBtn_;
    OutsideClickMonitor::Token monitor_ = 0;
};
