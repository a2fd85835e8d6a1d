/*
 * Adapts the project store singleton to the interface the start window works with. Records leave
 * as plain values of name, id and package path, and are matched back to the store's shared records
 * by id and path when they return. Two local widgets wrap the create tiles and the projects
 * browser and forward the user's choice to the handlers of their base classes. Nothing is cached
 * here, so a query reads the store's lists as they stand at that moment. Changing the recent list
 * does not save it: save() is a separate call.
 */
#include "projects/EditorProjectStoreLink.h"

#include "projects/CreateProjectView.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectShorcutWindow.h"
#include "projects/ProjectsBannerView.h"
#include "projects/ProjectsGuideWindow.h"
#include "projects/ProjectsView.h"

#include "Core/Project/VEProject.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {

// The record is dereferenced unchecked, so callers filter out null records first.
ProjectIndexRecord indexRecordOf(const ProjectInfoRecord& record)
{
    return ProjectIndexRecord{record->projectName, record->projectID, record->zipPath};
}

QList<ProjectIndexRecord> indexRecordsOf(const ProjectInfoList& list)
{
    QList<ProjectIndexRecord> out;
    for (const ProjectInfoRecord& record : list) {
        // Null records are left out, so positions in the result need not agree with positions in
        // the store's list.
        if (record)
            out.append(indexRecordOf(record));
    }
    return out;
}

// The create area: the tiles of this area, whose choice goes through the
// start window's create handler.
class CreateTilesArea : public CreateAreaView {
public:
    explicit CreateTilesArea(QWidget* parent) : CreateAreaView(parent), tiles_(new CreateProjectView(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The tiles are placed at fixed points inside their 830 × 170 area.
        tiles_->setMinimumSize(tiles_->size());
        // The alignment keeps the tiles in the corner at their own size instead of stretching them
        // over a larger area.
        layout->addWidget(tiles_, 0, Qt::AlignLeft | Qt::AlignTop);
        tiles_->setCreateHander([this](int64_t type) { createProjectWithRatioType(static_cast<int>(type)); });
    }

private:
    CreateProjectView* tiles_;
};

// The list area: the projects browser over the store.
class BrowserArea : public ProjectsAreaView {
public:
    explicit BrowserArea(QWidget* parent) : ProjectsAreaView(parent), browser_(new ProjectsView(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser_);
        // The area's handler is looked up when a project opens, so one set after construction
        // still takes effect.
        browser_->setOpenHander([this](std::shared_ptr<VEProject> project) {
            if (openHander_ && project)
                openHander_(project);
        });
    }

    // The menu names a record by id and package: the store's own record is opened.
    void openProjectWithModel(const ProjectIndexRecord& wanted) override
    {
        const ProjectInfoList& index = EditorProjectManager::manager().N_Version_ProjectsInfo();
        // Id and package path must both agree; a record with the same id but another package is
        // not a match.
        const auto found = std::find_if(index.begin(), index.end(), [&](const ProjectInfoRecord& record) {
            return record && record->projectID == wanted.projectID && record->zipPath == wanted.zipPath;
        });
        if (found != index.end()) {
            browser_->openProjectWithModel(*found);
            return;
        }
        // A record the index no longer holds is still opened: a fresh one carrying just these
        // three fields goes to the browser, and it is not added to the index here.
        auto stray = std::make_shared<ProjectInfo_ZipModel>();
        stray->projectName = wanted.projectName;
        stray->projectID = wanted.projectID;
        stray->zipPath = wanted.zipPath;
        browser_->openProjectWithModel(stray);
    }

    void reloadData() override { browser_->reloadData(); }

private:
    ProjectsView* browser_;
};

} // namespace

QList<ProjectIndexRecord> EditorProjectStoreLink::indexedProjects()
{
    return indexRecordsOf(EditorProjectManager::manager().N_Version_ProjectsInfo());
}

