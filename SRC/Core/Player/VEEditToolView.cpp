/*
 * Turns a list of item models into child controls, wires each control's callback to the delegate
 * and places the controls by their models' frames. The constructor and setItems both go through
 * addEditToolView, which fills m_itemViews and then calls updateFrame; a change of height calls
 * updateFrame again. The callbacks look up m_delegate when the user acts, so a delegate may be set
 * or replaced after the controls are built.
 */
#include "Core/Player/VEEditToolView.h"

#include "Core/Player/VEEditToolItem.h"
#include "Core/Player/VEEditToolItemButton.h"
#include "Core/Player/VEEditToolItemPopButton.h"
#include "Core/Player/VEEditToolItemSlider.h"
#include "Core/Player/VEEditToolItemVolume.h"
#include "Core/Player/VEEditToolSliderItem.h"
#include "Core/Player/VEEditToolViewDelegate.h"

#include <QPointer>
#include <QResizeEvent>

VEEditToolView::VEEditToolView(const Items& items, QWidget* parent) : QWidget(parent), m_items(items)
{
    setAttribute(Qt::WA_TranslucentBackground);
    addEditToolView();
}

VEEditToolView::~VEEditToolView() = default;

void VEEditToolView::setItems(const Items& items)
{
    m_items = items;
    // The item views are children of the strip too. Deleting them first takes them out of its
    // child list, so the sweep below can't delete them a second time.
    for (VEEditToolItemView* view : std::as_const(m_itemViews))
        delete view;
    m_itemViews.clear();
    // Whatever else an owner put in the strip goes too, as a rebuild starts empty.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    addEditToolView();
}

void VEEditToolView::addEditToolView()
{
    // Turns null when the strip is destroyed, so a callback that outlives the strip does nothing.
    QPointer<VEEditToolView> self(this);
    for (const auto& item : m_items) {
        if (!item)
            continue;
        VEEditToolItemView* view = nullptr;
        switch (item->type()) {
        case 1: {
            auto* button = new VEEditToolItemButton(item, this);
            button->setDidSelect([self](VEEditToolItemButton* v) {
                if (self && self->m_delegate)
                    self->m_delegate->editToolViewButtonDidSelect(self, v->item());
            });
            view = button;
            break;
        }
        case 2: {
            auto* pop = new VEEditToolItemPopButton(item, this);
            pop->setDidSelect([self](VEEditToolItemPopButton* v, int64_t index, const QStringList&) {
                if (self && self->m_delegate)
                    self->m_delegate->editToolViewPopButtonDidSelectItem(self, v->item(), index);
            });
            view = pop;
            break;
        }
        case 3: {
            auto* volume = new VEEditToolItemVolume(item, this);
            // The control passes state before value, while the delegate takes value before state;
            // the call below swaps them.
            volume->setDidChange([self](VEEditToolItemVolume* v, int32_t state, float value) {
                if (self && self->m_delegate)
                    self->m_delegate->editToolViewVolumeDidChange(self, v->item(), value, state);
            });
            view = volume;
            break;
        }
        case 4: {
            // The cast gives null for a type 4 model that is not a VEEditToolSliderItem; setItem
            // then still hands over the model itself.
            auto* slider =
                new VEEditToolItemSlider(std::dynamic_pointer_cast<VEEditToolSliderItem>(item), this);
            slider->setItem(item);
            slider->setSliderDidChange([self](VEEditToolItemSlider* v, int32_t state, double value) {
                if (self && self->m_delegate)
                    self->m_delegate->editToolViewSliderDidChange(self, v->item(), value, state);
            });
            view = slider;
            break;
        }
        default:
            break;
        }
        if (!view)
            continue;
        // Qt keeps a child added to an already visible parent hidden until it is shown, which is
        // the case when setItems runs on a strip in view.
        view->show();
        m_itemViews.append(view);
    }
    updateFrame();
}

void VEEditToolView::updateFrame()
{
    // A view without a model gets an empty rectangle.
    for (VEEditToolItemView* view : std::as_const(m_itemViews))
        view->setFrame(view->item() ? view->item()->frame() : QRectF());
}

void VEEditToolView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Frames are measured from the bottom edge, which moves with the height.
    if (event->oldSize().height() != event->size().height())
        updateFrame();
}
