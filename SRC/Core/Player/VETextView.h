#pragma once
// The text area a text clip's handle lays over its content while the text
// is being edited. It draws nothing: it carries the clip and the selection.

#include <QGraphicsObject>
#include <QMarginsF>

#include <memory>

class VETextSource;

class VETextViewDelegate {
public:
    virtual ~VETextViewDelegate() = default;
};

class VETextView : public QGraphicsObject {
public:
    explicit VETextView(const QRectF& frame = QRectF(), QGraphicsItem* parent = nullptr);
    ~VETextView() override;

    std::shared_ptr<VETextSource> source() const { return m_source; }
    void setSource(const std::shared_ptr<VETextSource>& source);
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    VETextViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VETextViewDelegate* delegate) { m_delegate = delegate; }
    QMarginsF contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const QMarginsF& insets) { m_contentEdgeInsets = insets; }
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    void update() {}

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), m_frame.size()); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    std::shared_ptr<VETextSource> m_source;
    bool m_selected = false;
    VETextViewDelegate* m_delegate = nullptr;
    QMarginsF m_contentEdgeInsets;
    QRectF m_frame;
};
