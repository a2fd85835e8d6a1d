#include "shell/ViewController.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/AppActions.h"
#include "shell/BundleInfo.h"
#include "shell/EditorLink.h"
#include "shell/GeneralSettings.h"
#include "shell/MainMenu.h"
#include "shell/MainWindow.h"
#include "shell/RequestServerNet.h"
#include "shell/ShellServices.h"
#include "shell/TLTrackEventManager.h"
#include "shell/UserConnectWindow.h"
#include "uikit/Localized.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {
QString lt(const char* key)
{
    return GeneralSettings::defaults().localizedString(QString::fromUtf8(key));
}

qint64 secondsOf(const QVariant& text)
{
    const QDateTime date = QDateTime::fromString(text.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return date.isValid() ? date.toSecsSinceEpoch() : 0;
}
} // namespace

ViewController::ViewController(MainWindow* window, QObject* parent) : BaseViewController(parent), window_(window)
{
    setWindow(window);
    awakeFromNib();
}

ViewController::~ViewController()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

MainWindow* ViewController::mainWindow() const
{
    return window_;
}

void ViewController::awakeFromNib()
{
    ProjectStoreLink::current().prepareProjectsView(window_);
    loadAspectType();
    reloadProjects();
    window_->setMenuBar(MainMenu::menu().makeMenuBar(window_));
    connect(window_->openFilesBtn(), &QPushButton::clicked, this, [this] { fileOpen(); });
    LerminateReplyHandle();

    QPointer<ViewController> self(this);
    ProjectStoreLink& store = ProjectStoreLink::current();
    createView_ = store.makeCreateView(window_->createBGView());
    window_->createBGView()->layout()->addWidget(createView_);
    createView_->setCreateHander([self](int type) {
        if (self)
            self->createProject(type);
    });
    projectsView_ = store.makeProjectsView(window_->projectListBGView());
    window_->projectListBGView()->layout()->addWidget(projectsView_);
    projectsView_->setOpenHander([self](const std::shared_ptr<VEProject>& project) {
        if (self)
            self->openProject(project);
    });

    MainMenu& menu = MainMenu::menu();
    menu.createHander = [self](int type) {
        if (self && self->createView_)
            self->createView_->createProjectWithRatioType(type);
    };
    menu.fileOpenHandle = [self] {
        if (self)
            self->fileOpen();
    };
    menu.projectOpenHandle = [self](const ProjectIndexRecord& record) {
        if (self && self->projectsView_)
            self->projectsView_->openProjectWithModel(record);
    };
    menu.clearAllHandle = [] {
        ProjectStoreLink::current().setRecentProjects({});
        ProjectStoreLink::current().save();
        MainMenu::menu().setProjectNames(recentNames());
    };

    window_->installEventFilter(this);
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    // The banner's request (the network and TLS set-up first) waits until after the first paint: see eventFilter.
}

QStringList ViewController::recentNames()
{
    QStringList names;
    for (const ProjectIndexRecord& record : ProjectStoreLink::current().recentProjects()) {
        if (names.size() >= 5)
            break;
        names.append(record.projectName.isNull() ? QString(QLatin1String("")) : record.projectName);
    }
    return names;
}

void ViewController::reloadProjects()
{
    MainMenu::menu().setProjectNames(recentNames());
}

void ViewController::loadAspectType()
{
    MainMenu::menu().setAspectItemNames({QStringLiteral("16:9"), QStringLiteral("9:16"), QStringLiteral("1:1"),
                                         QStringLiteral("4:3"), QStringLiteral("21:9")});
}

void ViewController::updateLanguage()
{
    QPushButton* button = window_->openFilesBtn();
    QFont font = button->font();
    font.setPointSize(13);
    font.setWeight(QFont::Medium);
    button->setFont(font);
    button->setText(lt("Open Project"));
    loadAspectType();
}

void ViewController::LerminateReplyHandle()
{
    QPointer<ViewController> self(this);
    TLMediaModel::model().setTerminateReplyHandle([self] {
        if (UserConnectWindow::needShowConnect()) {
            if (self)
                self->showVEConnectWindow();
            return;
        }
        // An open editor closes first, asking about unsaved changes; a
        // cancelled close keeps it on screen and the process running.
        if (EditorWindow* editor = EditorLink::currentEditViewController()) {
            editor->closeWindowWithComplention([](bool closed) {
                if (!closed)
                    return;
                TLMediaModel::model().setTerminateReply(1);
                AppActions::terminate();
            });
            return;
        }
        TLMediaModel::model().setTerminateReply(1);
        AppActions::terminate();
    });
}

