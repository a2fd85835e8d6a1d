#pragma once
// A message bubble with an optional title and a done button, attached below a
// view (above it when there is no room below) and hidden after a few seconds.
// One shows at a time.

#include "uikit/AttributedString.h"
#include "uikit/BubbleWindow.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

class AlertWindow : public BubbleWindow {
    Q_OBJECT
public:
    AlertWindow();
    ~AlertWindow() override;

    static std::unique_ptr<AlertWindow> window();
    static AlertWindow* currentAlertWindow();

    void showForView(QWidget* view);
    // Tells the handler false, then hides.
    void hidden();
    // Hides without telling the handler.
    void hiddenWithNoResponse();

    void setTitleString(const std::optional<QString>& title);
    const std::optional<QString>& titleString() const { return titleString_; }
    void setAttributyTitleString(const std::optional<AttributedString>& title);
    void setAlertString(const std::optional<QString>& message);
    const std::optional<QString>& alertString() const { return alertString_; }
    void setAttributyAlertString(const std::optional<AttributedString>& message);
    void setDoneBtnTitle(const std::optional<QString>& title);
    QString doneBtnTitle() const { return doneBtnTitle_; }

    // Told true when the done button was pressed, false when the bubble hides otherwise.
    void setHander(std::function<void(bool)> hander) { hander_ = std::move(hander); }
    void setEnabledAutoHidden(bool enabled) { enabledAutoHidden_ = enabled; }
    bool enabledAutoHidden() const { return enabledAutoHidden_; }
    void setAutoHiddenTimeInterval(unsigned seconds) { autoHiddenTimeInterval_ = seconds; }
    unsigned autoHiddenTimeInterval() const { return autoHiddenTimeInterval_; }

    void updateViewSize();

    QWidget* contentCV() const { return contentCV_; }
    BubbleArrow* markIV() const { return markIV_; }
    QLabel* titleLbl() const { return titleLbl_; }
    QLabel* alertLbl() const { return alertLbl_; }
    QPushButton* moreBtn() const { return moreBtn_; }

private:
    void doneAction();

    std::optional<QString> titleString_;
    std::optional<AttributedString> attributyTitleString_;
    std::optional<QString> alertString_;
    std::optional<AttributedString> attributyAlertString_;
    QString doneBtnTitle_;
    std::function<void(bool)> hander_;
    bool enabledAutoHidden_ = true;
    unsigned autoHiddenTimeInterval_ = 3;

    QWidget* contentCV_;
    BubbleArrow* markIV_;
    QLabel* titleLbl_;
    QLabel* alertLbl_;
    QPushButton* moreBtn_;
    QTimer* autoHideTimer_;
};
