#pragma once
// The newsletter prompt: asks once for an e-mail address and subscribes it
// with the content server. It is due until its window has been made once.

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class UserConnectWindow : public QWidget {
    Q_OBJECT
public:
    static bool needShowConnect();
    // A new prompt window; making it marks the prompt as shown.
    static UserConnectWindow* window();
    ~UserConnectWindow() override;

    void checkAndShow();
    void updateLanguage();
    void subscribtnClicked();
    bool windowShouldClose();
    void setCloseHandle(std::function<void()> handle) { closeHandle_ = std::move(handle); }

    QLabel* contendImg() const { return contendImg_; }
    QLabel* infoLbl3() const { return infoLbl3_; }
    QLineEdit* emailField() const { return emailField_; }
    QPushButton* subscribeBtn() const { return subscribeBtn_; }
    QLabel* successLbl() const { return successLbl_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    UserConnectWindow();
    std::function<void()> closeHandle_;
    QWidget* contendView_ = nullptr;
    QLabel* contendImg_ = nullptr;
    QLabel* infoLbl3_ = nullptr;
    QLineEdit* emailField_ = nullptr;
    QPushButton* subscribeBtn_ = nullptr;
    QLabel* successLbl_ = nullptr;
};
