#pragma once
// A small bubble that explains a control: a text, an arrow pointing up at the
// control and an optional "Learn More" link. It sits just below the control,
// stays until the user clicks, and tells its owner when it goes. One shows
// at a time.

#include "uikit/AttributedString.h"
#include "uikit/BubbleWindow.h"
#include "uikit/OutsideClickMonitor.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

class HelpAlertWindow : public BubbleWindow {
    Q_OBJECT
public:
    HelpAlertWindow();
    ~HelpAlertWindow() override;

    static std::unique_ptr<HelpAlertWindow> window();
    static HelpAlertWindow* currentHelpAlertWindow();

    void setAlertString(const std::optional<QString>& text);
    const QString& alertString() const { return alertString_; }
    void setAttrAlertString(const std::optional<AttributedString>& text);
    void setMoreTitle(const std::optional<QString>& title);
    const QString& moreTitle() const { return moreTitle_; }
    void setHander(std::function<void()> hander) { hander_ = std::move(hander); }
    void setMoreHander(std::function<void()> moreHander);

    void showForView(QWidget* view);
    void hidden();

    QLabel* alertLbl() const { return alertLbl_; }
    QPushButton* moreBtn() const { return moreBtn_; }
    BubbleArrow* imageIV() const { return imageIV_; }

private:
    void resizeForText(const QString& plain);
    void addMonitor();
    void removeMonitor();
    bool insideMoreButton(const QPoint& globalPosition) const;

    QString alertString_;
    std::optional<AttributedString> attrAlertString_;
    QString moreTitle_;
    std::function<void()> hander_;
    std::function<void()> moreHander_;
    QWidget* body_;
    QLabel* alertLbl_;
    QPushButton* moreBtn_;
    BubbleArrow* imageIV_;
    OutsideClickMonitor::Token monitor_ = 0;
};
