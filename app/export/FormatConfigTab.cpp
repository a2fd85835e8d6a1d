/*
 * Fills a format tab from the preset store: the list gets a row per preset, and the right side
 * gets a basic row plus, in senior mode, an advanced row for the preset in the slot. Picking a
 * format looks its preset up by name, puts it in the slot and queues a reload that rebuilds both
 * sides. The basic and advanced rows are handed the same slot, so when one reports a change the
 * other is built anew to show it. Callbacks hold the tab through a QPointer, because a row or a
 * queued call may outlive it.
 */
#include "export/FormatConfigTab.h"

#include "Core/Export/VEConvertManager.h"
#include "export/ExportAudioParamsSeniorView.h"
#include "export/ExportParamsManager.h"
#include "export/ExportVideoParamsNormalView.h"
#include "export/ExportVideoParamsSeniorView.h"
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"

#include <QPointer>

#include <algorithm>

namespace {

const ExportParamsManager::Records& presetsOf(FormatConfigTab::Kind kind)
{
    auto& store = ExportParamsManager::defaultManager();
    return kind == FormatConfigTab::Video ? store.videoParams() : store.audioParams();
}

} // namespace

FormatConfigTab::FormatConfigTab(Kind kind, QWidget* parent) : ExportConfigTab(parent), m_kind(kind) {}

const QStringList& FormatConfigTab::supportTypes()
{
    // Built on the first call and kept. An empty result is not remembered, so the catalogue is
    // asked again next time.
    if (!m_supportTypes.isEmpty())
        return m_supportTypes;
    const auto catalogue = VEConvertManager::defaultManager();
    if (m_kind == Audio) {
        m_supportTypes = catalogue->audioFormat();
        return m_supportTypes;
    }
    // The position in this list is the sort rank: MP4 is 0 and MKV is 2. A format missing here
    // gets 17, the list's size, and lands after the known ones; the stable sort keeps such formats
    // in catalogue order.
    static const QStringList kOrder{"MP4", "MOV", "MKV", "M4V", "AVI", "WMV", "MPEG-2", "MPEG-2 H263", "Apple ProRes",
                                    "VOB", "MPG", "3GP", "FLV", "F4V", "SWF", "TS",  "MTS"};
    m_supportTypes = catalogue->videoFormat();
    std::stable_sort(m_supportTypes.begin(), m_supportTypes.end(), [](const QString& a, const QString& b) {
        const auto rank = [](const QString& n) {
            const qsizetype at = kOrder.indexOf(n);
            return at < 0 ? kOrder.size() : at;
        };
        return rank(a) < rank(b);
    });
    return m_supportTypes;
}

std::shared_ptr<EditorExportParams> FormatConfigTab::paramsWithSelectedType(const QString& type) const
{
    const auto& presets = presetsOf(m_kind);
    for (const auto& p : presets)
        if (p->videoFormart == type)
            return p;
    // Because of this fallback the returned preset may have another format than the one asked for.
    return presets.empty() ? nullptr : presets.front();
}

std::shared_ptr<EditorExportParams> FormatConfigTab::slot() const
{
    const auto s = settings();
    if (!s)
        return nullptr;
    return m_kind == Video ? s->videoExportParams() : s->audioExportParams();
}

void FormatConfigTab::setSlot(std::shared_ptr<EditorExportParams> params)
{
    const auto s = settings();
    if (!s)
        return;
    if (m_kind == Video)
        s->setVideoExportParams(std::move(params));
    else
        s->setAudioExportParams(std::move(params));
}

// A preset already in the slot wins and only its format name is taken over. Otherwise the first
// supported format is selected and its preset stored; with no presets at all the slot is set to
// null.
void FormatConfigTab::chooseInitialTarget()
{
    if (const auto chosen = slot()) {
        setSelectType(chosen->videoFormart);
        return;
    }
    setSelectType(supportTypes().value(0));
    setSlot(paramsWithSelectedType(selectType()));
}

void FormatConfigTab::buildList()
{
    for (const auto& preset : presetsOf(m_kind)) {
        auto* row = new MediaTypeItemView;
        row->setExportParams(preset);
        // Compared by format name, the same key paramsWithSelectedType uses.
        row->setIsSelected(preset->videoFormart == selectType());
        row->setDelegate(this);
        addListRow(row, 30);
    }
}

void FormatConfigTab::mediaConfigItemDidSelected(MediaTypeItemView* item)
{
    if (!item->exportParams())
        return;
    setSelectType(item->exportParams()->videoFormart);
    setSlot(paramsWithSelectedType(selectType()));
    // The click arrives from the row this reload deletes: let it return first.
    QPointer<FormatConfigTab> self(this);
    QMetaObject::invokeMethod(this, [self] { if (self) self->reloadData(); }, Qt::QueuedConnection);
}

QWidget* FormatConfigTab::makeBasicRow()
{
    auto* row = new ExportVideoParamsNormalView;
    m_normal = row;
    row->setProject(project());
    row->setItemType(m_kind == Video ? 1 : 2);
    row->setParams(slot());
    row->setFinishHandle([](const std::shared_ptr<EditorExportParams>&) {});
    row->setIsExpand(isSenior());
    QPointer<FormatConfigTab> self(this);
    const int scrollTo = m_kind == Video ? 310 : 270;
    // Queued, so the row's own handler has returned before the tab changes its layout.
    row->setExpandBlock([self, scrollTo](bool open) {
        if (self)
            QMetaObject::invokeMethod(self, [self, open, scrollTo] { if (self) self->expand(open, scrollTo); },
                                      Qt::QueuedConnection);
    });
    // Parameter row 1 exists only in senior mode, hence the check. The call can be direct because
    // it comes from row 0 and replaces the other row.
    row->setChangeHandle([self] {
        if (self && self->isSenior())
            self->replaceParamRow(1, self->makeAdvancedRow(), self->advancedHeight());
    });
    return row;
}

QWidget* FormatConfigTab::makeAdvancedRow()
{
    QPointer<FormatConfigTab> self(this);
    // The tab is checked twice: when the advanced row reports a change, and again when the queued
    // call runs, since it may be destroyed in between.
    const auto reloadBasic = [self] {
        if (self)
            QMetaObject::invokeMethod(self, [self] {
                if (self)
                    self->replaceParamRow(0, self->makeBasicRow(), self->basicHeight());
            }, Qt::QueuedConnection);
    };
    if (m_kind == Audio) {
        auto* row = new ExportAudioParamsSeniorView;
        row->setParams(slot());
        row->updateVideoParamsWithVideoType(selectType());
        row->setFinishHandle(reloadBasic);
        return row;
    }
    auto* row = new ExportVideoParamsSeniorView;
    row->setProject(project());
    row->setParams(slot());
    row->updateVideoParamsWithVideoType(selectType(), false);
    row->setFinishHandle(reloadBasic);
    return row;
}

void FormatConfigTab::buildParams()
{
    m_normal = nullptr;
    // The order matters: replaceParamRow addresses the basic row as 0 and the advanced row as 1.
    addParamRow(makeBasicRow(), basicHeight());
    if (isSenior())
        addParamRow(makeAdvancedRow(), advancedHeight());
}

void FormatConfigTab::removePopView()
{
    if (m_normal)
        m_normal->removePopView();
}
