#pragma once
// A strip of small controls built from a list of item models: one item view
// per model, made by the model's type (1 toggle button, 2 pop-up list,
// 3 volume button, 4 slider; other types are skipped) and placed at the
// model's bottom-left frame. Every user action is reported to the delegate.

#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class VEEditToolItem;
class VEEditToolItemView;
class VEEditToolViewDelegate;

class VEEditToolView : public QWidget {
    Q_OBJECT
public:
    using Items = std::vector<std::shared_ptr<VEEditToolItem>>;

    explicit VEEditToolView(const Items& items, QWidget* parent = nullptr);
    ~VEEditToolView() override;

    const Items& items() const { return m_items; }
    // Replaces the models and builds every item view again.
    void setItems(const Items& items);
    const QList<VEEditToolItemView*>& itemViews() const { return m_itemViews; }
    // Not owned; the owner clears it before it goes away.
    VEEditToolViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VEEditToolViewDelegate* delegate) { m_delegate = delegate; }

    // Gives every item view its model's frame.
    void updateFrame();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addEditToolView();

    Items m_items;
    QList<VEEditToolItemView*> m_itemViews;
    VEEditToolViewDelegate* m_delegate = nullptr;
};
