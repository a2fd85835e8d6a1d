// Runs in a process of its own under Xvfb: the build tree is installed with
// `cmake --install` into a scratch prefix, the installed editor is started
// on a project package and shows its picture, and an export made by a
// program in the installed bin folder, reading only the installed
// resources, is a file FFmpeg plays with that picture in it.

#include "export/ExportItem.h"
#include "export/ExportManager.h"
#include "projects/EditorExportParams.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectPackage.h"
#include "projects/TavloEditorExport.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "platform/foundation/AppFolders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

namespace {

// Far from black, white and the editor's greys, and not the same in any two channels.
const QColor kPicture(40, 170, 220);

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The environment of a program started from the prefix: no resource folder
// given from outside, no leak report at the end of a killed or plain run.
QProcessEnvironment installedEnvironment(const QString& platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("TAVLO_RESOURCE_DIR"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return environment;
}

class InstalledCopy : public ::testing::Test {
protected:
    // One install for the suite: the scratch prefix, and a package of a
    // one-second picture on a 320 x 180 canvas beside it.
    static void SetUpTestSuite()
    {
        if (!qEnvironmentVariableIsEmpty("TAVLO_INSTALLED_EXPORT_PACKAGE"))
            return;
        prefix() = testsupport::makeTempFolder(QStringLiteral("prefix"));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(TAVLO_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(TAVLO_BUILD_DIR), QStringLiteral("--prefix"), prefix()});
        installed() = install.waitForFinished(120000) && install.exitStatus() == QProcess::NormalExit &&
                      install.exitCode() == 0;
        if (!installed())
            qWarning("%s", install.readAll().constData());

        const QString media = testsupport::makeTempFolder(QStringLiteral("media"));
        QImage still(320, 180, QImage::Format_RGB32);
        still.fill(kPicture);
        const QString picture = media + QStringLiteral("/still.png");
        const QString folder = testsupport::makeTempFolder(QStringLiteral("project"));
        auto project = VEProject::init();
        project->setProjectPath(folder);
        project->setVideoSize(QSizeF(320, 180));
        std::shared_ptr<VESource> clip;
        if (still.save(picture)) {
            VEProject::EditLock edit(*project);
            clip = VESource::sourceWithFilePath(picture);
            if (clip) {
                clip->setDuration(1.0);
                clip->setBaseFrame(QRectF(0, 0, 320, 180));
                project->addSource(clip, 0, 0, VEProject::kHandleTypeOverwrite, nullptr);
            }
        }
        package() = media + QStringLiteral("/Installed.tvpj");
        if (!clip || !project->save() || !ProjectPackage::zipFolder(folder, package()))
            package().clear();
        project->clear();
    }

    static QString& prefix()
    {
        static QString path;
        return path;
    }
    static QString& package()
    {
        static QString path;
        return path;
    }
    static bool& installed()
    {
        static bool done = false;
        return done;
    }
};

} // namespace

