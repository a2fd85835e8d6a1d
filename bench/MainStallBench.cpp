// How long the editor's main thread is kept from its event loop by a save of
// a project of 1,000 clips, by the recovery at a start of five working
// folders a crash left (1,000 clips each), and by opening a package of about
// 2 GB, beside the same probe on an idle main thread in the same run. The
// probe (tests/support/StallProbe.h) posts to the main thread every 2 ms
// and times each wait; each figure is the longest wait while the operation
// ran, through its end on the main queue.
//
//   bench_main_stalls [--package-mb N]     (N defaults to 2048)
//
// Last line: idle_ms=T save_ms=T recovery_ms=T package_ms=T package_mb=S

#include "BenchProject.h"

#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectPackage.h"
#include "support/StallProbe.h"

#include "Core/Project/VEProject.h"
#include "platform/foundation/AppFolders.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void pumpFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void pumpUntil(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The longest wait of the main thread while `work` runs on it and through
// what it leaves on the main queue (until `done`, then 100 ms).
double longestStall(testsupport::StallProbe& probe, const std::function<void()>& work,
                    const std::function<bool()>& done = [] { return true; })
{
    pumpFor(100);
    probe.reset();
    work();
    pumpUntil(done, 600000);
    pumpFor(100);
    return probe.longestMs();
}

// Copies a folder's files (one level of sub-folders, as a project has).
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& item : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (item.isDir())
            copyFolder(item.absoluteFilePath(), to + QLatin1Char('/') + item.fileName());
        else
            QFile::copy(item.absoluteFilePath(), to + QLatin1Char('/') + item.fileName());
    }
}

} // namespace

int main(int argc, char** argv)
{
    int packageMb = 2048;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--package-mb") == 0)
            packageMb = std::atoi(argv[i + 1]);
    // A home of its own: the store, the settings and the packages.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench-stalls-XXXXXX"));
    const QByteArray homePath = home.path().toUtf8();
    setenv("HOME", homePath.constData(), 1);
    setenv("XDG_DATA_HOME", (homePath + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (homePath + "/.config").constData(), 1);
    setenv("XDG_CACHE_HOME", (homePath + "/.cache").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo Editor"));
    QApplication::setOrganizationName(QStringLiteral("Tavlo"));

    EditorProjectManager& store = EditorProjectManager::manager();
    testsupport::StallProbe probe(2);
    pumpFor(1000);
    const double idle = probe.longestMs();

    // A save of 1,000 clips, as the editor's Save makes it.
    const QString source = home.path() + QStringLiteral("/source");
    benchproject::writeProject(source, 1000);
    const QString working = store.projectDirectory() + QStringLiteral("/2612300000001");
    copyFolder(source, working);
    auto project = VEProject::initWithFilePath(working, false);
    if (!project) {
        std::fprintf(stderr, "cannot open the project\n");
        return 1;
    }
    ProjectEditorState::of(*project).zip_projectName = QStringLiteral("Thousand");
    double save = 0;
    for (int run = 0; run < 3; ++run)
        save = std::max(save, longestStall(probe, [&] {
                            if (!store.zip_SaveProject(project, false))
                                std::fprintf(stderr, "the save failed\n");
                        }));
    const QString saved = ProjectEditorState::of(*project).zipPath;
    std::printf("save of 1000 clips: longest stall %.1f ms (idle %.1f ms), package %s\n", save, idle, qPrintable(saved));
    project.reset();
    QDir(working).removeRecursively();

    // Five working folders a crash left.
    for (int i = 0; i < 5; ++i) {
        const QString left = store.projectDirectory() + QStringLiteral("/261230000001%1").arg(i);
        copyFolder(source, left);
    }
    bool recovered = false;
    const double recovery = longestStall(
        probe, [&] { store.recoverUnSavedProjects({}, [&] { recovered = true; }); }, [&] { return recovered; });
    std::printf("recovery of 5 left folders: longest stall %.1f ms (idle %.1f ms)\n", recovery, idle);

    // A package of about 2 GB: the project with a large recording beside it.
    const QString big = home.path() + QStringLiteral("/big");
    copyFolder(source, big);
    {
        QFile media(big + QStringLiteral("/media/recording.mov"));
        if (!media.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block(8 << 20, '\0');
        QRandomGenerator noise(7);
        for (int written = 0; written < packageMb; written += 8) {
            noise.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            media.write(block);
        }
    }
    const QString package = home.path() + QStringLiteral("/Big.tvpj");
    if (!ProjectPackage::zipFolder(big, package)) {
        std::fprintf(stderr, "cannot write the big package\n");
        return 1;
    }
    QDir(big).removeRecursively();
    const double packageSize = double(QFileInfo(package).size()) / (1 << 20);
    std::shared_ptr<VEProject> opened;
    const double open = longestStall(probe, [&] { opened = store.projectWithZipFilePath(package); });
    std::printf("open of a %.0f MB package: longest stall %.1f ms (idle %.1f ms)%s\n", packageSize, open, idle,
                opened ? "" : " (not opened)");
    std::printf("idle_ms=%.1f save_ms=%.1f recovery_ms=%.1f package_ms=%.1f package_mb=%.0f\n", idle, save, recovery,
                open, packageSize);
    return 0;
}
