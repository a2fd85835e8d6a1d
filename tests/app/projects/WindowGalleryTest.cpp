// Every window of the projects area opens and paints; with TAVLO_SHOT_DIR set
// each picture is saved there as PNG (run under an X server for real windows).
#include "projects/EditorProjectManager.h"
#include "projects/EditorProjectStoreLink.h"
#include "projects/ImportMediaAlertWindow.h"
#include "projects/ProjectInfoWindow.h"
#include "projects/ProjectSettingWindow.h"
#include "projects/ProjectShorcutWindow.h"
#include "projects/ProjectsView.h"
#include "projects/RenameWindow.h"
#include "projects/TLMediaSource.h"
#include "shell/BundleInfo.h"
#include "shell/GeneralSettings.h"
#include "shell/MainWindow.h"
#include "shell/ViewController.h"

#include "support/TestSupport.h"

#include "Core/Project/VEProject.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QImage shoot(QWidget* window, const char* name)
{
    testsupport::pumpMainFor(0.05);
    window->repaint();
    const QImage image = window->grab().toImage();
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        image.save(QString::fromUtf8(dir) + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    return image;
}

// Not one flat colour: something was drawn.
bool showsSomething(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(ProjectsWindows, EveryWindowOpensAndPaints)
{
    BundleInfo::main().contentServerBase = QStringLiteral("http://127.0.0.1:9");
    const QString folder = testsupport::makeTempFolder(QStringLiteral("gallery"));
    GeneralSettings::defaults().setDefaultProjectPath(folder);
    auto& store = EditorProjectManager::manager();
    store.N_Version_ProjectsInfo().clear();
    store.temp_ProjectsInfo().clear();
    for (const char* name : {"Holiday", "Interview", "Clip"}) {
        auto project = store.zip_CreateProjectWithName(QString::fromUtf8(name));
        ASSERT_TRUE(project);
        ASSERT_TRUE(store.zip_SaveProject(project, true));
        project->clear();
    }
    ProjectStoreLink::install(std::make_unique<EditorProjectStoreLink>());
    {
        MainWindow window;
        ViewController controller(&window);
        window.resize(1180, 720);
        window.show();
        auto* browser = window.findChild<ProjectsView*>();
        ASSERT_TRUE(browser);
        browser->setIsThumbnailMode(true);
        browser->reloadData();
        EXPECT_TRUE(showsSomething(shoot(&window, "start-window-grid")));
        browser->setIsThumbnailMode(false);
        browser->reloadData();
        EXPECT_TRUE(showsSomething(shoot(&window, "start-window-list")));
        browser->setIsThumbnailMode(true);

        std::unique_ptr<RenameWindow> rename(RenameWindow::window());
        rename->setName(QStringLiteral("Holiday 1"));
        rename->show();
        EXPECT_TRUE(showsSomething(shoot(rename.get(), "rename")));
        rename->close();

        ProjectShorcutWindow* shortcuts = ProjectShorcutWindow::window();
        shortcuts->show();
        EXPECT_TRUE(showsSomething(shoot(shortcuts, "keyboard-shortcuts")));
        shortcuts->close();

        ProjectInfoWindow* info = ProjectInfoWindow::infoWindow();
        info->setProject_zipModel(store.N_Version_ProjectsInfo().front());
        info->showInWindow(&window);
        EXPECT_TRUE(showsSomething(shoot(info, "project-info")));
        info->close();
        ProjectInfoWindow* media = ProjectInfoWindow::infoWindow();
        auto clip = std::make_shared<TLMediaSource>();
        clip->fileName = QStringLiteral("beach.mov");
        clip->filePath = folder + QStringLiteral("/beach.mov");
        clip->sourceType = 1;
        clip->sourceDuration = 12.5;
        clip->sourceSize = QSizeF(1920, 1080);
        clip->fps = 29.97;
        media->setMediaSource(clip);
        media->showInWindow(&window);
        EXPECT_TRUE(showsSomething(shoot(media, "media-info")));
        media->close();

        auto project = VEProject::init();
        project->setFps(25);
        ProjectSettingWindow* settings = ProjectSettingWindow::window();
        settings->setProject(project);
        settings->showInWindow(&window);
        EXPECT_TRUE(showsSomething(shoot(settings, "project-settings")));
        settings->hidden();
        project->clear();

        std::unique_ptr<ImportMediaAlertWindow> prompt(ImportMediaAlertWindow::alertWindow());
        prompt->setKeepSettingStr(ImportMediaAlertWindow::descriptionOf(QSizeF(1920, 1080), 25));
        prompt->setMatchVideoStr(ImportMediaAlertWindow::descriptionOf(QSizeF(1280, 720), 29.97));
        prompt->show();
        EXPECT_TRUE(showsSomething(shoot(prompt.get(), "import-mismatch")));
        prompt->close();
        testsupport::pumpMainFor(0.05);
    }
    ProjectStoreLink::install(std::make_unique<MemoryProjectStoreLink>());
    store.N_Version_ProjectsInfo().clear();
    store.temp_ProjectsInfo().clear();
}
