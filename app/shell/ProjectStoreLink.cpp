/*
 * Connects the start window and main menu to whichever project store is installed, creating an
 * in-memory one on first use if there is none. Views ask current() for the store on each operation
 * instead of holding on to it, so a replacement takes effect at their next call. Tile clicks pass
 * through a one-second guard to the create handler; opening a record loads its project through the
 * store and passes it to the open handler. The in-memory store remembers which package path
 * belongs to which project without keeping the projects alive.
 */
#include "shell/ProjectStoreLink.h"
#include "uikit/Localized.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "platform/foundation/AppFolders.h"
#include "shell/GeneralSettings.h"
#include "shell/MainMenu.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace {
// Owns the installed link. It is a function-local static, so it exists from its first use
// regardless of static initialisation order.
std::unique_ptr<ProjectStoreLink>& installed()
{
    static std::unique_ptr<ProjectStoreLink> link;
    return link;
}

// Shared by all create areas in the process, not kept per view.
bool createGuardSet = false;

QString localized(const char* key)
{
    return GeneralSettings::defaults().localizedString(QString::fromUtf8(key));
}

// The stand-in browser: the recent projects as a list; a double click opens one.
class RecentListView : public ProjectsAreaView {
public:
    explicit RecentListView(QWidget* parent) : ProjectsAreaView(parent), list_(new QListWidget(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        auto* caption = new QLabel(localized("Recent Projects"), this);
        caption->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.87); font-size: 15px;"));
        layout->addWidget(caption);
        list_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: white; border: none; }"));
        layout->addWidget(list_, 1);
        connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            // The list is read afresh, and the row number is the only tie between an item and its
            // record: fill() adds items in the store's order. The range check covers a list that
            // has become shorter since the last fill.
            const QList<ProjectIndexRecord> records = ProjectStoreLink::current().recentProjects();
            const int row = list_->row(item);
            if (row >= 0 && row < records.size())
                openProjectWithModel(records[row]);
        });
        fill();
    }
    void reloadData() override
    {
        fill();
        // The base class passes the names on to the main menu; the fill in the constructor leaves
        // the menu alone.
        ProjectsAreaView::reloadData();
    }

private:
    void fill()
    {
        list_->clear();
        for (const ProjectIndexRecord& record : ProjectStoreLink::current().recentProjects())
            list_->addItem(record.projectName);
    }
    QListWidget* list_;
};

// The stand-in create area: the default tile and one tile per aspect preset.
class AspectTilesView : public CreateAreaView {
public:
    explicit AspectTilesView(QWidget* parent) : CreateAreaView(parent)
    {
        auto* layout = new QGridLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        const struct {
            const char* title;
            int type;
        } tiles[] = {{"16:9", 2}, {"9:16", 3}, {"1:1", 1}, {"4:3", 4}, {"21:9", 10}};
        int column = 0;
        for (const auto& tile : tiles) {
            auto* button = new QPushButton(QString::fromUtf8(tile.title), this);
            button->setMinimumSize(96, 64);
            button->setStyleSheet(QStringLiteral(
                "QPushButton { background: rgba(255,255,255,0.08); color: white; border-radius: 6px; }"));
            // Copied so that the click handler holds its own value; the array is gone once the
            // constructor returns.
            const int type = tile.type;
            connect(button, &QPushButton::clicked, this, [this, type] { createProjectWithRatioType(type); });
            layout->addWidget(button, 0, column++);
        }
    }
};
} // namespace

void CreateAreaView::createProjectWithRatioType(int aspectType)
{
    if (createGuardSet)
        return;
    // Set before the handler runs, so a second click handled while it is still working is refused
    // as well. Clicks at 0, 400 and 1100 ms give create, nothing, create: a refused click does not
    // extend the wait. The timer's lambda captures nothing, so the view may be destroyed in the
    // meantime.
    createGuardSet = true;
    QTimer::singleShot(1000, [] { createGuardSet = false; });
    if (createHander_)
        createHander_(aspectType);
}

void ProjectsAreaView::openProjectWithModel(const ProjectIndexRecord& record)
{
    std::shared_ptr<VEProject> project = ProjectStoreLink::current().projectWithZipFilePath(record.zipPath);
    if (!project) {
        QMessageBox* box = uikit::warningBox(localized("Can't Find The Project"),
                                             localized("The project has been moved or renamed. It cannot be opened."),
                                             window());
        box->setWindowModality(Qt::WindowModal);
        // Blocks until the box is dismissed; the open handler is not called for a project that
        // failed to load.
        box->exec();
        return;
    }
    if (openHander_)
        openHander_(project);
}

void ProjectsAreaView::reloadData()
{
    QStringList names;
    for (const ProjectIndexRecord& record : ProjectStoreLink::current().recentProjects()) {
        // The menu gets at most the first five names in store order; with seven records the last
        // two are left out. An empty list is passed on too, which clears the earlier names.
        if (names.size() >= 5)
            break;
        names.append(record.projectName);
    }
    MainMenu::menu().setProjectNames(names);
}

// The returned reference lasts only until the next install(), so fetch it again for each use
// rather than storing it.
ProjectStoreLink& ProjectStoreLink::current()
{
    std::unique_ptr<ProjectStoreLink>& link = installed();
    if (!link)
        link = std::make_unique<MemoryProjectStoreLink>();
    return *link;
}

