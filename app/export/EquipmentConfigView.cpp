/*
 * Fills the Device tab with a list of classes and presets and with the parameter rows of the
 * chosen preset. That preset is kept in the export settings and reached through slot and setSlot,
 * and both parameter rows are handed the same object. Clicks in the list change an open flag or
 * the chosen preset and then queue a reload. A change in one parameter row rebuilds the other, so
 * the two stay in step.
 */
#include "export/EquipmentConfigView.h"

#include "export/DeviceItem.h"
#include "export/ExportParamsManager.h"
#include "export/ExportVideoParamsNormalView.h"
#include "export/ExportVideoParamsSeniorView.h"
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"

EquipmentConfigView::EquipmentConfigView(QWidget* parent) : ExportConfigTab(parent)
{
    // These texts must equal the ones DeviceItem compares with, and "Other" must stay at index 2,
    // which buildList relies on.
    const char* const names[] = {"Mobile", "TV", "Other"};
    for (int i = 0; i < 3; ++i) {
        m_classes[i] = std::make_shared<DeviceItem>();
        m_classes[i]->deviceName = QString::fromLatin1(names[i]);
        m_classes[i]->isExpanded = i == 0;
    }
}

std::shared_ptr<EditorExportParams> EquipmentConfigView::slot() const
{
    const auto s = settings();
    return s ? s->deviceExportParams() : nullptr;
}

void EquipmentConfigView::setSlot(std::shared_ptr<EditorExportParams> params)
{
    if (const auto s = settings())
        s->setDeviceExportParams(std::move(params));
}

// A preset already in the settings wins. Otherwise the one named "iPhone" is taken, or the first
// in the list if there is none by that name. With no presets at all the slot is set to null and
// the selected type is left alone.
void EquipmentConfigView::chooseInitialTarget()
{
    if (const auto chosen = slot()) {
        setSelectType(chosen->videoFormart);
        return;
    }
    const auto& devices = ExportParamsManager::defaultManager().deviceParams();
    std::shared_ptr<EditorExportParams> first = devices.empty() ? nullptr : devices.front();
    for (const auto& d : devices)
        if (d->deviceNameString == QLatin1String("iPhone")) {
            first = d;
            break;
        }
    if (first)
        setSelectType(first->videoFormart);
    setSlot(first);
}

void EquipmentConfigView::buildList()
{
    const auto chosen = slot();
    const auto& devices = ExportParamsManager::defaultManager().deviceParams();
    // Gathers the names of closed classes too; otherwise a phone would turn up under "Other" as
    // soon as "Mobile" is closed.
    QStringList classified;
    for (const auto& c : m_classes)
        classified << c->subDeviceTypeNames();
    for (int i = 0; i < 3; ++i) {
        auto* row = new EquipmentClassItem;
        row->setData(m_classes[i]);
        row->setDelegate(this);
        addListRow(row, 30);
        if (!m_classes[i]->isExpanded)
            continue;
        const QStringList names = m_classes[i]->subDeviceTypeNames();
        for (const auto& d : devices) {
            // A device of no class is listed under "Other", so a preset the
            // classes do not name still shows.
            const bool mine = names.contains(d->deviceNameString) ||
                              (i == 2 && !classified.contains(d->deviceNameString));
            if (!mine)
                continue;
            auto* deviceRow = new EquipmentClassItem;
            deviceRow->setData(d);
            // Compares pointers, not names, so only the very object held in the settings is
            // marked.
            deviceRow->setIsSelected(d == chosen);
            deviceRow->setDelegate(this);
            addListRow(deviceRow, 30);
        }
    }
}

void EquipmentConfigView::reloadLater()
{
    // The request comes from inside a row's own click handler, so the rebuild waits for the event
    // loop and does not replace that row while it is still running. The guarded pointer covers a
    // tab deleted in the meantime.
    QPointer<EquipmentConfigView> self(this);
    QMetaObject::invokeMethod(this, [self] { if (self) self->reloadData(); }, Qt::QueuedConnection);
}

void EquipmentConfigView::equipmentClassItemDidClickExpanded(EquipmentClassItem*)
{
    // The row has already flipped the flag; flipping it here as well would undo the click.
    reloadLater();
}

void EquipmentConfigView::equipmentItemClicked(EquipmentClassItem* item)
{
    if (const auto device = item->device()) {
        setSelectType(device->videoFormart);
        setSlot(device);
    } else if (const auto c = item->deviceClass()) {
        // A press on the row itself changes nothing beforehand, so the flag is flipped here.
        c->isExpanded = !c->isExpanded;
    }
    reloadLater();
}

QWidget* EquipmentConfigView::makeBasicRow()
{
    auto* row = new ExportVideoParamsNormalView;
    m_normal = row;
    row->setProject(project());
    row->setItemType(3);
    row->setParams(slot());
    row->setIsExpand(isSenior());
    row->setFinishHandle([](const std::shared_ptr<EditorExportParams>&) {});
    QPointer<EquipmentConfigView> self(this);
    row->setExpandBlock([self](bool open) {
        // Tested before posting, since a target is needed, and again when the call runs, since the
        // tab may be gone by then.
        if (self)
            QMetaObject::invokeMethod(self, [self, open] { if (self) self->expand(open, 310); }, Qt::QueuedConnection);
    });
    // The advanced row has index 1 and exists only in senior mode, hence the test before replacing
    // it.
    row->setChangeHandle([self] {
        if (self && self->isSenior())
            self->replaceParamRow(1, self->makeAdvancedRow(), 380);
    });
    return row;
}

QWidget* EquipmentConfigView::makeAdvancedRow()
{
    auto* row = new ExportVideoParamsSeniorView;
    row->setProject(project());
    row->setParams(slot());
    row->updateVideoParamsWithVideoType(selectType(), true);
    QPointer<EquipmentConfigView> self(this);
    // Rebuilds the basic row so that it shows what was just picked in the advanced one;
    // makeBasicRow also points m_normal at the new row.
    row->setFinishHandle([self] {
        if (self)
            QMetaObject::invokeMethod(self, [self] {
                if (self)
                    self->replaceParamRow(0, self->makeBasicRow(), 310);
            }, Qt::QueuedConnection);
    });
    return row;
}

void EquipmentConfigView::buildParams()
{
    m_normal = nullptr;
    addParamRow(makeBasicRow(), 310);
    if (isSenior())
        addParamRow(makeAdvancedRow(), 380);
}

void EquipmentConfigView::removePopView()
{
    // m_normal is a QPointer and reads as null once its row is deleted.
    if (m_normal)
        m_normal->removePopView();
}
