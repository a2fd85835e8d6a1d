/*
 * Shows the model's entries in a combo box and turns a pick into one handler call. The box is
 * filled once, in the constructor, while each report reads the entries from the model again. User
 * picks and direct calls meet in choose, so both are checked and reported alike.
 */
#include "Core/Player/VEEditToolItemPopButton.h"

#include "Core/Player/VEEditToolPopButtonItem.h"

#include "platform/foundation/AppFolders.h"

#include <QComboBox>

#include <algorithm>

VEEditToolItemPopButton::VEEditToolItemPopButton(const std::shared_ptr<VEEditToolItem>& item, QWidget* parent)
    : VEEditToolItemView(item, parent)
{
    m_popButton = new QComboBox(this);
    m_popButton->setFocusPolicy(Qt::NoFocus);
    // The strip's dark look: the engine's pop-up grey, light text, a faint border and its own arrow.
    const QString arrow =
        foundation::Resources::pathForResource(QStringLiteral("Images/ic_pop_arrow_down"), QStringLiteral("svg"));
    m_popButton->setStyleSheet(
        QStringLiteral("QComboBox { color: rgba(255, 255, 255, 222); background: #2E2E2E; font-size: 11px;"
                       " border: 1px solid rgba(255, 255, 255, 51); border-radius: 4px; padding: 0 4px; }"
                       "QComboBox::drop-down { border: none; width: 14px; }"
                       "QComboBox::down-arrow { image: url(%1); width: 8px; height: 8px; }"
                       "QComboBox QAbstractItemView { color: white; background: #2E2E2E; border: none;"
                       " selection-background-color: #C04CF8; }")
            .arg(arrow));
    const QStringList entries = items();
    m_popButton->addItems(entries);
    if (!entries.isEmpty()) {
        // Entries exist only if the dynamic_cast in items() succeeded, so the model is neither
        // null nor of another kind here. With three entries, index 7 becomes 2 and -1 becomes 0.
        auto* model = static_cast<VEEditToolPopButtonItem*>(item.get());
        // An index past the list shows the nearest entry.
        m_popButton->setCurrentIndex(int(std::clamp<int64_t>(model->selectIndex(), 0, entries.size() - 1)));
    }
    // The activated signal comes from user picks only, so the setCurrentIndex call inside choose
    // does not lead back here.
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
    // An index outside the box is dropped without a report; an empty box rejects every index.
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
