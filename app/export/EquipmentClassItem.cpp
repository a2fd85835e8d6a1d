/*
 * Shows one list row that holds either a device class or a device preset: each setData overload
 * drops the other pointer and then redraws. Clicks leave through the delegate, the open button by
 * one call and a left press on the row by another. The open flag lives in the shared DeviceItem
 * and not in the row, so it survives when the list is rebuilt with new rows.
 */
#include "export/EquipmentClassItem.h"

#include "export/DeviceItem.h"
#include "projects/EditorExportParams.h"
#include "shell/GeneralSettings.h"
#include "uikit/EditImages.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>

EquipmentClassItem::EquipmentClassItem(QWidget* parent) : ExportListRow(parent)
{
    m_open = new QToolButton(this);
    m_open->setAutoRaise(true);
    m_open->setGeometry(170, 5, 20, 20);
    m_open->hide();
    connect(m_open, &QToolButton::clicked, this, &EquipmentClassItem::openIconClicked);
    // The handler captures this, so it is registered with the row as owner and the destructor
    // removes it; otherwise a language change would call into a deleted row.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

EquipmentClassItem::~EquipmentClassItem()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

QColor EquipmentClassItem::selectedColor() const
{
    return m_device ? SystemColorManager::systemColorManager().mainColor() : QColor(Qt::transparent);
}

void EquipmentClassItem::setData(std::shared_ptr<DeviceItem> deviceClass)
{
    m_class = std::move(deviceClass);
    m_device.reset();
    refresh();
}

void EquipmentClassItem::setData(std::shared_ptr<EditorExportParams> device)
{
    m_device = std::move(device);
    m_class.reset();
    refresh();
}

void EquipmentClassItem::updateLanguage()
{
    refresh();
}

void EquipmentClassItem::refresh()
{
    if (m_class) {
        m_open->show();
        m_open->setIcon(editimages::named(m_class->isExpanded ? QStringLiteral("ic_export_xiala")
                                                              : QStringLiteral("ic_export_shouqi")));
        // Without a picture the button would be blank, so a small triangle stands in for it.
        if (m_open->icon().isNull())
            m_open->setText(m_class->isExpanded ? QStringLiteral("▾") : QStringLiteral("▸"));
        m_name->setText(GeneralSettings::defaults().localizedString(m_class->deviceName));
    } else {
        m_open->hide();
        m_name->setText(m_device ? m_device->deviceNameString : QString::fromLatin1(""));
    }
    m_name->adjustSize();
    // Centres the name, counting a height below 30 as 30: a label 16 high then sits at y = 7.
    m_name->move(20, (std::max(height(), 30) - m_name->height()) / 2);
    // selectedColor depends on which kind of data the row holds, so the selection is applied again
    // after a change.
    setIsSelected(isSelected());
}

void EquipmentClassItem::openIconClicked()
{
    if (!m_class)
        return;
    // Flipped before the delegate is told, so a list rebuilt from that call already reads the new
    // state.
    m_class->isExpanded = !m_class->isExpanded;
    if (m_delegate)
        m_delegate->equipmentClassItemDidClickExpanded(this);
}

void EquipmentClassItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_delegate)
        m_delegate->equipmentItemClicked(this);
}
