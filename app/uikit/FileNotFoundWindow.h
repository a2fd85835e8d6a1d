#pragma once
// A fixed-width dark alert with an icon, a title, an explanatory text and up
// to three buttons, filled from one dictionary; the pressed button is
// reported as 0 (cancel), 1 (confirm) or 2 (other). It never closes itself.

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

class FileNotFoundWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 530;

    FileNotFoundWindow();
    static std::unique_ptr<FileNotFoundWindow> window();

    // Keys "AlertWindowTitleKey", "AlertWindowSubTitleKey", "AlertWindowCancelBtnKey",
    // "AlertWindowConfirmBtnKey", "AlertWindowOtherBtnKey".
    void updateInfoDict(const QVariantMap& info);
    void setOperationHandle(std::function<void(FileNotFoundWindow*, unsigned result)> handle)
    {
        operationHandle_ = std::move(handle);
    }

    QLabel* titleLbl() const { return titleLbl_; }
    QLabel* subtitleLbl() const { return subtitleLbl_; }
    QPushButton* cancelBtn() const { return cancelBtn_; }
    QPushButton* openBtn() const { return openBtn_; }
    QPushButton* otherBtn() const { return otherBtn_; }

private:
    void report(unsigned result);

    QWidget* contendView_;
    QLabel* iconImg_;
    QLabel* titleLbl_;
    QLabel* subtitleLbl_;
    QPushButton* cancelBtn_;
    QPushButton* openBtn_;
    QPushButton* otherBtn_;
    std::function<void(FileNotFoundWindow*, unsigned)> operationHandle_;
};
