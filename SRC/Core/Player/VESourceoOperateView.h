#pragma once
// The transparent layer of a clip handle that draws the selection frame of a
// selected clip: two interleaved dashed lines around the content and a node
// on each corner and edge middle, or crop marks in crop mode. It takes its
// look from the shared VESourceItemViewConfig at every drawing.
//
// An item of the canvas scene; its coordinates are the handle's own, y up.
// It takes no mouse input. Main thread only.

#include <QGraphicsItem>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>

class VESourceViewConfig;

class VESourceoOperateViewDelegate {
public:
    virtual ~VESourceoOperateViewDelegate() = default;
};

class VESourceoOperateView : public QGraphicsItem {
public:
    explicit VESourceoOperateView(const QRectF& frame = QRectF(), QGraphicsItem* parent = nullptr);
    ~VESourceoOperateView() override;

    QRectF frame() const { return m_frame; }
    // Ignored unless the rectangle is sound (finite, wider and taller than 1).
    void setFrame(const QRectF& frame);
    QRectF bounds() const { return QRectF(0, 0, m_frame.width(), m_frame.height()); }

    bool isSelect() const { return m_select; }
    void setSelect(bool select);
    // 3 draws crop marks; any other value the normal nodes.
    int64_t handleModelState() const { return m_handleModelState; }
    void setHandleModelState(int64_t state);
    // top, left, bottom, right in the margins' fields of the same names.
    QMarginsF contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const QMarginsF& insets)
    {
        if (insets == m_contentEdgeInsets)
            return;
        m_contentEdgeInsets = insets;
        update();
    }
    std::shared_ptr<VESourceViewConfig> config() const { return m_config; }
    void setConfig(const std::shared_ptr<VESourceViewConfig>& config) { m_config = config; }
    VESourceoOperateViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VESourceoOperateViewDelegate* delegate) { m_delegate = delegate; }
    // The nine node centres of the last drawing, row by row from the bottom.
    QList<QPointF> points() const { return m_points; }
    void setPoints(const QList<QPointF>& points) { m_points = points; }

    // Marks the whole view for redrawing.
    void update();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void drawNormalNode(QPainter* painter, const QPointF& centre, double radius) const;
    void drawCropMark(QPainter* painter, int index, const QPointF& point) const;

    QRectF m_frame;
    bool m_select = false;
    int64_t m_handleModelState = 0;
    QMarginsF m_contentEdgeInsets;
    std::shared_ptr<VESourceViewConfig> m_config;
    VESourceoOperateViewDelegate* m_delegate = nullptr;
    QList<QPointF> m_points;
};
