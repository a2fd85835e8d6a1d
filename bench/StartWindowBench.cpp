// How long the start window, its browser listing N saved projects with their
// thumbnails, takes from show() until the window system has mapped and
// exposed it and its first paint is out, beside an empty Qt window of the
// same size shown in the same run. Runs of the two alternate; the medians are
// compared. Making the window (its views and the browser's records) is timed
// apart.
//
//   bench_start_window [--projects N] [--runs R] [--shot PREFIX] [--list] [--only start|empty]
//                    [--no-thumbnails]                        (run it under xvfb-run -a)
//
// --shot saves the window's first frame as the window system shows it as
// PREFIX-shown.png, the window drawn again as PREFIX-first.png once mapped and PREFIX-settled.png
// once its thumbnails are in (and PREFIX-hover.png with a create tile under the
// pointer and the open button focused), to compare the look of two builds pixel by pixel;
// --list shows the browser's list mode instead of its grid; --only maps one of
// the two windows alone, for a profile of it; --no-thumbnails saves the
// projects without pictures, so every tile shows its placeholder.
//
// Before it, a line of medians for each window: show() alone (the main
// thread's processor time in it, and how often it waited or was put off),
// until exposed, the main thread's time in the whole map and its page faults.
// Last line: projects=N runs=R start_window_ms=S empty_window_ms=E ratio=S/E build_ms=B

#include "projects/CreateProjectView.h"
#include "projects/EditorProjectManager.h"
#include "projects/EditorProjectStoreLink.h"
#include "projects/ProjectsView.h"
#include "shell/BundleInfo.h"
#include "shell/GeneralSettings.h"
#include "shell/MainWindow.h"
#include "shell/ViewController.h"

#include "platform/foundation/UserDefaults.h"

#include "ProjectIndex.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace {

struct Mapping {
    double shown = 0;   // show() returned: polish, layout, the native window made and mapped
    double exposed = 0; // the window system has exposed it, and the expose's paint is out
    double total = 0;   // the posted events are through as well
    long faults = 0;    // minor page faults on the way, mostly first touches of the backing store
    double cpu = 0;     // of it, the main thread's own processor time
    double showCpu = 0; // of that, in show()
    long showWaits = 0, showPreempted = 0; // the main thread's switches in show(): it waited, it was put off
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Shows the window and waits until the window system has mapped and exposed it.
Mapping msToMap(QWidget& window)
{
    Mapping times;
    const long faultsBefore = minorFaults();
    const double cpuBefore = threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    window.show();
    times.shown = double(timer.nsecsElapsed()) / 1e6;
    times.showCpu = threadCpuMs() - cpuBefore;
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    times.showWaits = after.ru_nvcsw - before.ru_nvcsw;
    times.showPreempted = after.ru_nivcsw - before.ru_nivcsw;
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    times.exposed = double(timer.nsecsElapsed()) / 1e6;
    // The first paint has gone out once the posted events are through.
    QCoreApplication::processEvents();
    times.total = double(timer.nsecsElapsed()) / 1e6;
    times.faults = minorFaults() - faultsBefore;
    times.cpu = threadCpuMs() - cpuBefore;
    return times;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The maps of one window, each figure's median printed on one line.
struct Series {
    std::vector<double> total, shown, exposed, faults, cpu, showCpu, showWaits, showPreempted;

    void add(const Mapping& times)
    {
        total.push_back(times.total);
        shown.push_back(times.shown);
        exposed.push_back(times.exposed);
        faults.push_back(double(times.faults));
        cpu.push_back(times.cpu);
        showCpu.push_back(times.showCpu);
        showWaits.push_back(double(times.showWaits));
        showPreempted.push_back(double(times.showPreempted));
    }

    void print(const char* name) const
    {
        if (total.empty())
            return;
        std::printf("# %s window medians: shown %.2f ms (busy %.2f ms, %.0f waits, %.0f times put off), exposed %.2f ms,"
                    " main thread busy %.2f ms, %.0f page faults\n",
                    name, median(shown), median(showCpu), median(showWaits), median(showPreempted), median(exposed),
                    median(cpu), median(faults));
    }
};

} // namespace

int main(int argc, char** argv)
{
    int projects = 1000;
    int runs = 7;
    QString shot;
    bool list = false;
    const char* only = "";
    bool thumbnails = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--list"))
            list = true;
        else if (!std::strcmp(argv[i], "--no-thumbnails"))
            thumbnails = false;
        else if (i + 1 >= argc)
            break;
        else if (!std::strcmp(argv[i], "--projects"))
            projects = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--shot"))
            shot = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--only"))
            only = argv[++i];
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
    benchindex::fillStore(projects, packages, thumbnails);
    ProjectStoreLink::install(std::make_unique<EditorProjectStoreLink>());
    if (list)
        foundation::UserDefaults::standardUserDefaults().setObject(QStringLiteral("NO"), ProjectsView::kShowModeKey);
    if (!shot.isEmpty()) {
        MainWindow window;
        ViewController controller(&window);
        window.resize(1180, 720);
        msToMap(window);
        // What the window system shows of the first frame, then the window drawn again.
        window.screen()->grabWindow(window.winId()).save(shot + QStringLiteral("-shown.png"));
        window.grab().save(shot + QStringLiteral("-first.png"));
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        window.grab().save(shot + QStringLiteral("-settled.png"));
        // A create tile under the pointer, and the open button with the focus.
        if (auto* tiles = window.findChild<CreateProjectView*>())
            tiles->items().front()->setIsMouseIn(true);
        window.activateWindow();
        window.openFilesBtn()->setFocus();
        QCoreApplication::processEvents();
        window.grab().save(shot + QStringLiteral("-hover.png"));
        return 0;
    }

    Series start, empty;
    std::vector<double> build;
    for (int run = 0; run < runs; ++run) {
        if (std::strcmp(only, "start")) {
            QWidget plain;
            plain.resize(1180, 720);
            empty.add(msToMap(plain));
        }
        if (std::strcmp(only, "empty")) {
            QElapsedTimer made;
            made.start();
            MainWindow window;
            ViewController controller(&window);
            window.resize(1180, 720);
            build.push_back(double(made.nsecsElapsed()) / 1e6);
            start.add(msToMap(window));
        }
        QCoreApplication::processEvents();
    }
    start.print("start");
    empty.print("empty");
    const double s = median(start.total), e = median(empty.total);
    std::printf("projects=%d runs=%d start_window_ms=%.2f empty_window_ms=%.2f ratio=%.3f build_ms=%.2f\n", projects,
                runs, s, e, e > 0 ? s / e : 0.0, median(build));
    return 0;
}
