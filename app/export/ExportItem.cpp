#include "export/ExportItem.h"

#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"
#include "projects/EditorExportParams.h"

ExportItem::ExportItem(std::shared_ptr<VEProject> project) : m_project(std::move(project)) {}

ExportItem::~ExportItem()
{
    m_videoExport.reset();
    m_outputParams.reset();
    m_project.reset();
}

std::shared_ptr<VevuVideoExport> ExportItem::videoExport()
{
    if (!m_videoExport && m_project)
        m_videoExport = VevuVideoExport::initWithProject(m_project);
    return m_videoExport;
}
