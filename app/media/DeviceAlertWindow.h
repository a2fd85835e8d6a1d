#pragma once
// The small alert that no iOS device can be recorded: the message, a
// "Learn More" link with its arrow, and "OK". The alert neither closes nor
// ends its sheet itself: its two callbacks do, so the media bin decides.
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

class DeviceAlertWindow : public QDialog {
    Q_OBJECT
public:
    using Handle = std::function<void(DeviceAlertWindow*)>;

    // A new alert at every call.
    static DeviceAlertWindow* alertWindow(QWidget* parent = nullptr);

    void setConfirmHandle(Handle handle) { m_confirmHandle = std::move(handle); }
    void setShowDetailHandle(Handle handle) { m_showDetailHandle = std::move(handle); }
    void confirmBtnClicked();
    void detailBtnClicked();
    // Escape and the window's close button answer as "OK" does.
    void reject() override { confirmBtnClicked(); }

    QLabel* titleLbl() const { return m_title; }
    QPushButton* detailBtn() const { return m_detail; }
    QPushButton* confirmBtn() const { return m_confirm; }


private:
    explicit DeviceAlertWindow(QWidget* parent);

    Handle m_confirmHandle;
    Handle m_showDetailHandle;
    QLabel* m_title = nullptr;
    QPushButton* m_detail = nullptr;
    QPushButton* m_arrow = nullptr;
    QPushButton* m_confirm = nullptr;
};
