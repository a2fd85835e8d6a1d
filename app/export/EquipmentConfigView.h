#pragma once
// The Device tab: device classes ("Mobile", "TV", "Other") that open to
// list their device presets, the basic row and the advanced row in device
// mode for the chosen device.

#include "export/ExportConfigTab.h"
#include "export/EquipmentClassItem.h"

#include <QPointer>

class DeviceItem;
#include "export/ExportVideoParamsNormalView.h"

class EquipmentConfigView : public ExportConfigTab, public EquipmentClassItemDelegate {
    Q_OBJECT
public:
    explicit EquipmentConfigView(QWidget* parent = nullptr);

    void equipmentClassItemDidClickExpanded(EquipmentClassItem* item) override;
    void equipmentItemClicked(EquipmentClassItem* item) override;
    void removePopView() override;
    ExportVideoParamsNormalView* normalTypeItem() const { return m_normal; }
    const std::shared_ptr<DeviceItem>& deviceClass(int i) const { return m_classes[i]; }

protected:
    std::shared_ptr<EditorExportParams> slot() const override;
    void setSlot(std::shared_ptr<EditorExportParams> params) override;
    void chooseInitialTarget() override;
    void buildList() override;
    void buildParams() override;

private:
    QWidget* makeBasicRow();
    QWidget* makeAdvancedRow();
    void reloadLater();

    std::shared_ptr<DeviceItem> m_classes[3];
    QPointer<ExportVideoParamsNormalView> m_normal;
};