TEST_F(InstalledCopy, ThePrefixHoldsTheProgramItsResourcesItsEntryAndItsIcon)
{
    if (!qEnvironmentVariableIsEmpty("TAVLO_INSTALLED_EXPORT_PACKAGE"))
        GTEST_SKIP() << "the export run started from the prefix";
    ASSERT_TRUE(installed());
    const QDir root(prefix());
    for (const char* file :
         {"bin/tavlo-editor", "share/tavlo-editor/resources/default.metallib",
          "share/tavlo-editor/resources/en.lproj/Localizable.qm", "share/tavlo-editor/resources/zh-Hans.lproj/Localizable.qm",
          "share/tavlo-editor/resources/ProjectsGuide.mp4", "share/tavlo-editor/resources/project_guide_play.png",
          "share/tavlo-editor/resources/icons/tavlo-editor.svg", "share/applications/tavlo-editor.desktop",
          "share/mime/packages/tavlo-editor-project.xml", "share/icons/hicolor/scalable/apps/tavlo-editor.svg",
          "share/icons/hicolor/16x16/apps/tavlo-editor.png", "share/icons/hicolor/512x512/apps/tavlo-editor.png"})
        EXPECT_TRUE(QFileInfo(root.filePath(QString::fromLatin1(file))).isFile()) << file;
    // The desktop entry names the icon the theme folders hold.
    QFile entry(root.filePath(QStringLiteral("share/applications/tavlo-editor.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("\nIcon=tavlo-editor\n"));
}

TEST_F(InstalledCopy, TheInstalledEditorOpensAPackageAndShowsItsPicture)
{
    if (!qEnvironmentVariableIsEmpty("TAVLO_INSTALLED_EXPORT_PACKAGE"))
        GTEST_SKIP() << "the export run started from the prefix";
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    ASSERT_TRUE(installed());
    ASSERT_FALSE(package().isEmpty());
    QProcess editor;
    editor.setProcessEnvironment(installedEnvironment(QStringLiteral("xcb")));
    editor.setWorkingDirectory(testsupport::makeTempFolder(QStringLiteral("cwd")));
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QDir(prefix()).filePath(QStringLiteral("bin/tavlo-editor")), {package()});
    ASSERT_TRUE(editor.waitForStarted());
    // The viewer draws the project's picture at its size, 320 x 180: enough of
    // the screen in its colour (sampled every other pixel; the first start's
    // welcome window may cover part of it).
    int shown = 0;
    testsupport::pumpMainUntil(
        [&] {
            const QImage grab = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            shown = 0;
            for (int y = 0; y < grab.height(); y += 2)
                for (int x = 0; x < grab.width(); x += 2)
                    shown += near(grab.pixelColor(x, y), kPicture, 12) ? 1 : 0;
            return shown > 4000 || editor.state() == QProcess::NotRunning;
        },
        90);
    EXPECT_EQ(editor.state(), QProcess::Running);
    EXPECT_GT(shown, 4000) << shown;
    editor.kill();
    editor.waitForFinished(10000);
}

TEST_F(InstalledCopy, AnExportWithTheInstalledResourcesPlaysThePicture)
{
    if (!qEnvironmentVariableIsEmpty("TAVLO_INSTALLED_EXPORT_PACKAGE"))
        GTEST_SKIP() << "the export run started from the prefix";
    ASSERT_TRUE(installed());
    ASSERT_FALSE(package().isEmpty());
    // This program, put in the installed bin folder, exports as the editor would from there.
    const QString exporter = QDir(prefix()).filePath(QStringLiteral("bin/tavlo-export-check"));
    QFile::remove(exporter);
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), exporter));
    const QString out = testsupport::makeTempFolder(QStringLiteral("exported"));
    QProcessEnvironment environment = installedEnvironment(QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TAVLO_INSTALLED_EXPORT_PACKAGE"), package());
    environment.insert(QStringLiteral("TAVLO_INSTALLED_EXPORT_FOLDER"), out);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(exporter, {QStringLiteral("--gtest_filter=InstalledCopy.ExportsFromThePrefix")});
    ASSERT_TRUE(run.waitForFinished(240000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);

    const QImage middle = mediafixture::decodedPictureAt(out + QStringLiteral("/Installed.mp4"), 0.5);
    ASSERT_FALSE(middle.isNull());
    EXPECT_EQ(middle.size(), QSize(320, 180));
    for (const QPoint at : {QPoint(20, 20), QPoint(160, 90), QPoint(300, 160)})
        EXPECT_TRUE(near(middle.pixelColor(at), kPicture, 10)) << at.x() << "," << at.y() << " "
                                                                << middle.pixelColor(at).name().toStdString();
}

// Runs only in the copy started from the prefix (see above).
TEST_F(InstalledCopy, ExportsFromThePrefix)
{
    const QString package = qEnvironmentVariable("TAVLO_INSTALLED_EXPORT_PACKAGE");
    if (package.isEmpty())
        GTEST_SKIP() << "started by the export test from the installed bin folder only";
    // Only the installed folders are searched: nothing of the build or source tree.
    const QString root = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    for (const QString& folder : foundation::Resources::searchFolders())
        EXPECT_TRUE(folder.startsWith(root + QLatin1Char('/'))) << folder.toStdString();
    const QString shaders = foundation::Resources::pathForResource(QStringLiteral("default"), QStringLiteral("metallib"));
    EXPECT_TRUE(shaders.startsWith(root + QStringLiteral("/share/tavlo-editor/resources/"))) << shaders.toStdString();

    std::shared_ptr<VEProject> project = EditorProjectManager::manager().projectWithZipFilePath(package);
    ASSERT_TRUE(project);
    auto settings = std::make_shared<TavloEditorExport>();
    settings->exportFilePath = qEnvironmentVariable("TAVLO_INSTALLED_EXPORT_FOLDER");
    settings->exportFileName = QStringLiteral("Installed");
    project->setEditorExport(settings);
    auto params = std::make_shared<EditorExportParams>();
    params->exportType = "Video";
    params->videoFormart = "MP4";
    params->video_codes = "H264";
    params->video_bitrates = "2400";
    params->audio_codes = "AAC";
    params->audio_bitrates = "128";
    params->sample_rates = "44100";
    params->channels = "Stereo";
    params->frame_rates = "25";
    params->videoSize = QSizeF(320, 180);
    auto item = std::make_shared<ExportItem>(project);
    item->setOutputParams(params);
    ExportManager& manager = ExportManager::defaultManager();
    QString failure;
    manager.exportFailed = [&failure](const std::shared_ptr<ExportItem>&, const QString& message) { failure = message; };
    manager.beginExportWithItem(item);
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return item->status == ExportItem::Finished || item->status == ExportItem::Failed; }, 180));
    EXPECT_EQ(item->status, ExportItem::Finished) << failure.toStdString();
    manager.exportFailed = nullptr;
}
