#pragma once
// The on-canvas handle of one clip: eight square resize handles on the
// corners and edge middles of the clip, a rotate handle, click-to-select,
// and the move, scale and rotate gestures. It never edits a clip: every
// gesture step is offered to a "should" hook and, once allowed, applied to
// the view's own frame, rotation and flip, then told to a "did" hook; the
// mouse-up calls an "end" hook. The clip handle kinds override the hooks.
//
// Positions are the view's own coordinates (y up, turning with the view).
// The scene delivers a press to the handle of the topmost clip under it, and
// the drags and the release to the handle that took the press; Ctrl stands
// for Command. Main thread only.

#include "Core/Player/VEBaseTransformView.h"

#include <QColor>
#include <QList>

#include <functional>

#include <cstdint>

class VEBaseSourceView : public VEBaseTransformView {
public:
    // Gesture bits.
    enum : int64_t { OperateMove = 2, OperateScale = 4, OperateRotate = 8, OperateSelect = 16 };
    // Snapping results of a move.
    enum : int64_t { AdsorptionHorizontalCentre = 2, AdsorptionVerticalCentre = 4 };

    explicit VEBaseSourceView(QGraphicsItem* parent = nullptr);
    ~VEBaseSourceView() override;

    bool selected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isLock() const { return m_isLock; }
    void setIsLock(bool lock) { m_isLock = lock; }
    // 0 none, 1 edit, 2 crop (no rotate handle).
    int64_t modelType() const { return m_modelType; }
    virtual void setModelType(int64_t type);
    int64_t operateType() const { return m_operateType; }
    // Whether a step of the running (or last) gesture changed the view.
    bool gestureDidChange() const { return m_gestureDidChange; }
    int64_t availableOperateType() const { return m_availableOperateType; }
    void setAvailableOperateType(int64_t type) { m_availableOperateType = type; }
    int64_t adsorptionOptions() const { return m_adsorptionOptions; }
    void setAdsorptionOptions(int64_t options) { m_adsorptionOptions = options; }
    // 1 quarter turns, 2 level angles, 4 diagonals.
    int32_t rotateAdsorbentType() const { return m_rotateAdsorbentType; }
    void setRotateAdsorbentType(int32_t type) { m_rotateAdsorbentType = type; }
    float adsorbentRadian() const { return m_adsorbentRadian; }
    void setAdsorbentRadian(float radian) { m_adsorbentRadian = radian; }
    // 0 or 1 the rotate handle on the content's centre, 2 across the top edge.
    int64_t rotationPostionType() const { return m_rotationPostionType; }
    void setRotationPostionType(int64_t type);
    bool scaleWithAnchorPos() const { return m_scaleWithAnchorPos; }
    void setScaleWithAnchorPos(bool on) { m_scaleWithAnchorPos = on; }
    bool autoFlipWhenScale() const { return m_autoFlipWhenScale; }
    void setAutoFlipWhenScale(bool on) { m_autoFlipWhenScale = on; }
    bool lockAspectRadio() const { return m_lockAspectRadio; }
    void setLockAspectRadio(bool on) { m_lockAspectRadio = on; }
    bool currentScaleWithAnchorPos() const { return m_currentScaleWithAnchorPos; }
    bool currentLockAspectRadio() const { return m_currentLockAspectRadio; }
    float lineLength() const { return m_lineLength; }
    void setLineLength(float length);
    float lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(float spacing);
    float lineWidth() const { return m_lineWidth; }
    void setLineWidth(float width);
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor& color);
    QColor circleColor() const { return m_circleColor; }
    void setCircleColor(const QColor& color);
    QColor circleBorderColor() const { return m_circleBorderColor; }
    void setCircleBorderColor(const QColor& color);
    float nodeWidth() const { return m_nodeWidth; }
    void setNodeWidth(float width) { m_nodeWidth = width; }
    QColor nodeColor() const { return m_nodeColor; }
    void setNodeColor(const QColor& color) { m_nodeColor = color; }

    // The nine grid views, by grid position 3 × column + row.
    VETransformPlainItem* lbMoveView() const { return m_grid[0]; }
    VETransformPlainItem* lMoveView() const { return m_grid[1]; }
    VETransformPlainItem* ltMoveView() const { return m_grid[2]; }
    VETransformPlainItem* bMoveView() const { return m_grid[3]; }
    VETransformPlainItem* rotateCenterView() const { return m_grid[4]; }
    VETransformPlainItem* tMoveView() const { return m_grid[5]; }
    VETransformPlainItem* rbMoveView() const { return m_grid[6]; }
    VETransformPlainItem* rMoveView() const { return m_grid[7]; }
    VETransformPlainItem* rtMoveView() const { return m_grid[8]; }
    VETransformPlainItem* rotateView() const { return m_rotateView; }
    VETransformPlainItem* dragView() const { return m_dragView; }

    // Gesture state.
    QPointF startPoint() const { return m_startPoint; }
    QPointF changeOffest() const { return m_changeOffest; }
    QPointF changeScale() const { return m_changeScale; }
    double changeRadian() const { return m_changeRadian; }
    int32_t scaleType() const { return m_scaleType; }
    int32_t originAnchorPos() const { return m_originAnchorPos; }
    VEFlip originFlip() const { return m_originFlip; }
    QSizeF originOffsetSize() const { return m_originOffsetSize; }
    QSizeF currentOffsetSize() const { return m_currentOffsetSize; }
    QSizeF lockAPSize() const { return m_lockAPSize; }
    QPointF scaleOrigin() const { return m_scaleOrigin; }

    // Layout.
    void loadContentView() override;
    void loadOperateView() override;
    void updateShowFrame() override;
    void updateSelectViews();
    QPointF contentPointForView(const VETransformPlainItem* view) const;
    void drawLineOfDashByCAShapeLayer();
    virtual void drawLineOfDashByCAShapeLayer(VEBaseSourceView* view, int lineLength, int lineSpacing, int lineWidth,
                                              int linePhase, const QColor& lineColor, int shapeLayer);
    virtual void updatePointViewLayer() {}
    void removeShapeLayer() {}

    // The gesture machine, fed with positions in the view's own coordinates
    // and the keys held (Ctrl for Command, Shift). Each returns whether the
    // gesture consumed the event.
    bool view_mouseDown(const QPointF& local);
    bool view_mouseDrag(const QPointF& local);
    bool view_mouseUp(const QPointF& local);
    // Takes the keys held during a drag; a change while scaling restarts
    // the scale from the present state.
    void updateModifiers(Qt::KeyboardModifiers modifiers, const QPointF& local);
    // Takes the keys held at a press as the modes of the gesture.
    void storeModifiers(Qt::KeyboardModifiers modifiers);

    // Snapping.
    QRectF moveAutomaticCalibration(const QRectF& rect, const std::function<void(int64_t)>& complete = {});
    static double rotateAutomaticCalibration(double degrees);

    // Hooks.
    virtual bool viewShouldStartMove(const QPointF&) { return m_availableOperateType & OperateMove; }
    virtual bool viewShouldMove(const QPointF&) { return m_availableOperateType & OperateMove; }
    virtual void viewDidMove(const QPointF& offset) { m_changeOffest = offset; }
    virtual void viewEndMove(const QPointF&) {}
    virtual bool viewShouldStartScale(const QPointF&) { return m_availableOperateType & OperateScale; }
    virtual bool viewShouldScale(const QPointF&) { return m_availableOperateType & OperateScale; }
    virtual void viewDidScale(const QPointF& factors) { m_changeScale = factors; }
    virtual void viewEndScale(const QPointF&) {}
    virtual bool viewShouldStartRotate(const QPointF&) { return m_availableOperateType & OperateRotate; }
    virtual bool viewShouldRotate(float) { return m_availableOperateType & OperateRotate; }
    virtual void viewDidRotate(float radian) { m_changeRadian = radian; }
    virtual void viewEndRotate(float) {}
    virtual bool viewShouldStartSelect(const QPointF&) { return m_availableOperateType & OperateSelect; }
    virtual bool viewShouldSelect(bool) { return m_availableOperateType & OperateSelect; }
    virtual void viewDidSelect(bool) {}
    virtual void viewEndSelect(bool) {}
    virtual bool viewShouldUpdateFlip(const VEFlip&)
    {
        return (m_availableOperateType & OperateScale) && m_autoFlipWhenScale;
    }
    virtual void viewDidUpdateFlip(const VEFlip&) {}

    // The track the handle's clip lies on, for finding the topmost clip
    // under a click; a handle without a clip stands for track 0.
    virtual int64_t sourceTrackIndex() const { return 0; }

    QRectF boundingRect() const override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QPointF localPosition(const QGraphicsSceneMouseEvent* event) const;
    void initData();
    void applyVisibility();
    void startScale(VETransformPlainItem* handle, int grid, const QPointF& p);
    void scaleStep(const QPointF& p);
    void rotateStep(const QPointF& p);
    QRectF scaledContentRect() const;
    int gridOf(const VETransformPlainItem* view) const;
    VETransformPlainItem* activeHandle(double w, double h) const;

    bool m_selected = false;
    bool m_isLock = false;
    int64_t m_modelType = 0;
    int64_t m_operateType = 0;
    int64_t m_availableOperateType = 0;
    int64_t m_adsorptionOptions = 0;
    int32_t m_rotateAdsorbentType = 3;
    float m_adsorbentRadian = 0.17453292f;
    int64_t m_rotationPostionType = 0;
    bool m_scaleWithAnchorPos = true;
    bool m_autoFlipWhenScale = false;
    bool m_lockAspectRadio = true;
    bool m_currentScaleWithAnchorPos = true;
    bool m_currentLockAspectRadio = true;
    float m_lineLength = 9;
    float m_lineSpacing = 6;
    float m_lineWidth = 1;
    QColor m_lineColor = Qt::white;
    QColor m_circleColor;
    QColor m_circleBorderColor;
    float m_nodeWidth = 10;
    QColor m_nodeColor;

    VETransformPlainItem* m_grid[9] = {};
    VETransformPlainItem* m_rotateView = nullptr;
    VETransformPlainItem* m_dragView = nullptr;

    QPointF m_startPoint;
    QPointF m_changeOffest;
    QPointF m_changeScale;
    double m_changeRadian = 0;
    int32_t m_scaleType = 0;
    int32_t m_originAnchorPos = 4;
    VEFlip m_originFlip;
    QSizeF m_originOffsetSize;
    QSizeF m_currentOffsetSize;
    QSizeF m_lockAPSize;
    QPointF m_scaleOrigin;
    bool m_gestureDidChange = false;
};
