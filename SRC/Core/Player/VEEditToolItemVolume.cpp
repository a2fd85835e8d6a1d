/*
 * Fills a volume button from the model and forwards its reports to the handler, which is looked up
 * at each report and so may be set later.
 */
#include "Core/Player/VEEditToolItemVolume.h"

#include "Core/Player/VEEditToolVolumeItem.h"
#include "Core/Player/VEVolumeButton.h"

#include <QPointer>

VEEditToolItemVolume::VEEditToolItemVolume(const std::shared_ptr<VEEditToolItem>& item, QWidget* parent)
    : VEEditToolItemView(item, parent)
{
    m_button = new VEVolumeButton(this);
    m_button->setBordered(false);
    m_button->setBezelStyle(2);
    if (item) {
        m_button->setImage(item->image());
        m_button->setNormalImage(item->image());
    }
    // A null item or a model of another kind fails the cast, leaving the button's own volume
    // untouched.
    if (auto* model = dynamic_cast<VEEditToolVolumeItem*>(item.get())) {
        m_button->setMuteImage(model->muteImage());
        m_button->setVolume(model->volume());
    }
    // The pointer turns null once this view is destroyed, and a late report is then dropped.
    QPointer<VEEditToolItemVolume> self(this);
    m_button->setValueHander([self](int32_t state, float value) {
        if (self && self->m_didChange)
            self->m_didChange(self, state, value);
    });
    layoutControl();
}

void VEEditToolItemVolume::layoutControl()
{
    m_button->setGeometry(rect());
}
