/*
 * Covers the item view with one button whose click runs buttonClick, which flips the button's own
 * selected state and then calls the handler, if one is set.
 */
#include "Core/Player/VEEditToolItemButton.h"

#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEEditToolItem.h"

VEEditToolItemButton::VEEditToolItemButton(const std::shared_ptr<VEEditToolItem>& item, QWidget* parent)
    : VEEditToolItemView(item, parent)
{
    m_button = new VEBaseButton(this);
    if (item) {
        m_button->setImage(item->image());
        m_button->setNormalImage(item->image());
        m_button->setSelectedImage(item->selectImage());
    }
    m_button->setWantLayer(true);
    m_button->setBordered(false);
    m_button->setBezelStyle(2);
    m_button->setIsSelected(false);
    m_button->setAction([this](VEBaseButton*) { buttonClick(); });
    layoutControl();
}

void VEEditToolItemButton::buttonClick()
{
    m_button->setIsSelected(!m_button->isSelected());
    // The flip comes first, so the handler runs with the button already switched.
    if (m_didSelect)
        m_didSelect(this);
}

void VEEditToolItemButton::layoutControl()
{
    m_button->setGeometry(rect());
}
