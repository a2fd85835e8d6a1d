#pragma once
// The "Transform" tab: where the clip sits in the canvas at the playhead
// (position relative to the centred placement, zoom, rotation 0 to 360,
// opacity, flips), each shown in fields or on a slider. Every edit leaves
// through a callback with its drag state; the panel writes nothing into the
// clip. While the clip has transform keyframes every edit is aimed at the
// keyframe at the playhead: the panel finds it, or prepares one from the
// interpolated values and announces it (`addKeyFrameHandle`) before the
// gesture's first value; a zoom step writes the scale and the kept centre
// into that keyframe point itself.
//
// The header holds the key-frame button and "Reset All"; each of the
// position, zoom, rotation and opacity rows has a reset that shows while its
// row (not one of its fields) is under the pointer. A reset rewrites the
// static transform, or the keyframe at the playhead, under the project's edit
// lock and reports it with the values from before. Below its rows the panel
// hosts the crop section for clip sources and the speed section for video
// clips, and passes their reports on.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class ProgressView;
class QEvent;
class QLabel;
class QPushButton;
class SizeInputView;
class VEKeyFramesPoint;
class VESource;
class VideoEdit_SpeedView;
class VideoEdit_TailInfoView;

class VideoEdit_TransformView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnHeight = 520;
    // The crop section's top lies this far below the flip row's bottom edge.
    static constexpr int kSectionGap = 24;

    // The static transform a reset starts from.
    struct StaticTransform {
        QRectF baseFrame;
        QPointF scale;
        double rotate = 0;
        double opacity = 1;
    };
    enum RebackButton { kRebackAll, kRebackLocation, kRebackZoom, kRebackRotate, kRebackOpacity };

    explicit VideoEdit_TransformView(QWidget* parent = nullptr);
    ~VideoEdit_TransformView() override;

    void setSource(std::shared_ptr<VESource> source);
    const std::shared_ptr<VESource>& source() const { return source_; }
    // Stores the time and shows the clip's placement there.
    void setCurrentTime(double seconds);
    double currentTime() const { return currentTime_; }

    // The origin a picture of the given zoom would have centred in the
    // canvas, as a size (horizontal, vertical); the zoom of the clip, or of
    // the keyframe when one is given.
    QSizeF sizeWithCenterPoint() const;
    QSizeF sizeWithCenterPointWithVEKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point) const;

    using Point = std::shared_ptr<VEKeyFramesPoint>;
    // (panel, state, x, y): the new origin, canvas pixels.
    std::function<void(VideoEdit_TransformView*, int, double, double)> locationUpdateHandle;
    std::function<void(VideoEdit_TransformView*, const Point&, bool, int, double, double)> locationKeyFrameUpdateHandle;
    // (panel, state, x zoom, y zoom, the frame keeping the picture's centre).
    std::function<void(VideoEdit_TransformView*, int, double, double, const QRectF&)> scaleUpdateHandle;
    // (panel, point holding the new scale, needUndo, state, the zoom at the gesture's start).
    std::function<void(VideoEdit_TransformView*, const Point&, bool, int, double, double)> scaleKeyFrameUpdateHandle;
    // (panel, state, degrees 0 to 360, positive).
    std::function<void(VideoEdit_TransformView*, int, double)> rotateUpdateHandle;
    std::function<void(VideoEdit_TransformView*, const Point&, bool, int, double)> rotateKeyFrameUpdateHandle;
    // (panel, state, opacity 0 to 1).
    std::function<void(VideoEdit_TransformView*, int, double)> opacityUpdateHandle;
    std::function<void(VideoEdit_TransformView*, const Point&, bool, int, double)> opacityKeyFrameUpdateHandle;
    // (panel, point): a new keyframe, before the first value aimed at it.
    std::function<void(VideoEdit_TransformView*, const Point&)> addKeyFrameHandle;
    std::function<void(VideoEdit_TransformView*)> horizontalMirrorChangeBlock;
    std::function<void(VideoEdit_TransformView*)> verticalMirrorChangeBlock;
    // (panel, the static transform before): a reset without keyframes, already written.
    std::function<void(VideoEdit_TransformView*, const StaticTransform&)> updateHandle;
    // (panel, point, kind 10 transform or 11 crop, state, a copy of the point
    // before the change or none): a reset of the keyframe at the playhead,
    // already written into it.
    std::function<void(VideoEdit_TransformView*, const Point&, int, int, const Point&)> updateKeyFrameHandle;
    // (panel, point or none, kind 10 or 11): the receiver removes that part.
    std::function<void(VideoEdit_TransformView*, const Point&, int)> deleteKeyFrameHandle;
    // (panel, state, speed): one choice of the speed section, as began then ended.
    std::function<void(VideoEdit_TransformView*, int, double)> speedUpdateHandle;
    // The crop section's reports: (panel, state, rectangle), (panel), (panel,
    // point) for an added and for a reset crop key frame, and (panel, point,
    // state, rectangle) for a key-framed gesture.
    std::function<void(VideoEdit_TransformView*, int, const QRectF&)> cropRectUpdateBlock;
    std::function<void(VideoEdit_TransformView*)> cropRectResetBlock;
    std::function<void(VideoEdit_TransformView*, const Point&)> addTailorKeyFrameHandle;
    std::function<void(VideoEdit_TransformView*, const Point&)> tailorKeyFrameResetHandle;
    std::function<void(VideoEdit_TransformView*, const Point&, int, const QRectF&)> tailorKeyFrameUpdateHandle;

    // The key-frame button: adds the transform part to the keyframe at the
    // playhead (any kind's, else a new one) from what the panel shows, or
    // asks for the transform part there to be removed.
    void keyFrameBtnClicked();
    void rebackBtnClicked(RebackButton button);
    // The crop section re-reads the crop at the stored time.
    void updateSourceCropInfo();
    VideoEdit_TailInfoView* tailInfoView() const { return tailInfoView_; }
    VideoEdit_SpeedView* speedInfoView() const { return speedInfoView_; }

    double offsetXValue() const { return offsetXValue_; }
    double offsetYValue() const { return offsetYValue_; }
    bool isLocationLocked() const { return isLocationLocked_; }
    bool isZoomLocked() const { return isZoomLocked_; }
    bool didAddKeyFrame() const { return didAddKeyFrame_; }

    SizeInputView* locationXView() const { return locationX_DragView_; }
    SizeInputView* locationYView() const { return locationY_DragView_; }
    SizeInputView* zoomWView() const { return zoomW_DragView_; }
    SizeInputView* zoomHView() const { return zoomH_DragView_; }
    ProgressView* rotateProgressView() const { return rotateProgressView_; }
    SizeInputView* rotateInputView() const { return rotateInputView_; }
    ProgressView* opacityProgressView() const { return opacityProgressView_; }
    SizeInputView* opacityInputView() const { return opacityInputView_; }
    QPushButton* locationLockBtn() const { return locationLockBtn_; }
    QPushButton* zoomLockBtn() const { return zoomLockBtn_; }
    QPushButton* leftRightFlipBtn() const { return leftRightFlipBtn_; }
    QPushButton* upDownFlipBtn() const { return upDownFlipBtn_; }
    QWidget* rotateView() const { return rotateView_; }
    QWidget* opacityView() const { return opacityView_; }
    QWidget* flipView() const { return flipView_; }
    QWidget* locationView() const { return locationView_; }
    QWidget* zoomView() const { return zoomView_; }
    QPushButton* transformKeyFrameBtn() const { return transformKeyFrameBtn_; }
    QPushButton* transformRebackBtn() const { return transformRebackBtn_; }
    QPushButton* locationRebackBtn() const { return locationRebackBtn_; }
    QPushButton* zoomRebackBtn() const { return zoomRebackBtn_; }
    QPushButton* rotateRebackBtn() const { return rotateRebackBtn_; }
    QPushButton* opacityRebackBtn() const { return opacityRebackBtn_; }

    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTailInfoView();
    void removeTailInfoView();
    void addSpeedInfoView();
    void removeSpeedInfoView();
    void placeSections();
    // The row resets follow the pointer: shown over their row, hidden over its fields.
    void showRowResets();
    void setDidAddKeyFrame(bool exists);
    bool underPlayhead(double& clipTime) const;
    // Where a gesture of any control aims: the static transform, or the keyframe at the playhead.
    void gestureStart();
    // The drag state of a control's phase; the gesture's first report runs
    // the captures and the gesture start.
    int stateOf(unsigned phase, const std::function<void()>& capture);
    // Announces a new keyframe once, at the gesture's start; false when no keyframe can be edited.
    bool keyframeStep(int state);
    void locationReported(bool xMoved, unsigned phase);
    void zoomReported(bool widthMoved, unsigned phase);
    void rotateReported(double degrees, int state);
    void opacityReported(double opacity, int state);
    void setLocationLocked(bool locked);
    void setZoomLocked(bool locked);
    void showFlips();

    std::shared_ptr<VESource> source_;
    double currentTime_ = 0;
    double offsetXValue_ = 0;
    double offsetYValue_ = 0;
    bool isLocationLocked_ = false;
    bool isZoomLocked_ = true;
    bool zoomLockFixed_ = false;
    bool didAddKeyFrame_ = false;
    // The gesture's start, shared by every control.
    std::shared_ptr<VEKeyFramesPoint> keyframePoint_;
    bool isAddNewKeyframePoint_ = false;
    bool hasTransformKeyFrame_ = false;
    bool gestureOpen_ = false;
    double locationXBegin_ = 0;
    double locationYBegin_ = 0;
    double widthBegin_ = 1;
    double heightBegin_ = 1;
    QPointF originalScalePoint_;
    QPointF originalLocation_;
    QRectF originalBaseFrame_;

    QLabel* transformLbl_;
    QWidget* locationView_;
    QLabel* locationLbl_;
    SizeInputView* locationX_DragView_;
    QPushButton* locationLockBtn_;
    SizeInputView* locationY_DragView_;
    QWidget* zoomView_;
    QLabel* zoomLbl_;
    SizeInputView* zoomW_DragView_;
    QPushButton* zoomLockBtn_;
    SizeInputView* zoomH_DragView_;
    QWidget* rotateView_;
    QLabel* rotateLbl_;
    ProgressView* rotateProgressView_;
    SizeInputView* rotateInputView_;
    QWidget* opacityView_;
    QLabel* opacityLbl_;
    ProgressView* opacityProgressView_;
    SizeInputView* opacityInputView_;
    QWidget* flipView_;
    QLabel* flipLbl_;
    QPushButton* leftRightFlipBtn_;
    QPushButton* upDownFlipBtn_;
    QPushButton* transformKeyFrameBtn_;
    QPushButton* transformRebackBtn_;
    QPushButton* locationRebackBtn_;
    QPushButton* zoomRebackBtn_;
    QPushButton* rotateRebackBtn_;
    QPushButton* opacityRebackBtn_;
    QWidget* hoveredRow_ = nullptr;
    QWidget* hoveredField_ = nullptr;
    VideoEdit_TailInfoView* tailInfoView_ = nullptr;
    VideoEdit_SpeedView* speedInfoView_ = nullptr;
};
