#pragma once
// The crop section of the transform tab ("Customize"): how much of the
// clip's picture is cut away at each edge, as four margins T, L, B and R
// (fractions of the picture), with a lock that moves each margin with the
// opposite one, a key-frame button for the crop key frame at the playhead and
// a reset. Crop rectangles lie in the picture's unit square, origin at its
// lower-left corner: x the left margin, y the bottom margin. The section
// prepares key frame points but changes nothing in the clip itself; every
// change leaves through a callback that the host forwards, and the receiver
// applies a reset or a deletion before the call returns.

#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class SizeInputView;
class VEKeyFramesPoint;
class VESource;

class VideoEdit_TailInfoView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnHeight = 176;
    // No margin pair may take more than this, so a tenth of the picture stays.
    static constexpr double kMaxCut = 0.9;

    struct Margins {
        double top = 0, left = 0, bottom = 0, right = 0;
    };
    // Each margin from a crop rectangle, raised to 0 when negative.
    static Margins marginsOfRect(const QRectF& rect);
    static QRectF rectOfMargins(const Margins& margins);

    explicit VideoEdit_TailInfoView(QWidget* parent = nullptr);
    ~VideoEdit_TailInfoView() override;

    // Re-reads at the stored time when the playhead lies inside the clip.
    void setSource(std::shared_ptr<VESource> source);
    const std::shared_ptr<VESource>& source() const { return source_; }
    // Shows the crop at the time.
    void setCurrentTime(double seconds);
    double currentTime() const { return currentTime_; }
    void setIsTailLocked(bool locked);
    bool isTailLocked() const { return isTailLocked_; }
    void setDidAddKeyFrame(bool exists);
    bool didAddKeyFrame() const { return didAddKeyFrame_; }
    void setEditEnabled(bool enabled) { editEnabled_ = enabled; }
    bool editEnabled() const { return editEnabled_; }
    Margins shownMargins() const;

    using Point = std::shared_ptr<VEKeyFramesPoint>;
    // (section, state, rectangle): a margin gesture on a clip without crop key frames.
    std::function<void(VideoEdit_TailInfoView*, int, const QRectF&)> cropRectUpdateHandle;
    std::function<void(VideoEdit_TailInfoView*)> cropRectResetHandle;
    // (section, point): the key-frame button turned on, or a gesture's first
    // step that makes a new crop key frame.
    std::function<void(VideoEdit_TailInfoView*, const Point&)> addKeyFrameHandle;
    // (section, point holding the whole picture): a reset on a key-framed crop.
    std::function<void(VideoEdit_TailInfoView*, const Point&)> keyFrameResetHandle;
    // (section, point or none): the key-frame button turned off.
    std::function<void(VideoEdit_TailInfoView*, const Point&)> deleteKeyFrameHandle;
    // (section, point, state, rectangle): a margin gesture on a key-framed crop.
    std::function<void(VideoEdit_TailInfoView*, const Point&, int, const QRectF&)> updateKeyFrameBlock;
    // Never called by the section; a slot the host may set.
    std::function<void(VideoEdit_TailInfoView*, const Point&, int)> updateKeyFrameHandle;

    SizeInputView* topView() const { return fields_[0]; }
    SizeInputView* leftView() const { return fields_[1]; }
    SizeInputView* bottomView() const { return fields_[2]; }
    SizeInputView* rightView() const { return fields_[3]; }
    QPushButton* tailLockBtn() const { return tailLockBtn_; }
    QPushButton* keyFrameBtn() const { return keyFrameBtn_; }
    QPushButton* rebackBtn() const { return rebackBtn_; }

    void updateLanguage();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Edge { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };
    static int opposite(int edge) { return edge ^ 2; }
    bool playheadClipTime(double& clipTime) const;
    bool hasCropKeyFrames() const;
    void showRect(const QRectF& rect);
    void fieldReported(int edge, unsigned phase);
    void keyframeClicked();
    void rebackBtnClicked();

    std::shared_ptr<VESource> source_;
    double currentTime_ = 0;
    bool isTailLocked_ = true;
    bool didAddKeyFrame_ = false;
    bool editEnabled_ = false;
    // What the gesture that last began aims at.
    Point keyFramePoint_;
    bool isAddNewKeyframePoint_ = false;
    // Whether the clip had crop key frames when that gesture began; this
    // section's own, so two sections never steer each other's gestures.
    bool hadCropKeyFrames_ = false;
    bool gestureOpen_ = false;
    double staticDragValue_ = 0;
    double staticDragOppositeValue_ = 0;

    QLabel* tailorLbl_;
    QLabel* captions_[4];
    SizeInputView* fields_[4];
    QPushButton* tailLockBtn_;
    QPushButton* keyFrameBtn_;
    QPushButton* rebackBtn_;
};
