#pragma once
// The filter view of the clip pop-over: a filter's name, its intensity on a
// bar (for filters that have one) and a delete button. It shows and reports;
// the host applies.

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ProgressView;
class QLabel;
class QPushButton;
class VEFilterSource;

class Track_FilterPopView : public QWidget {
    Q_OBJECT
public:
    explicit Track_FilterPopView(QWidget* parent = nullptr);

    // The title of a user look-up table named by its image file: the file's
    // base name, less a "_lookup" ending when it has one.
    static QString lookupTitle(const QString& path);

    // Shows the filter's intensity and name; the bar only for filters that have an intensity.
    void setFilterSource(const std::shared_ptr<VEFilterSource>& filter);
    const std::shared_ptr<VEFilterSource>& filterSource() const { return filter_; }
    void setTitleStr(const QString& title);
    QString titleStr() const { return titleStr_; }
    void deleteBtnClicked();

    // (view, state 1 press with the value from before, 2 drag, 3 release, intensity 0 to 1).
    std::function<void(Track_FilterPopView*, int, double)> updateHandle;
    std::function<void(Track_FilterPopView*)> deleteHandle;

    ProgressView* progressView() const { return progressView_; }
    QLabel* stressValueLbl() const { return stressValueLbl_; }
    QLabel* titleLbl() const { return titleLbl_; }
    QPushButton* deleteBtn() const { return deleteBtn_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<VEFilterSource> filter_;
    QString titleStr_;
    QLabel* titleLbl_;
    QLabel* stressLbl_;
    QWidget* stressValueView_;
    ProgressView* progressView_;
    QLabel* stressValueLbl_;
    QLabel* percentLbl_;
    QPushButton* deleteBtn_;
};
