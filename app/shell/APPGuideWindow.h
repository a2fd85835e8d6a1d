#pragma once
// The overlay of the first-run guides, laid exactly over the editor window
// as its child: it dims the editor except for highlighted areas and shows a
// description guide (dashed line and text), an arrow guide (a panel with "OK")
// or the two-step transitions guide. Rectangles are in the editor content's
// coordinates, origin bottom left.

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class APPGuideTypeView;
class APPGuideWindow;
class QLabel;
class QPushButton;

class APPGuideWindowDelegate {
public:
    virtual ~APPGuideWindowDelegate() = default;
    virtual QRectF guideWindowDidGetTrackCropRect(APPGuideWindow*) { return {}; }
    virtual QRectF guideWindowDidGetTopbarCropRect(APPGuideWindow*) { return {}; }
    virtual QRectF guideWindowDidGetSourceListCropRect(APPGuideWindow*) { return {}; }
    virtual QRectF guideWindowDidGetSourceTypeCropRect(APPGuideWindow*) { return {}; }
    virtual QRectF guideWindowDidGetPreviewTransformRect(APPGuideWindow*) { return {}; }
};

class APPGuideWindow : public QWidget {
    Q_OBJECT
public:
    // The current guide window, made when there is none.
    static APPGuideWindow* guideWindow();
    ~APPGuideWindow() override;

    const QString& guideTypeStr() const { return guideTypeStr_; }
    void setGuideTypeStr(const QString& key);
    void setGuideDelegate(APPGuideWindowDelegate* delegate) { guideDelegate_ = delegate; }
    void setCloseHander(std::function<void(APPGuideWindow*)> handler) { closeHander_ = std::move(handler); }
    qint64 transitionStepIndex() const { return transitionStepIndex_; }
    void setTransitionStepIndex(qint64 step);

    // Lays the guide over `window` as its child, covering it exactly; called again when it
    // resizes. A child is drawn over the window's own pixels, where a translucent window of
    // its own shows black on a desktop without a compositor.
    void attachTo(QWidget* window);

    void skipAction();
    void arrowGuideBtnClicked() { skipAction(); }
    void transitionBtnClicked(QObject* sender);
    void updateLanguage();
    void addMonitor();
    void removeMonitor();
    bool hasMonitor() const { return monitor_ != nullptr; }

    APPGuideTypeView* guideTypeView() const { return guideTypeView_; }
    QWidget* contendView() const { return contendView_; }
    QLabel* guideDesField() const { return guideDesField_; }
    QWidget* arrowGuideView() const { return arrowGuideView_; }
    QLabel* arrowGuideField() const { return arrowGuideField_; }
    QPushButton* arrowGuideBtn() const { return arrowGuideBtn_; }
    QWidget* transitionView() const { return transitionView_; }
    QLabel* transitionDesLbl() const { return transitionDesLbl_; }
    QPushButton* transitionSkipBtn() const { return transitionSkipBtn_; }
    QPushButton* transitionOKBtn() const { return transitionOKBtn_; }
    // A child's frame from the bottom left of the content view.
    QRectF bottomLeftFrame(const QWidget* child) const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    APPGuideWindow();
    void place(QWidget* child, const QRectF& bottomLeft);
    QRectF delegateRect(QRectF (APPGuideWindowDelegate::*query)(APPGuideWindow*));

    QString guideTypeStr_;
    APPGuideWindowDelegate* guideDelegate_ = nullptr;
    std::function<void(APPGuideWindow*)> closeHander_;
    qint64 transitionStepIndex_ = 1;
    QWidget* contendView_ = nullptr;
    QPointer<APPGuideTypeView> guideTypeView_;
    QLabel* guideDesField_ = nullptr;
    QWidget* arrowGuideView_ = nullptr;
    QWidget* arrowGuideInfoView_ = nullptr;
    QLabel* arrowGuideField_ = nullptr;
    QPushButton* arrowGuideBtn_ = nullptr;
    QWidget* transitionView_ = nullptr;
    QWidget* transitionImgBGView_ = nullptr;
    QLabel* transitionImg_ = nullptr;
    QLabel* transitionDesLbl_ = nullptr;
    QPushButton* transitionSkipBtn_ = nullptr;
    QPushButton* transitionOKBtn_ = nullptr;
    QObject* monitor_ = nullptr;
};
