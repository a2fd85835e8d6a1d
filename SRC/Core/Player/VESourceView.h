#pragma once
// The clip handle bound to one clip. It places itself from the clip's
// transform, crop and keyframes at the player time, and writes every step of
// a move, scale or rotation into the clip's keyframes (or its static values
// when the property has none): position and scale in move mode, the crop
// window in crop mode. Each gesture is reported in phases 1 (with a copy of
// the clip as it was), 2 and 3; the project saves at the end of a gesture
// that changed the clip.
//
// Showing a handle never writes its clip, and a press without a drag writes
// nothing. Main thread only.

#include "Core/Player/VEBaseSourceView.h"
#include "Core/Project/VEProject.h"

#include <memory>
#include <optional>

class VEKeyFramesPoint;
class VESource;
class VESourceView;

class VESourceViewDelegate {
public:
    virtual ~VESourceViewDelegate() = default;
    virtual void sourceViewDidSelectSource(VESourceView*, const std::shared_ptr<VESource>&, int64_t /*state*/) {}
    virtual void sourceViewMoveSource(VESourceView*, const std::shared_ptr<VESource>&,
                                      const std::shared_ptr<VESource>& /*originSource*/, int64_t) {}
    virtual void sourceViewScaleSource(VESourceView*, const std::shared_ptr<VESource>&,
                                       const std::shared_ptr<VESource>&, int64_t) {}
    virtual void sourceViewRotateSource(VESourceView*, const std::shared_ptr<VESource>&,
                                        const std::shared_ptr<VESource>&, int64_t) {}
    virtual void sourceViewDeleteSource(VESourceView*, const std::shared_ptr<VESource>&, int64_t) {}
    virtual void sourceViewEditSource(VESourceView*, const std::shared_ptr<VESource>&, int64_t) {}
};

class VESourceView : public VEBaseSourceView {
public:
    explicit VESourceView(QGraphicsItem* parent = nullptr);
    ~VESourceView() override;

    std::shared_ptr<VESource> source() const { return m_source; }
    virtual void setSource(const std::shared_ptr<VESource>& source);
    // Not owned; cleared by the owner before it goes away.
    VESourceViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VESourceViewDelegate* delegate) { m_delegate = delegate; }
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time) { m_currentTime = time; }
    // 2 move, 3 crop, any other value no editing.
    int64_t handleModelState() const { return m_handleModelState; }
    void setHandleModelState(int64_t state);
    int64_t handleState() const { return m_handleState; }
    int64_t sourceHandleState() const { return m_sourceHandleState; }
    virtual void setSourceHandleState(int64_t state) { m_sourceHandleState = state; }
    std::shared_ptr<VESource> originSource() const { return m_originSource; }
    QRectF beginCropFrame() const { return m_beginCropFrame; }

    virtual void updateWithTime(double time);
    void sourceFrameTransform();
    void setSelected(bool selected) override;
    void setRotationPostionType(int64_t type);
    // View points; ignored unless finite with both sides above 1.
    virtual void setFrame(const QRectF& frame);
    virtual void update();
    void resetSource(const std::shared_ptr<VESource>&) { update(); }
    virtual void updateSourceFrame() {}
    virtual QRectF frameLimitWithRect(const QRectF& rect) { return rect; }

    void changePositionKeyframe(const QRectF& frame, int64_t state);
    void changeScaleKeyframe(const QRectF& frame, int64_t state);
    void changeRotateKeyframe(double degrees, int64_t state);
    void changeAnchorKeyframe(const QPointF& anchor);

    int64_t sourceTrackIndex() const override;

    QRectF viewFrameDidChange(const QRectF& frame) override;
    QSizeF viewScaleDidChange(const QSizeF& size) override;
    bool viewShouldStartMove(const QPointF& p) override;
    void viewDidMove(const QPointF& offset) override;
    void viewEndMove(const QPointF& offset) override;
    bool viewShouldStartScale(const QPointF& p) override;
    void viewDidScale(const QPointF& factors) override;
    void viewEndScale(const QPointF& factors) override;
    bool viewShouldStartRotate(const QPointF& p) override;
    void viewDidRotate(float radian) override;
    void viewEndRotate(float radian) override;
    bool viewShouldStartSelect(const QPointF& p) override;
    void viewDidSelect(bool selected) override;
    void viewEndSelect(bool selected) override;

protected:
    // The clip time of the player time.
    double clipTime() const;
    // Called after a gesture step changed the clip's frame; the filter kinds
    // derive their regions from it.
    virtual void sourceFrameDidChange() {}
    void applyInsets();
    // Whether the clip's transform may be edited at all.
    bool supportsTransform() const;

private:
    std::shared_ptr<VEKeyFramesPoint> pointAt(int kind) const;
    QPointF transformScaleAt() const;
    void captureBegin();
    void saveProject();
    // The edit hold on the clip's project, for the gestures' writes: the
    // render thread reads the keyframes and the crop for every frame.
    std::optional<VEProject::EditLock> holdProject() const;
    void reportMove(int64_t state);
    void reportScale(int64_t state);
    void reportRotate(int64_t state);
    void reportSelect(int64_t state);

    std::shared_ptr<VESource> m_source;
    VESourceViewDelegate* m_delegate = nullptr;
    double m_currentTime = 0;
    int64_t m_handleModelState = 0;
    int64_t m_handleState = 0;
    int64_t m_sourceHandleState = 0;
    std::shared_ptr<VESource> m_originSource;
    QRectF m_beginCropFrame;
    // Taken when a move or scale begins, for that gesture only.
    QRectF m_beginCropRect{0, 0, 1, 1};
    QPointF m_beginScale{1, 1};
};
