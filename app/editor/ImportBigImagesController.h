#pragma once
// The small notice shown after an import that held pictures too large to
// import as they are: they will be compressed and imported later. It offers
// "Don't remind me again" and closes with "OK"; it only reports its closing,
// and whoever shows it decides what follows.

#include <QWidget>

#include <functional>

class BaseButton;
class QLabel;

class ImportBigImagesController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 619;
    static constexpr int kHeight = 182;

    explicit ImportBigImagesController(QWidget* parent = nullptr);
    ~ImportBigImagesController() override;

    // Called with the notice when "OK" is pressed or its window is closed.
    void setCloseHandle(std::function<void(ImportBigImagesController*)> handle) { closeHandle_ = std::move(handle); }
    bool isSelectBtn() const { return isSelectBtn_; }
    void updateLanguage();

    void selectBtnClicked();
    void confirmBtnClicked();

    QLabel* titleLbl() const { return titleLbl_; }
    QLabel* selectLbl() const { return selectLbl_; }
    BaseButton* selectBtn() const { return selectBtn_; }
    BaseButton* confirmBtn() const { return confirmBtn_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* titleLbl_;
    BaseButton* selectBtn_;
    QLabel* selectLbl_;
    BaseButton* confirmBtn_;
    bool isSelectBtn_ = false;
    // Set while "OK" reports, so a handler that closes the window is not called again.
    bool reporting_ = false;
    std::function<void(ImportBigImagesController*)> closeHandle_;
};