void ViewController::showVEConnectWindow()
{
    TLMediaModel& model = TLMediaModel::model();
    if (!model.connectWindow())
        model.setConnectWindow(UserConnectWindow::window());
    UserConnectWindow* prompt = model.connectWindow();
    prompt->checkAndShow();
    prompt->setCloseHandle([] { TLMediaModel::model().setTerminateReply(1); });
}

QVariantList ViewController::activeBannerEntries(const QVariant& answer, const QDateTime& now)
{
    QVariantList kept;
    const qint64 present = now.toSecsSinceEpoch();
    for (const QVariant& entry : answer.toMap().value(QStringLiteral("data")).toList()) {
        const QVariantMap item = entry.toMap();
        if (!item.value(QStringLiteral("status")).toBool())
            continue;
        if (item.value(QStringLiteral("style_name")).toString() != QLatin1String("Editor_banner_style"))
            continue;
        const qint64 start = secondsOf(item.value(QStringLiteral("start_at")));
        const qint64 end = secondsOf(item.value(QStringLiteral("end_at")));
        if (end == 0 || start == 0 || (start < present && end > present))
            kept.append(item);
    }
    return kept;
}

void ViewController::loadBannerData()
{
    // The content server's advertisement list for this application.
    const BundleInfo& info = BundleInfo::main();
    QString version = info.shortVersion;
    version.remove(QLatin1Char('.'));
    const QString url = QStringLiteral("%1/api/advertisements/list?app=TE&platform=Mac&app_type=1&app_version=%2")
                            .arg(info.contentServerBase, version);
    QPointer<ViewController> self(this);
    RequestServerNet::requestServer().startAppendRequestWithURL(
        url, QStringLiteral("GET"), {},
        [self](const RequestTask&, const QVariant& response, const std::optional<RequestError>& error) {
            if (!self || error)
                return;
            QVariant answer = response;
            if (answer.typeId() == QMetaType::QVariantList)
                answer = QVariantMap{{QStringLiteral("data"), answer}};
            if (answer.typeId() == QMetaType::QVariantMap)
                self->bannerDictArr_ = activeBannerEntries(answer, QDateTime::currentDateTime());
            self->loadBannerActivityView();
        });
}

void ViewController::loadBannerActivityView()
{
    QWidget* column = window_->appInfoView();
    if (!bannerView_)
        bannerView_ = ProjectStoreLink::current().makeBannerView(column);
    ProjectStoreLink::current().setBannerItems(bannerView_, bannerDictArr_);
    // 150 × 340, 32 above the column's bottom edge, centred.
    bannerView_->setGeometry(column->width() / 2 - 75, column->height() - 32 - 340, 150, 340);
    bannerView_->setVisible(!bannerDictArr_.isEmpty());
}

void ViewController::createProject(int aspectType)
{
    QPointer<ViewController> self(this);
    EditorLink::editComplention([self, aspectType](EditorWindow* editor) {
        if (!self)
            return;
        std::shared_ptr<VEProject> project = ProjectStoreLink::current().createProjectWithName(lt("Untitled"));
        if (!project) {
            QMessageBox::warning(self->window_, lt("New Project"), lt("The project folder cannot be created."));
            editor->closeEditor();
            self->returnToStart();
            return;
        }
        project->setTracks({});
        if (project->aspectRatio()) {
            project->aspectRatio()->setAspectRatioType(aspectType);
            project->aspectRatio()->setResolutionType(5);
        }
        project->addTrackAtIndex(0, 2);
        project->addTrackAtIndex(1, 1);
        project->addTrackAtIndex(2, 1);
        // The working folder holds the chosen shape before the editor opens, so a crash keeps it too.
        project->save();
        editor->setProject(project);
        self->window_->hide();
        editor->setCloseHandle([self] {
            if (self)
                self->returnToStart();
        });
    });
}

