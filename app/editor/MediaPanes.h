#pragma once
// The editor window's Media panel: the media folder sidebar and the media
// bin, made on the first use of the tab. A folder chosen in the sidebar
// fills the bin with its items and is remembered as the project's selected
// folder.

#include "media/MediaFolderView.h"

#include <QPointer>

#include <memory>

class MediaListView;
class QWidget;
class VEProject;

class MediaPanes : public MediaFolderViewDelegate {
public:
    explicit MediaPanes(QWidget* parent);
    ~MediaPanes() override;

    MediaFolderView* folderView() const { return m_folders; }
    MediaListView* listView() const { return m_list; }
    // Gives both the project and opens its selected folder (else its media folder).
    void setProject(const std::shared_ptr<VEProject>& project);

    void mediaFolderViewDidSelectFolder(MediaFolderView* view, const std::shared_ptr<TLFolder>& folder) override;

private:
    QPointer<MediaFolderView> m_folders;
    QPointer<MediaListView> m_list;
    std::shared_ptr<VEProject> m_project;
};
