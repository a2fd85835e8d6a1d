#pragma once
// The base of the item views of an edit tool strip: a widget that keeps the
// model it was made for. Frames are bottom-left rectangles of the strip; a
// subclass lays its control out whenever its size changes.

#include <QRectF>
#include <QWidget>

#include <memory>

class VEEditToolItem;

class VEEditToolItemView : public QWidget {
    Q_OBJECT
public:
    explicit VEEditToolItemView(std::shared_ptr<VEEditToolItem> item, QWidget* parent = nullptr);
    ~VEEditToolItemView() override;

    const std::shared_ptr<VEEditToolItem>& item() const { return m_item; }
    void setItem(std::shared_ptr<VEEditToolItem> item) { m_item = std::move(item); }

    // The bottom-left frame inside the parent (the size alone without one).
    QRectF frame() const;
    void setFrame(const QRectF& frame);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Lays the control out over the current bounds.
    virtual void layoutControl() {}

private:
    std::shared_ptr<VEEditToolItem> m_item;
};
