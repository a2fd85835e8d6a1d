#include "Core/Player/VEEditToolItemPopButton.h"

#include "Core/Player/VEEditToolPopButtonItem.h"

#include <QComboBox>

#include <algorithm>

VEEditToolItemPopButton::VEEditToolItemPopButton(const std::shared_ptr<VEEditToolItem>& item, QWidget* parent)
    : VEEditToolItemView(item, parent)
{
    m_popButton = new QComboBox(this);
    m_popButton->setFocusPolicy(Qt::NoFocus);
    const QStringList entries = items();
    m_popButton->addItems(entries);
    if (!entries.isEmpty()) {
        auto* model = static_cast<VEEditToolPopButtonItem*>(item.get());
        // An index past the list shows the nearest entry.
        m_popButton->setCurrentIndex(int(std::clamp<int64_t>(model->selectIndex(), 0, entries.size() - 1)));
    }
    connect(m_popButton, &QComboBox::activated, this, [this](int index) { choose(index); });
    layoutControl();
}

QStringList VEEditToolItemPopButton::items() const
{
    auto* model = dynamic_cast<VEEditToolPopButtonItem*>(item().get());
    return model ? model->items() : QStringList();
}

void VEEditToolItemPopButton::choose(int index)
{
    if (index < 0 || index >= m_popButton->count())
        return;
    m_popButton->setCurrentIndex(index);
    if (m_didSelect)
        m_didSelect(this, index, items());
}

void VEEditToolItemPopButton::layoutControl()
{
    m_popButton->setGeometry(rect());
}