void ViewController::openProject(const std::shared_ptr<VEProject>& project)
{
    if (!project)
        return;
    EditorWindow* open = EditorLink::currentEditViewController();
    ProjectStoreLink& store = ProjectStoreLink::current();
    const QString zipPath = store.zipPathOfProject(project);
    // The copy unpacked for the open editor's own project is not needed; its
    // working folder is its own only when it is not the open one's.
    auto discard = [&store, open, project] {
        if (open && open->project() && open->project() != project
            && QDir::cleanPath(open->project()->projectPath()) != QDir::cleanPath(project->projectPath()))
            store.discardProject(project);
    };
    if (open && open->project()) {
        const QString openZipPath = store.zipPathOfProject(open->project());
        // Working folders are named by id, so a second unpack of the open
        // package gets an id of its own: the package tells it too.
        if (open->project()->projectID() == project->projectID()
            || (!zipPath.isEmpty() && QDir::cleanPath(openZipPath) == QDir::cleanPath(zipPath))) {
            discard();
            return;
        }
    }
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("Project"),
                                                  QVariantMap{{QStringLiteral("Project"), QStringLiteral("Reopen")}});
    const bool hadEditor = open != nullptr;
    // The package is unpacked again once the open editor has closed: this
    // copy's working folder goes now, or the next start would take it for a
    // project a crash left behind and pack its stale content.
    if (hadEditor)
        discard();
    QPointer<ViewController> self(this);
    EditorLink::editComplention([self, project, hadEditor, zipPath](EditorWindow* editor) {
        if (!self)
            return;
        std::shared_ptr<VEProject> given = project;
        if (hadEditor) {
            given = ProjectStoreLink::current().projectWithZipFilePath(zipPath);
            if (!given) {
                // The package went away while the first editor closed: nothing is opened without a project.
                editor->closeEditor();
                self->reportUnreadablePackage(zipPath);
                self->returnToStart();
                return;
            }
        }
        self->window_->hide();
        editor->setProject(given);
        editor->setCloseHandle([self] {
            if (self)
                self->returnToStart();
        });
    });
}

void ViewController::returnToStart()
{
    if (!EditorLink::currentEditViewController() && window_) {
        window_->show();
        window_->raise();
        if (QWidget* focus = window_->focusWidget())
            focus->clearFocus();
    }
    LerminateReplyHandle();
}

void ViewController::reportUnreadablePackage(const QString& path)
{
    emit packageFailed(path);
    const QString reason = ProjectStoreLink::current().openFailureReason();
    QMessageBox* box = uikit::warningBox(
        lt("Can't Open The Project"),
        (reason.isEmpty() ? lt("The project package cannot be read.") : reason) + QStringLiteral("\n") + path, window_);
    box->open();
}

void ViewController::loadProjectWithZipFilePath(const QString& path)
{
    std::shared_ptr<VEProject> project = ProjectStoreLink::current().projectWithZipFilePath(path);
    if (!project) {
        // The start window was hidden for the package: it comes back with the report.
        if (window_)
            window_->show();
        reportUnreadablePackage(path);
        return;
    }
    if (projectsView_ && projectsView_->openHander())
        projectsView_->openHander()(project);
}

void ViewController::openDocument(const QString& path)
{
    std::shared_ptr<VEProject> project = ProjectStoreLink::current().projectWithZipFilePath(path);
    if (!project) {
        if (window_ && !EditorLink::currentEditViewController())
            window_->show();
        reportUnreadablePackage(path);
        return;
    }
    // As from the browser: the start window steps aside and comes back when the editor closes.
    openProject(project);
}

void ViewController::fileOpen()
{
    if (openPanel_)
        return;
    auto* panel = new QFileDialog(window_, lt("Open Project"), QDir::homePath(),
                                  QStringLiteral("Tavlo Editor Project (*.tvpj)"));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setOption(QFileDialog::DontResolveSymlinks);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    openPanel_ = panel;
    QPointer<ViewController> self(this);
    if (window_->isMinimized()) {
        if (panel->exec() == QDialog::Accepted && !panel->selectedFiles().isEmpty()) {
            const QString path = panel->selectedFiles().first();
            window_->hide();
            loadProjectWithZipFilePath(path);
        }
        return;
    }
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::finished, this, [self, panel](int result) {
        const QString path = panel->selectedFiles().value(0);
        QTimer::singleShot(300, self, [self, result, path] {
            if (!self || result != QDialog::Accepted || path.isEmpty())
                return;
            self->window_->hide();
            self->loadProjectWithZipFilePath(path);
        });
    });
    panel->open();
}

void ViewController::windowDidBecomeMain()
{
    if (projectsView_)
        projectsView_->reloadData();
}

bool ViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::WindowActivate)
        windowDidBecomeMain();
    if (watched == window_ && event->type() == QEvent::Paint && !bannerRequested_) {
        bannerRequested_ = true;
        // A moment after the first frame, which the request's network set-up would otherwise hold up.
        QTimer::singleShot(kBannerDelayMs, this, &ViewController::loadBannerData);
    }
    return BaseViewController::eventFilter(watched, event);
}

void ViewController::window_close()
{
    window_->hide();
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}
