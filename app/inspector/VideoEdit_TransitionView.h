#pragma once
// The inspector panel of a selected transition: its name, a visibility switch,
// a delete button, and its duration as a slider and a numeric field kept to
// the room the clip's other transitions leave, with a reset button. It never
// changes the transition: every action leaves through a callback.

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class ProgressView;
class SizeInputView;
class VETrackTransition;
class VETransition;

class VideoEdit_TransitionView : public QWidget {
    Q_OBJECT
public:
    // The shortest duration a transition can take.
    static constexpr double kMinimumDuration = 0.1;

    explicit VideoEdit_TransitionView(QWidget* parent = nullptr);
    ~VideoEdit_TransitionView() override;

    void setTrackTransition(std::shared_ptr<VETrackTransition> transition);
    const std::shared_ptr<VETrackTransition>& trackTransition() const { return trackTransition_; }
    void setIsExpand(bool expand);
    bool isExpand() const { return isExpand_; }

    void setDeleteBlock(std::function<void(VideoEdit_TransitionView*)> block) { deleteBlock_ = std::move(block); }
    void setVisiableStatusBlock(std::function<void(VideoEdit_TransitionView*)> block)
    {
        visiableStatusBlock_ = std::move(block);
    }
    void setRebackBlock(std::function<void(VideoEdit_TransitionView*)> block) { rebackBlock_ = std::move(block); }
    void setDurationChangedBlock(std::function<void(VideoEdit_TransitionView*, double duration, int state)> block)
    {
        durationChangedBlock_ = std::move(block);
    }

    static QString transitionStrWithType(int32_t type);
    // The longest duration the transition can take, and the side it edits.
    static double roomForTransition(const VETrackTransition& transition);
    static std::shared_ptr<VETransition> editedTransition(const VETrackTransition& transition);

    void updateLanguage();
    // Hover: the delete button shows over the name area, the reset button over the duration area.
    void mouseMovedTo(const QPoint& position);
    void mouseExitedPanel();

    ProgressView* progressView() const { return progressView_; }
    SizeInputView* sizeInputView() const { return sizeInputView_; }
    QLabel* typeNameLbl() const { return typeNameLbl_; }
    QPushButton* visiableBtn() const { return visiableBtn_; }
    QPushButton* deleteBtn() const { return deleteBtn_; }
    QPushButton* refreshBtn() const { return refreshBtn_; }
    QPushButton* expandBtn() const { return expandBtn_; }
    QWidget* infoBGView() const { return infoBGView_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    void reportDuration(int phase);

    std::shared_ptr<VETrackTransition> trackTransition_;
    bool isExpand_ = true;
    std::function<void(VideoEdit_TransitionView*)> deleteBlock_;
    std::function<void(VideoEdit_TransitionView*)> visiableStatusBlock_;
    std::function<void(VideoEdit_TransitionView*)> rebackBlock_;
    std::function<void(VideoEdit_TransitionView*, double, int)> durationChangedBlock_;

    QWidget* typeBGView_;
    QWidget* contendBGView_;
    QWidget* infoBGView_;
    QWidget* lineView_;
    QLabel* typeNameLbl_;
    QLabel* infoLbl_;
    QPushButton* visiableBtn_;
    QPushButton* deleteBtn_;
    QPushButton* refreshBtn_;
    QPushButton* expandBtn_;
    ProgressView* progressView_;
    SizeInputView* sizeInputView_;
};
