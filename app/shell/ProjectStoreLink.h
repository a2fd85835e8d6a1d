#pragma once
// What the start window and the main menu use of the project store and its
// views: the saved-project index, the recent list, opening and creating
// projects, and the create area and project browser the start window hosts.
// The store installs its own link; until then a link that keeps its lists in
// memory and cannot read packages stands in.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>

class VEProject;

// One record of the index or the recent list.
struct ProjectIndexRecord {
    QString projectName;
    QString projectID;
    QString zipPath;
};

// The create area of the start window: aspect tiles that call `createHander`.
class CreateAreaView : public QWidget {
    Q_OBJECT
public:
    using CreateHandler = std::function<void(int aspectType)>;
    explicit CreateAreaView(QWidget* parent = nullptr) : QWidget(parent) {}
    void setCreateHander(CreateHandler handler) { createHander_ = std::move(handler); }
    // Calls the handler unless a create was accepted within the last second.
    void createProjectWithRatioType(int aspectType);

private:
    CreateHandler createHander_;
};

// The project browser of the start window.
class ProjectsAreaView : public QWidget {
    Q_OBJECT
public:
    using OpenHandler = std::function<void(const std::shared_ptr<VEProject>& project)>;
    explicit ProjectsAreaView(QWidget* parent = nullptr) : QWidget(parent) {}
    void setOpenHander(OpenHandler handler) { openHander_ = std::move(handler); }
    const OpenHandler& openHander() const { return openHander_; }
    // Loads the record's package and hands it to the open handler; a package
    // that is gone is reported instead.
    virtual void openProjectWithModel(const ProjectIndexRecord& record);
    // Shows the store's projects again and gives the main menu the recent names.
    virtual void reloadData();

protected:
    OpenHandler openHander_;
};

class ProjectStoreLink {
public:
    virtual ~ProjectStoreLink() = default;
    static ProjectStoreLink& current();
    static void install(std::unique_ptr<ProjectStoreLink> link);

    virtual QList<ProjectIndexRecord> indexedProjects() = 0;                 // the saved-project index
    virtual QList<ProjectIndexRecord> recentProjects() = 0;                  // the recent list
    virtual void setRecentProjects(const QList<ProjectIndexRecord>& list) = 0; // in memory until save
    virtual void save() = 0;
    // A fresh saved project named after `name`; none when its folder cannot be made.
    virtual std::shared_ptr<VEProject> createProjectWithName(const QString& name) = 0;
    // The project of a package; none when it cannot be read.
    virtual std::shared_ptr<VEProject> projectWithZipFilePath(const QString& path) = 0;
    virtual QString zipPathOfProject(const std::shared_ptr<VEProject>& project) = 0;
    // Why the last package could not be opened, when there is more to say
    // than that it cannot be read.
    virtual QString openFailureReason() { return {}; }
    // Packs what a crash left behind off the main thread; `progress` and
    // `finished` come on the main queue, `finished` also when nothing was left.
    virtual void recoverLeftProjects(std::function<void(int done, int total)> progress, std::function<void()> finished)
    {
        (void)progress;
        if (finished)
            finished();
    }
    // Drops an unpacked project that will not be opened, with its working folder.
    virtual void discardProject(const std::shared_ptr<VEProject>&) {}
    virtual CreateAreaView* makeCreateView(QWidget* parent) = 0;
    virtual ProjectsAreaView* makeProjectsView(QWidget* parent) = 0;
    // Called as the start window begins to be made: work for the projects
    // view's first frame can start on workers while the rest is built.
    virtual void prepareProjectsView(QWidget* window) { (void)window; }
    // The welcome window of the first launch and the keyboard-shortcut window, each made once.
    virtual QWidget* welcomeWindow();
    virtual QWidget* shortcutWindow();
    // The banner of the start window's information column and the entries it shows.
    virtual QWidget* makeBannerView(QWidget* parent);
    virtual void setBannerItems(QWidget* banner, const QVariantList& items);
};

// The stand-in: lists in memory, new projects in a private folder of its own in the
// temporary folder (one named alike for every user would be another user's), no packages.
class MemoryProjectStoreLink : public ProjectStoreLink {
public:
    MemoryProjectStoreLink();
    // Removes the working folders it made: nothing of a stand-in outlives it.
    ~MemoryProjectStoreLink() override;
    QList<ProjectIndexRecord> indexedProjects() override { return index_; }
    QList<ProjectIndexRecord> recentProjects() override { return recent_; }
    void setRecentProjects(const QList<ProjectIndexRecord>& list) override { recent_ = list; }
    void setIndexedProjects(const QList<ProjectIndexRecord>& list) { index_ = list; }
    void save() override { ++saves_; }
    int saveCount() const { return saves_; }
    std::shared_ptr<VEProject> createProjectWithName(const QString& name) override;
    std::shared_ptr<VEProject> projectWithZipFilePath(const QString& path) override;
    QString zipPathOfProject(const std::shared_ptr<VEProject>& project) override;
    CreateAreaView* makeCreateView(QWidget* parent) override;
    ProjectsAreaView* makeProjectsView(QWidget* parent) override;
    // Projects the stand-in can "open" by package path (tests give them).
    void addPackage(const QString& path, const std::function<std::shared_ptr<VEProject>()>& loader);

private:
    QList<ProjectIndexRecord> index_;
    QList<ProjectIndexRecord> recent_;
    QList<std::pair<QString, std::function<std::shared_ptr<VEProject>()>>> packages_;
    QList<std::pair<std::weak_ptr<VEProject>, QString>> zipPaths_;
    std::unique_ptr<QTemporaryDir> folder_;
    int saves_ = 0;
};
