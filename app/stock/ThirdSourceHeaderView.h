#pragma once
// The stock browser's header: a description row (the service's icon, its
// "Powered by" line and the refresh control, which spins until the browser
// ends the refresh) and an option row of media types, 40 points high each.
// The downloaded list shows only the option row with "Video", "Picture" and
// "GIF"; the photo service's own list shows only the description row.

#include <QList>
#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;
class SelectItemView;
class ThirdSourceHeaderView;

class ThirdSourceHeaderDelegate {
public:
    virtual ~ThirdSourceHeaderDelegate() = default;
    virtual void sourceHeaderViewDidRefresh(ThirdSourceHeaderView*) {}
    virtual void sourceHeaderViewDidSelectMediaType(ThirdSourceHeaderView*, quint64) {}
};

class ThirdSourceHeaderView : public QWidget {
public:
    static constexpr int kRowHeight = 40;

    explicit ThirdSourceHeaderView(QWidget* parent = nullptr);
    ~ThirdSourceHeaderView() override;

    ThirdSourceHeaderDelegate* delegate = nullptr;
    quint64 sourceListType() const { return sourceListType_; }
    void setSourceListType(quint64 type);
    quint64 sourceMediaType() const { return sourceMediaType_; }
    void setSourceMediaType(quint64 type);
    bool showDownloadInfo() const { return showDownloadInfo_; }
    void setShowDownloadInfo(bool downloaded);
    void setHiddenRefresh(bool hidden);
    void endRefresh();
    bool isRefreshing() const;
    void updateLanguage();
    // The height its shown rows take.
    int wantedHeight() const;

    QWidget* desBGView() const { return desBGView_; }
    QWidget* categoryBGView() const { return categoryBGView_; }
    QLabel* iconTitleLbl() const { return iconTitleLbl_; }
    QLabel* refreshLbl() const { return refreshLbl_; }
    QToolButton* refreshBtn() const { return refreshBtn_; }
    // The button over the "Refresh" label: the words refresh as the picture does.
    QToolButton* refreshLblBtn() const { return refreshLblBtn_; }
    const QList<SelectItemView*>& options() const { return options_; }
    QWidget* categorySelImg() const { return categorySelImg_; }
    void refreshBtnClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutRows();

    quint64 sourceListType_ = 0;
    quint64 sourceMediaType_ = 0;
    bool showDownloadInfo_ = false;
    QWidget* desBGView_;
    QLabel* iconImg_;
    QLabel* iconTitleLbl_;
    QToolButton* refreshBtn_;
    QLabel* refreshLbl_;
    QToolButton* refreshLblBtn_;
    QWidget* categoryBGView_;
    QWidget* categorySelImg_;
    QList<SelectItemView*> options_;
    QTimer* spin_;
    double angle_ = 0;
};
