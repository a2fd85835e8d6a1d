/*
 * Declares a list row and the delegate interface through which it reports clicks to its owner. At
 * most one of m_class and m_device is set, and which one decides the hover, the selected colour
 * and the open button.
 */
#pragma once
// A row of the Device tab's list: a device class with its open button, or
// one device preset.

#include "export/ExportListRow.h"

#include <memory>

class DeviceItem;
class EditorExportParams;
class EquipmentClassItem;
class QToolButton;

class EquipmentClassItemDelegate {
public:
    virtual ~EquipmentClassItemDelegate() = default;
    // Sent after the row has flipped the class's open flag itself.
    virtual void equipmentClassItemDidClickExpanded(EquipmentClassItem* item) = 0;
    // Sent for both kinds of row with nothing changed yet; the receiver checks device() and
    // deviceClass().
    virtual void equipmentItemClicked(EquipmentClassItem* item) = 0;
};

class EquipmentClassItem : public ExportListRow {
    Q_OBJECT
public:
    explicit EquipmentClassItem(QWidget* parent = nullptr);
    ~EquipmentClassItem() override;

    void setData(std::shared_ptr<DeviceItem> deviceClass);
    void setData(std::shared_ptr<EditorExportParams> device);
    const std::shared_ptr<DeviceItem>& deviceClass() const { return m_class; }
    const std::shared_ptr<EditorExportParams>& device() const { return m_device; }
    void setDelegate(EquipmentClassItemDelegate* delegate) { m_delegate = delegate; }
    QToolButton* openIcon() const { return m_open; }

    void openIconClicked();
    void updateLanguage();

protected:
    bool hovers() const override { return m_device != nullptr; }
    QColor selectedColor() const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();

    std::shared_ptr<DeviceItem> m_class;
    std::shared_ptr<EditorExportParams> m_device;
    // Not owned: it must outlive the row or be cleared first.
    EquipmentClassItemDelegate* m_delegate = nullptr;
    QToolButton* m_open = nullptr;
};
