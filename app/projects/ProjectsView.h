#pragma once
// The projects browser of the start window: the saved projects of the store
// as a grid of thumbnails or a sortable list (one model under both), a
// search field, the empty state, and the commands: open, rename in place,
// info, show in the file manager, delete one or all (to the trash) after a
// confirmation, and ".tvpj" packages dropped in.
#include "projects/ProjectInfo_ZipModel.h"
#include "uikit/BaseView.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QStackedWidget;
class QTableView;
class QToolButton;
class ProjectsModel;
class VEProject;

class ProjectsView : public BaseView {
    Q_OBJECT
public:
    static inline const QString kShowModeKey = QStringLiteral("ProjectsShowModeKey");
    static inline const QString kColumnInfoKey = QStringLiteral("projectColumnInfoArrMKey");

    // A confirmation: message, informative text, the first button's title,
    // and what to do with the answer. The default is a window-modal box.
    using ConfirmHandler = std::function<void(const QString& message, const QString& informative,
                                              const QString& button, std::function<void(bool)> done)>;
    // A notice with a single "OK".
    using AlertHandler = std::function<void(const QString& message, const QString& informative)>;

    explicit ProjectsView(QWidget* parent = nullptr);
    // Starts drawing, on workers, the grid tiles a browser made next would
    // show first in a window of `room` (see ProjectsItemView::prepareAhead).
    static void prepareAhead(const QSize& room, qreal devicePixelRatio);
    ~ProjectsView() override;

    void setOpenHander(std::function<void(std::shared_ptr<VEProject>)> handler) { m_openHander = std::move(handler); }
    void setConfirmHandler(ConfirmHandler handler) { m_confirm = std::move(handler); }
    void setAlertHandler(AlertHandler handler) { m_alert = std::move(handler); }
    // What shows an info window, a package in the file manager and a message.
    void setShowInfoHandler(std::function<void(const ProjectInfoRecord&)> handler) { m_showInfo = std::move(handler); }
    void setRevealHandler(std::function<void(const QString&)> handler) { m_reveal = std::move(handler); }

    void reloadData();
    void updateLanguage() override;

    bool isThumbnailMode() const { return m_isThumbnailMode; }
    void setIsThumbnailMode(bool grid);
    void changeShowMode();
    bool sortAscending() const { return m_sortAscending; }
    void setSortAscending(bool ascending);
    void setSearchText(const QString& text);
    void searchBtnClicked();
    void setIsDragFileEnter(bool entered);
    bool isDragFileEnter() const { return m_isDragFileEnter; }

    const std::vector<ProjectInfoRecord>& sourceArrM() const;
    ProjectsModel* model() const { return m_model; }
    QListView* collectionView() const { return m_grid; }
    // The list, made when first asked for.
    QTableView* listTableView() const;
    // The page shown for no projects, made when first asked for.
    QWidget* emptyView() const;
    QLabel* lastMessageLabel() const { return m_message; }

    // The selected records of the visible view, in shown order.
    std::vector<ProjectInfoRecord> selectedRecords() const;

    // Commands.
    void openProjectWithModel(const ProjectInfoRecord& record);
    void displayProject(const ProjectInfoRecord& record);
    void showProjectInfo(const ProjectInfoRecord& record);
    void deleteProjectInfo_ZipModels(const std::vector<ProjectInfoRecord>& records);
    void deleteAllProjects(bool removeFiles = true);
    // Registers the ".tvpj" files among the paths (any case); the others are
    // left out. Returns the packages that could not be registered.
    QStringList registerPackages(const QStringList& paths);
    // Starts renaming the one selected project in place.
    bool renameSelected();

    // The right-click: selects as a click at `position` of the visible view
    // does, and gives the menu for it (none beside the items). The menu's
    // actions run the commands.
    QMenu* contextMenuAt(const QPoint& viewportPosition);

    // The nearest existing file or folder on the way up from `path`.
    static QString nearestExistingPath(const QString& path);
    // Shows the item in the desktop's file manager, else opens its folder.
    static void revealInFileManager(const QString& path);
    // The same for a file the editor has just written (a finished export):
    // where nothing shows it, a toast says so and blocks nothing.
    static void revealWrittenFile(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildViews();
    void buildList();
    void applyListFitting();
    void watchClicks(QAbstractItemView* view);
    QLabel* messageLabel();
    void showMessage(const QString& text);
    QAbstractItemView* visibleView() const;
    bool handleKey(QKeyEvent* event);
    static bool isPackagePath(const QString& path);

    ProjectsModel* m_model = nullptr;
    QLabel* m_titleLbl = nullptr;
    QToolButton* m_modeBtn = nullptr;
    QLineEdit* m_searchField = nullptr;
    QToolButton* m_searchBtn = nullptr;
    QStackedWidget* m_stack = nullptr;
    QListView* m_grid = nullptr;
    QTableView* m_list = nullptr;
    mutable QWidget* m_empty = nullptr;
    mutable QLabel* m_emptyLbl = nullptr;
    QLabel* m_dragHighlight = nullptr;
    QLabel* m_message = nullptr;
    QMenu* m_menu = nullptr;

    bool m_isThumbnailMode = true;
    bool m_sortAscending = false;
    bool m_isSearching = false;
    bool m_isDragFileEnter = false;

    std::function<void(std::shared_ptr<VEProject>)> m_openHander;
    ConfirmHandler m_confirm;
    AlertHandler m_alert;
    std::function<void(const ProjectInfoRecord&)> m_showInfo;
    std::function<void(const QString&)> m_reveal;
};
