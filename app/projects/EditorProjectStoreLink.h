#pragma once
// The project store as the start window and the main menu see it: the
// saved-project index and recent list of `EditorProjectManager`, projects
// created and unpacked by it, and the create tiles and projects browser of
// this area in the start window's create and list areas. The application
// installs it at start (`ProjectStoreLink::install`).
#include "shell/ProjectStoreLink.h"

class EditorProjectStoreLink : public ProjectStoreLink {
public:
    QList<ProjectIndexRecord> indexedProjects() override;
    QList<ProjectIndexRecord> recentProjects() override;
    // Keeps the recent records the list names (by id and package), in its order.
    void setRecentProjects(const QList<ProjectIndexRecord>& list) override;
    void save() override;
    std::shared_ptr<VEProject> createProjectWithName(const QString& name) override;
    std::shared_ptr<VEProject> projectWithZipFilePath(const QString& path) override;
    QString zipPathOfProject(const std::shared_ptr<VEProject>& project) override;
    QString openFailureReason() override;
    void recoverLeftProjects(std::function<void(int done, int total)> progress,
                             std::function<void()> finished) override;
    void discardProject(const std::shared_ptr<VEProject>& project) override;
    CreateAreaView* makeCreateView(QWidget* parent) override;
    ProjectsAreaView* makeProjectsView(QWidget* parent) override;
    void prepareProjectsView(QWidget* window) override;
    QWidget* welcomeWindow() override;
    QWidget* shortcutWindow() override;
    QWidget* makeBannerView(QWidget* parent) override;
    void setBannerItems(QWidget* banner, const QVariantList& items) override;
};
