#pragma once
// The column left of the media bin: the project's media folders as an
// indented tree ("Project Media", "Favorite" and the user's folders). A
// click chooses the folder the bin shows; the arrow expands or collapses a
// folder; a right click offers "New Folder", "Rename" and "Delete Folder";
// a media item dragged from the bin onto a row goes into that folder (or
// becomes a favourite on "Favorite"). Main thread only.
#include "uikit/CustomCornerView.h"

#include <memory>
#include <vector>

class CustomMenu;
class QLabel;
class QListWidget;
class QMouseEvent;
class TLFolder;
class TLFolderManager;
class VEProject;
struct TLMediaSource;
class MediaFolderView;

class MediaFolderViewDelegate {
public:
    virtual ~MediaFolderViewDelegate() = default;
    virtual void mediaFolderViewDidSelectFolder(MediaFolderView*, const std::shared_ptr<TLFolder>&) {}
    // The editor confirms, removes the folder and its media, and chooses the next folder.
    virtual void mediaFolderViewDidDeleteFolder(MediaFolderView*, const std::shared_ptr<TLFolder>&) {}
    // A media item of the project was dropped on the folder's row: the editor moves the bin's
    // selection (or the item alone) into the folder, or marks it as favourites.
    virtual void mediaFolderViewDidDragMediaSource(MediaFolderView*, const std::shared_ptr<TLMediaSource>&,
                                                   const std::shared_ptr<TLFolder>&)
    {
    }
};

class MediaFolderView : public CustomCornerView {
public:
    using FolderList = std::vector<std::shared_ptr<TLFolder>>;
    static constexpr int kRowHeight = 28;

    explicit MediaFolderView(QWidget* parent = nullptr);
    ~MediaFolderView() override;

    void setDelegate(MediaFolderViewDelegate* delegate) { m_delegate = delegate; }
    void setProject(std::shared_ptr<VEProject> project);
    // The folder the bin shows; also the one a dismissed menu returns the highlight to.
    void setSelFolder(std::shared_ptr<TLFolder> folder);
    std::shared_ptr<TLFolder> selFolder() const { return m_selFolder; }
    // Every top-level folder and, below each expanded folder, its sub-folders.
    const FolderList& foldersArr() const { return m_folders; }
    void reloadData();

    // A click on a row, and on its arrow (which also flips `isExpand`).
    void rowClicked(int row);
    void expandBtnClicked(int row);
    // The menu entries: a new folder in the highlighted top-level folder
    // after a right click on a row, else at the top level.
    void createFolder();
    // The trimmed name, unless a sibling has it exactly; an empty name changes nothing.
    // False when the name is taken (the rename window stays open).
    bool renameFolder(const std::shared_ptr<TLFolder>& folder, const QString& typed);
    void deleteFolder();
    // The titles the menu would hold for a right click on the row (-1: empty space).
    QStringList menuTitlesForRow(int row);
    // Called when the menu closes: without a choice the highlight goes back
    // to the folder the bin shows.
    void menuDidClose(bool chose);

    QListWidget* tableView() const { return m_table; }
    // The localized name a row shows for the folder.
    static QString displayName(const TLFolder& folder);
    // The row an accepted media drag is over (-1: none); it shows a light background.
    int dropRow() const { return m_dropRow; }
    // A drop of a bin item's payload (its media id) on the row.
    void dropMediaSource(const QString& mediaSourceID, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<TLFolderManager> folderManager() const;
    void showMenu(QMouseEvent* event, int row);

    MediaFolderViewDelegate* m_delegate = nullptr;
    std::shared_ptr<VEProject> m_project;
    std::shared_ptr<TLFolder> m_selFolder;
    std::shared_ptr<TLFolder> m_shownFolder;
    FolderList m_folders;
    bool m_isEventInRow = false;
    int m_dropRow = -1;
    QLabel* m_title = nullptr;
    QListWidget* m_table = nullptr;
    std::unique_ptr<CustomMenu> m_menu;
};
