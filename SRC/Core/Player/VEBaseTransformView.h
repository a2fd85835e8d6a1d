#pragma once
// The geometry base of every view laid over the picture for one clip. It
// keeps the clip's rectangle in canvas pixels (`baseFrame`) and that
// rectangle grown by the handle insets (`showFrame`), places itself over the
// picture at the canvas zoom, turns about an anchor of the content and
// mirrors the content. It draws nothing itself.
//
// The view is an item of the canvas scene, whose coordinates are y up (the
// canvas view flips them once, through the platform's bottom-left helper).
// `frame()` is the unrotated frame in the parent's y-up coordinates; the item
// turns natively about the frame origin by `radian`. Its own coordinates are
// y up from the frame's bottom-left corner and turn with it.
//
// Main thread only.

#include <QGraphicsObject>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cstdint>

class VESourceoOperateView;

// A plain child of a handle: a rectangle in its parent's coordinates, drawing
// nothing, taking no mouse input.
class VETransformPlainItem : public QGraphicsObject {
public:
    explicit VETransformPlainItem(QGraphicsItem* parent = nullptr);
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }
    QRectF boundingRect() const override { return bounds(); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    QRectF m_frame;
};

struct VEFlip {
    bool flipX = false;
    bool flipY = false;
    bool operator==(const VEFlip&) const = default;
};

class VEBaseTransformView : public QGraphicsObject {
public:
    // Anchor 4, scale 1, no rotation, no flip, insets 5 on every side.
    explicit VEBaseTransformView(QGraphicsItem* parent = nullptr);
    ~VEBaseTransformView() override;

    // Two-phase creation with a frame, as the plain initialiser then a reset
    // to the frame; subclasses call them after their own set-up.
    void initWithBaseFrame(const QRectF& baseFrame);
    void initWithShowFrame(const QRectF& showFrame);

    VESourceoOperateView* operateView() const { return m_operateView; }
    VETransformPlainItem* contentView() const { return m_contentView; }
    // top, left, bottom, right in the margins' fields of the same names.
    QMarginsF contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const QMarginsF& insets);
    QRectF previewRect() const { return m_previewRect; }
    void setPreviewRect(const QRectF& rect);
    int32_t anchorPos() const { return m_anchorPos; }
    void setAnchorPos(int32_t pos);
    QPointF anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const QPointF& point);
    float scale() const { return m_scale; }
    void setScale(float scale);
    QRectF showFrame() const { return m_showFrame; }
    void setShowFrame(const QRectF& frame);
    QRectF baseFrame() const { return m_baseFrame; }
    void setBaseFrame(const QRectF& frame);
    VEFlip flip() const { return m_flip; }
    void setFlip(const VEFlip& flip);
    double radian() const { return m_radian; }
    void setRadian(double radian);
    bool isReset() const { return m_isReset; }
    void setIsReset(bool reset) { m_isReset = reset; }
    QSizeF minSize() const;

    // The unrotated frame in the parent's y-up coordinates and the turn about
    // its origin (degrees, counter-clockwise).
    QRectF frame() const { return m_frame; }
    double frameRotation() const { return m_frameRotation; }
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }

    void resetWithBaseFrame(const QRectF& frame, double radian, const VEFlip& flip);
    void resetWithShowFrame(const QRectF& frame, double radian, const VEFlip& flip);
    void resetWithBaseFrame(const QRectF& frame, double radian);
    void resetWithShowFrame(const QRectF& frame, double radian);
    void resetWithBaseFrame(const QRectF& frame);
    void resetWithShowFrame(const QRectF& frame);

    // Offsets in canvas pixels: along the parent's axes, or along the view's
    // own turned axes. Both return the offset given.
    QPointF translateWithOutOffset(const QPointF& offset);
    QPointF translateWithInOffset(const QPointF& offset);
    void rotate(double radian);
    // Scales the content about an anchor; returns the factors applied.
    QSizeF updateScale(const QSizeF& factors);
    QSizeF updateScale(const QSizeF& factors, int32_t anchorPos);
    // Sets the content size (canvas pixels) about an anchor; returns the factors applied.
    QSizeF updateContentSize(const QSizeF& size);
    QSizeF updateContentSize(const QSizeF& size, int32_t anchorPos);

    // Hooks: a proposed show frame and a proposed scale vector, returned as
    // they should be used.
    virtual QRectF viewFrameDidChange(const QRectF& frame) { return frame; }
    virtual QSizeF viewScaleDidChange(const QSizeF& size) { return size; }

    QRectF showFrameWithBaseFrame(const QRectF& r) const;
    QRectF baseFrameWithShowFrame(const QRectF& r) const;
    QRectF previewFrameWithShowFrame(const QRectF& r) const;
    QRectF showFrameWithPreviewFrame(const QRectF& r) const;
    QRectF previewFrameWithBaseFrame(const QRectF& r) const;
    QRectF baseFrameWithPreviewFrame(const QRectF& r) const;
    // The turn by `radian` about the anchor of a content rectangle of the
    // size, in the view's own coordinates.
    QTransform affineTransformForSize(const QSizeF& size) const;
    static QPointF anchorPointForAnchorPos(int32_t pos);
    static bool isNormalRect(const QRectF& rect);

    virtual void loadContentView();
    virtual void loadOperateView();
    virtual void updateShowFrame();
    void updateContentShowFrame();
    void layout();

    QRectF boundingRect() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

protected:
    // Applies an unrotated frame and a turn about its origin.
    void applyFrame(const QRectF& frame, double degrees);
    // Sets the turn only when it differs.
    void turnTo(double degrees);
    // The show frame less the insets, times the scale.
    QRectF scaledInnerRect() const;

    VESourceoOperateView* m_operateView = nullptr;
    VETransformPlainItem* m_contentView = nullptr;
    QMarginsF m_contentEdgeInsets{5, 5, 5, 5};
    QRectF m_previewRect;
    int32_t m_anchorPos = 4;
    QPointF m_anchorPoint{0.5, 0.5};
    float m_scale = 1;
    QRectF m_showFrame;
    QRectF m_baseFrame;
    VEFlip m_flip;
    double m_radian = 0;
    bool m_isReset = false;
    QRectF m_frame;
    double m_frameRotation = 0;
};
