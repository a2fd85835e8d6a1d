/*
 * Lists the Share presets by platform and shows one parameter row for the project's chosen one. A
 * click or a finished edit ends in a queued reload, which builds the list and the row again, so
 * the selection and the row height follow the new values. The slot lives in the export settings,
 * and without settings it reads as null and writes are dropped.
 */
#include "export/ShareConfigView.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "export/ExportChoices.h"
#include "export/ExportParamsManager.h"
#include "export/ExportVideoShareParamsView.h"
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"

ShareConfigView::ShareConfigView(QWidget* parent) : ExportConfigTab(parent) {}

const QStringList& ShareConfigView::supportTypes()
{
    if (m_supportTypes.isEmpty())
        for (const auto& p : ExportParamsManager::defaultManager().shareParams())
            m_supportTypes << p->deviceNameString;
    return m_supportTypes;
}

// Unlike the format tabs, there is no fallback to the first preset here; chooseInitialTarget adds
// its own.
std::shared_ptr<EditorExportParams> ShareConfigView::paramsWithSelectedType(const QString& platform) const
{
    for (const auto& p : ExportParamsManager::defaultManager().shareParams())
        if (p->deviceNameString == platform)
            return p;
    return nullptr;
}

std::shared_ptr<EditorExportParams> ShareConfigView::slot() const
{
    const auto s = settings();
    return s ? s->shareExportParams() : nullptr;
}

void ShareConfigView::setSlot(std::shared_ptr<EditorExportParams> params)
{
    if (const auto s = settings())
        s->setShareExportParams(std::move(params));
}

void ShareConfigView::chooseInitialTarget()
{
    if (const auto chosen = slot()) {
        setSelectType(chosen->deviceNameString);
        return;
    }
    // No platform chosen yet, or one the presets no longer hold: the first
    // platform, as the other tabs fall back to their first preset.
    setSelectType(supportTypes().value(0));
    auto preset = paramsWithSelectedType(selectType());
    if (!preset && !ExportParamsManager::defaultManager().shareParams().empty())
        preset = ExportParamsManager::defaultManager().shareParams().front();
    setSlot(preset);
}

void ShareConfigView::buildList()
{
    for (const auto& preset : ExportParamsManager::defaultManager().shareParams()) {
        auto* row = new ShareItem;
        row->setExportParam(preset);
        row->setIsSelected(preset->deviceNameString == selectType());
        row->setDelegate(this);
        addListRow(row, 28);
    }
}

void ShareConfigView::shareConfigItemDidSelected(ShareItem* item)
{
    if (!item->exportParam())
        return;
    setSelectType(item->exportParam()->deviceNameString);
    setSlot(paramsWithSelectedType(selectType()));
    // Queued because the reload replaces the list, including the row whose mouse handler is still
    // running.
    QPointer<ShareConfigView> self(this);
    QMetaObject::invokeMethod(this, [self] { if (self) self->reloadData(); }, Qt::QueuedConnection);
}

// The height follows from comparing the canvas's ratio type with that of the preset's scale. Equal
// types give 330; a different type, a missing project or a project without an aspect ratio gives
// 410.
int ShareConfigView::paramsRowHeight() const
{
    const auto chosen = slot();
    const qint64 type = exportchoices::ratioTypeOfScale(chosen ? chosen->sharePlatScale : QString());
    const bool same = project() && project()->aspectRatio() && project()->aspectRatio()->aspectRatioType() == type;
    return same ? 330 : 410;
}

void ShareConfigView::buildParams()
{
    auto* row = new ExportVideoShareParamsView;
    m_normal = row;
    row->setProject(project());
    QPointer<ShareConfigView> self(this);
    // A new ratio can change the height needed, so the whole tab reloads instead of the row
    // updating itself. The call is queued because the reload replaces the row that is reporting.
    row->setFinishHandle([self](ExportVideoShareParamsView*, int) {
        if (self)
            QMetaObject::invokeMethod(self, [self] { if (self) self->reloadData(); }, Qt::QueuedConnection);
    });
    addParamRow(row, paramsRowHeight());
}

void ShareConfigView::removePopView()
{
    if (m_normal)
        m_normal->removePopView();
}