QList<ProjectIndexRecord> EditorProjectStoreLink::recentProjects()
{
    return indexRecordsOf(EditorProjectManager::manager().temp_ProjectsInfo());
}

void EditorProjectStoreLink::setRecentProjects(const QList<ProjectIndexRecord>& list)
{
    // Taken by reference, because the assignment at the end replaces the store's own list.
    ProjectInfoList& recent = EditorProjectManager::manager().temp_ProjectsInfo();
    ProjectInfoList kept;
    for (const ProjectIndexRecord& wanted : list) {
        // The outer loop sets the order, the inner one finds the store's record. With A, B, C in
        // the store and C, A, X wanted, the result is C, A: B is not named, and X has no record to
        // keep.
        for (const ProjectInfoRecord& record : recent) {
            // The search in the kept list compares pointers, so naming one record twice does not
            // list it twice.
            if (record && record->projectID == wanted.projectID && record->zipPath == wanted.zipPath
                && std::find(kept.begin(), kept.end(), record) == kept.end()) {
                kept.push_back(record);
                break;
            }
        }
    }
    // Replaced only now, since the loops above still read the old list.
    recent = std::move(kept);
}

void EditorProjectStoreLink::save()
{
    EditorProjectManager::manager().save();
}

std::shared_ptr<VEProject> EditorProjectStoreLink::createProjectWithName(const QString& name)
{
    return EditorProjectManager::manager().zip_CreateProjectWithName(name);
}

std::shared_ptr<VEProject> EditorProjectStoreLink::projectWithZipFilePath(const QString& path)
{
    return EditorProjectManager::manager().projectWithZipFilePath(path);
}

QString EditorProjectStoreLink::zipPathOfProject(const std::shared_ptr<VEProject>& project)
{
    // Asking about a project not seen before creates its state, so the answer is then that field's
    // initial value.
    return project ? ProjectEditorState::of(*project).zipPath : QString();
}

QString EditorProjectStoreLink::openFailureReason()
{
    return EditorProjectManager::manager().lastOpenFailureReason();
}

void EditorProjectStoreLink::recoverLeftProjects(std::function<void(int done, int total)> progress,
                                                 std::function<void()> finished)
{
    EditorProjectManager::manager().recoverUnSavedProjects(std::move(progress), std::move(finished));
}

void EditorProjectStoreLink::discardProject(const std::shared_ptr<VEProject>& project)
{
    if (!project)
        return;
    // A rewrite still scheduled would bring the folder back.
    project->flushScheduledSaves();
    // The store is told before clear() is called on the project, so it still gets the project as
    // it was.
    EditorProjectManager::manager().zip_UnSavedProject(project);
    project->clear();
}

CreateAreaView* EditorProjectStoreLink::makeCreateView(QWidget* parent)
{
    return new CreateTilesArea(parent);
}

ProjectsAreaView* EditorProjectStoreLink::makeProjectsView(QWidget* parent)
{
    return new BrowserArea(parent);
}

void EditorProjectStoreLink::prepareProjectsView(QWidget* window)
{
    // The window is read at once for its size and pixel ratio, so it must not be null.
    ProjectsView::prepareAhead(window->size(), window->devicePixelRatioF());
}

QWidget* EditorProjectStoreLink::welcomeWindow()
{
    return ProjectsGuideWindow::guideWindow();
}

QWidget* EditorProjectStoreLink::shortcutWindow()
{
    return ProjectShorcutWindow::window();
}

QWidget* EditorProjectStoreLink::makeBannerView(QWidget* parent)
{
    return new ProjectsBannerView(parent);
}

void EditorProjectStoreLink::setBannerItems(QWidget* banner, const QVariantList& items)
{
    // The cast gives null for a null pointer and for a widget of another type; the items are then
    // ignored.
    auto* view = qobject_cast<ProjectsBannerView*>(banner);
    if (!view)
        return;
    ProjectsBannerModel model;
    model.allInfoDicts = items;
    view->setBannerModel(model);
}
