/*
 * Joins the folder sidebar to the media list: this object is the sidebar's delegate, and a chosen
 * folder is shown in the list and stored in the project's folder manager. Opening a project runs
 * through the same delegate method, so both ways leave the same state.
 */
#include "editor/MediaPanes.h"

#include "media/MediaListView.h"
#include "media/TLFolderManager.h"
#include "projects/ProjectEditorState.h"

#include "Core/Project/VEProject.h"

MediaPanes::MediaPanes(QWidget* parent)
    : m_folders(new MediaFolderView(parent)), m_list(new MediaListView(parent))
{
    m_folders->setObjectName(QStringLiteral("Media folders"));
    m_list->setObjectName(QStringLiteral("Media"));
    m_folders->setDelegate(this);
}

MediaPanes::~MediaPanes()
{
    // The sidebar belongs to its parent widget and can outlive this object, so it must not keep a
    // pointer to it.
    if (m_folders)
        m_folders->setDelegate(nullptr);
}

void MediaPanes::setProject(const std::shared_ptr<VEProject>& project)
{
    // Set before any folder is opened, so that the choice is stored in the new project and not in
    // the previous one.
    m_project = project;
    if (!m_folders || !m_list)
        return;
    m_folders->setProject(project);
    m_list->setProject(project);
    if (!project)
        return;
    std::shared_ptr<TLFolderManager> manager = ProjectEditorState::of(*project).folderManager;
    // A folder the sidebar already has selected is kept; next comes the manager's remembered one,
    // then its default media folder.
    if (!m_folders->selFolder() && manager)
        m_folders->setSelFolder(manager->selectFolder() ? manager->selectFolder() : manager->defaultMediaFolder());
    m_list->cancelSelectFiles();
    // Called directly, so the list is filled even when the sidebar kept its selection and nothing
    // was chosen above.
    mediaFolderViewDidSelectFolder(m_folders, m_folders->selFolder());
}

void MediaPanes::mediaFolderViewDidSelectFolder(MediaFolderView*, const std::shared_ptr<TLFolder>& folder)
{
    if (!m_list)
        return;
    m_list->setTlFolder(folder);
    if (m_project)
        if (std::shared_ptr<TLFolderManager> manager = ProjectEditorState::of(*m_project).folderManager)
            manager->setSelectFolder(folder);
}
