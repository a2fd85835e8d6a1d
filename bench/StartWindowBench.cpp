// How long the start window, its browser listing N saved projects with their
// thumbnails, takes from show() until the window system has mapped and
// exposed it and its first paint is out, beside an empty Qt window of the
// same size shown in the same run. Runs of the two alternate; the medians are
// compared. Making the window (its views and the browser's records) is timed
// apart.
//
//   bench_start_window [--projects N] [--runs R]      (run it under xvfb-run -a)
//
// Last line: projects=N runs=R start_window_ms=S empty_window_ms=E ratio=S/E build_ms=B

#include "projects/EditorProjectManager.h"
#include "projects/EditorProjectStoreLink.h"
#include "shell/BundleInfo.h"
#include "shell/GeneralSettings.h"
#include "shell/MainWindow.h"
#include "shell/ViewController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Shows the window and waits until the window system has mapped and exposed it.
double msToMap(QWidget& window)
{
    QElapsedTimer timer;
    timer.start();
    window.show();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The first paint has gone out once the posted events are through.
    QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void fillStore(int count, const QString& packages)
{
    auto& store = EditorProjectManager::manager();
    store.N_Version_ProjectsInfo().clear();
    store.temp_ProjectsInfo().clear();
    QImage thumbnail(320, 180, QImage::Format_RGB32);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<ProjectInfo_ZipModel>();
        record->projectID = QString::number(2000000000000LL + i);
        record->projectName = QStringLiteral("Project %1").arg(i);
        record->zipPath = packages + QStringLiteral("/Project %1.tvpj").arg(i);
        record->modifyTime = 1700000000 + i;
        record->duration = 10 + i % 50;
        QFile package(record->zipPath);
        if (package.open(QIODevice::WriteOnly))
            package.write("PK");
        thumbnail.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        thumbnail.save(store.projectThumbImgPath() + QLatin1Char('/') + record->projectID + QStringLiteral(".png"));
        store.N_Version_ProjectsInfo().push_back(record);
        if (i < 10)
            store.temp_ProjectsInfo().push_back(record);
    }
    store.save();
}

} // namespace

int main(int argc, char** argv)
{
    int projects = 1000;
    int runs = 7;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--projects"))
            projects = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[++i]));
    }
    QTemporaryDir home;
    for (const char* place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(place, (home.path() + QLatin1Char('/') + QString::fromLatin1(place)).toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo Editor"));
    BundleInfo::main().contentServerBase = QStringLiteral("http://127.0.0.1:9");
    const QString packages = home.path() + QStringLiteral("/Projects");
    QDir().mkpath(packages);
    GeneralSettings::defaults().setDefaultProjectPath(packages);
    fillStore(projects, packages);
    ProjectStoreLink::install(std::make_unique<EditorProjectStoreLink>());

    std::vector<double> start, empty, build;
    for (int run = 0; run < runs; ++run) {
        {
            QWidget plain;
            plain.resize(1180, 720);
            empty.push_back(msToMap(plain));
        }
        {
            QElapsedTimer made;
            made.start();
            MainWindow window;
            ViewController controller(&window);
            window.resize(1180, 720);
            build.push_back(double(made.nsecsElapsed()) / 1e6);
            start.push_back(msToMap(window));
        }
        QCoreApplication::processEvents();
    }
    const double s = median(start), e = median(empty);
    std::printf("projects=%d runs=%d start_window_ms=%.2f empty_window_ms=%.2f ratio=%.3f build_ms=%.2f\n", projects,
                runs, s, e, e > 0 ? s / e : 0.0, median(build));
    return 0;
}