QWidget* ProjectStoreLink::welcomeWindow()
{
    // The window has no parent, so nothing deletes it automatically. Closing merely hides it, and
    // the next call returns the same one; if it is deleted elsewhere, the QPointer turns null and
    // a new one is made.
    static QPointer<QWidget> window;
    if (!window) {
        window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowTitle(localized("Welcome to Tavlo Editor"));
        window->setStyleSheet(QStringLiteral("background: #1F1F1F; color: white;"));
        auto* layout = new QVBoxLayout(window);
        auto* label = new QLabel(localized("Welcome to Tavlo Editor"), window);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("font-size: 22px;"));
        layout->addWidget(label);
    }
    return window;
}

QWidget* ProjectStoreLink::shortcutWindow()
{
    static QPointer<QWidget> window;
    if (!window) {
        window = new QWidget(nullptr, Qt::Window);
        window->setWindowTitle(localized("Keyboard Shortcuts"));
        window->setStyleSheet(QStringLiteral("background: #1F1F1F; color: white;"));
        auto* layout = new QVBoxLayout(window);
        auto* list = new QListWidget(window);
        // Reads the items placed directly in the top menus when the window is first made. Items
        // without a shortcut are skipped.
        for (QMenu* top : MainMenu::menu().topMenus()) {
            for (QAction* action : top->actions()) {
                if (!action->shortcut().isEmpty())
                    list->addItem(action->text() + QStringLiteral("    ") +
                                  action->shortcut().toString(QKeySequence::NativeText));
            }
        }
        layout->addWidget(list);
        window->resize(420, 520);
    }
    return window;
}

QWidget* ProjectStoreLink::makeBannerView(QWidget* parent)
{
    auto* banner = new QWidget(parent);
    banner->setObjectName(QStringLiteral("ProjectsBannerView"));
    return banner;
}

void ProjectStoreLink::setBannerItems(QWidget* banner, const QVariantList& items)
{
    // Kept as a dynamic property on the widget, so a store with its own banner can override both
    // this and makeBannerView(). A null banner is ignored.
    if (banner)
        banner->setProperty("bannerItems", items);
}

void ProjectStoreLink::install(std::unique_ptr<ProjectStoreLink> link)
{
    // Destroys the previous link, which for the in-memory one also removes its project folders.
    // After installing null, the next current() call makes a fresh in-memory link.
    installed() = std::move(link);
}

// QTemporaryDir replaces the XXXXXX with random characters, giving each instance its own folder,
// and deletes it with its contents on destruction.
MemoryProjectStoreLink::MemoryProjectStoreLink()
    : folder_(std::make_unique<QTemporaryDir>(foundation::AppFolders::temporary() + QStringLiteral("/tavlo-projects-XXXXXX")))
{
}

MemoryProjectStoreLink::~MemoryProjectStoreLink() = default;

std::shared_ptr<VEProject> MemoryProjectStoreLink::createProjectWithName(const QString& name)
{
    if (!folder_->isValid())
        return nullptr;
    // The UUID keeps projects of the same name apart: two called "Demo" get two different folders.
    const QString folder = folder_->filePath(name + QStringLiteral("-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QDir().mkpath(folder))
        return nullptr;
    std::shared_ptr<VEProject> project = VEProject::init();
    project->setProjectPath(folder);
    project->setProjectName(name);
    // Only records where the package would go, such as "Demo.tvpj" in the default project folder;
    // no package is written here.
    zipPaths_.append({project, GeneralSettings::defaults().defaultProjectPath() + QStringLiteral("/") + name +
                                   QStringLiteral(".tvpj")});
    return project;
}

std::shared_ptr<VEProject> MemoryProjectStoreLink::projectWithZipFilePath(const QString& path)
{
    for (const auto& [packagePath, loader] : packages_) {
        // The first entry with this path decides, even if its loader is empty or returns null. The
        // loader runs on each call, and each project it yields is recorded with its path for
        // zipPathOfProject().
        if (packagePath == path) {
            std::shared_ptr<VEProject> project = loader ? loader() : nullptr;
            if (project)
                zipPaths_.append({project, path});
            return project;
        }
    }
    return nullptr;
}

QString MemoryProjectStoreLink::zipPathOfProject(const std::shared_ptr<VEProject>& project)
{
    // The entries hold weak pointers, so being listed does not prolong a project's life. A live
    // project that was not made or opened here gives an empty string.
    for (const auto& [weak, path] : zipPaths_) {
        if (weak.lock() == project)
            return path;
    }
    return {};
}

CreateAreaView* MemoryProjectStoreLink::makeCreateView(QWidget* parent)
{
    return new AspectTilesView(parent);
}

ProjectsAreaView* MemoryProjectStoreLink::makeProjectsView(QWidget* parent)
{
    return new RecentListView(parent);
}

void MemoryProjectStoreLink::addPackage(const QString& path, const std::function<std::shared_ptr<VEProject>()>& loader)
{
    // Appended without a duplicate check: a second loader for the same path is not reached, as
    // lookup stops at the first.
    packages_.append({path, loader});
}
