// How long the editor takes from exec to its first window mapped on screen,
// as a user starting it waits for it, beside a bare Qt main window program
// of the same size started the same way in the same run (bench_bare_window,
// which links Qt Widgets alone). Runs of the two alternate; the medians are
// compared. Each program is started with its own scratch home (the XDG
// folders inside it): fresh, a home never used before, made anew for every
// run; or with --projects N, one home whose project index lists N saved
// projects with their thumbnails, kept for every run.
//
//   bench_start [--editor PATH] [--projects N] [--runs R]      (needs an X server: DISPLAY)
//
// PATH defaults to tavlo-editor beside this program, as does bench_bare_window. The window is seen
// mapped when the X server reports a window of the root mapped (the
// program's own, or the window manager's frame around it), watched on the
// root's substructure from before the program is started.
//
// Last line: projects=N runs=R start_ms=S bare_ms=B ratio=S/B loadavg=L

#include "shell/GeneralSettings.h"

#include "BenchProcess.h"
#include "ProjectIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <poll.h>

extern char** environ;

using benchprocess::loadAverage;

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The XDG folders of a home, as the programs are given them.
QStringList environmentOf(const QString& home)
{
    QStringList env;
    for (char** e = environ; *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        if (!entry.startsWith(QLatin1String("HOME=")) && !entry.startsWith(QLatin1String("XDG_")))
            env << entry;
    }
    env << QStringLiteral("HOME=") + home;
    for (const char* place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env << QString::fromLatin1(place) + QLatin1Char('=') + home + QLatin1Char('/') + QString::fromLatin1(place);
    return env;
}

void makeFolders(const QString& home)
{
    for (const char* place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        QDir().mkpath(home + QLatin1Char('/') + QString::fromLatin1(place));
    QFile::setPermissions(home + QStringLiteral("/XDG_RUNTIME_DIR"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A project index of `count` saved projects (and their thumbnails) in the home, as the editor keeps it.
void fillStore(const QString& home, int count)
{
    for (const char* place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(place, (home + QLatin1Char('/') + QString::fromLatin1(place)).toLocal8Bit());
    const QString packages = home + QStringLiteral("/Projects");
    QDir().mkpath(packages);
    GeneralSettings::defaults().setDefaultProjectPath(packages);
    benchindex::fillStore(count, packages, true);
}

// Starts the program and waits until a window of the root is mapped; ms from
// the start, or a negative value when none was in 20 s.
double msToFirstMap(xcb_connection_t* x, const QString& program, const QStringList& arguments, const QString& home)
{
    // Whatever came before is not this program's.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(x))
        free(stale);
    std::vector<QByteArray> argBytes{QFile::encodeName(program)}, envBytes;
    for (const QString& a : arguments)
        argBytes.push_back(a.toLocal8Bit());
    for (const QString& e : environmentOf(home))
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const double start = nowMs();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    double mapped = -1;
    const int fd = xcb_get_file_descriptor(x);
    while (mapped < 0 && nowMs() - start < 20000) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (!event) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 1);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
            mapped = nowMs() - start;
        free(event);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return mapped;
}

} // namespace

int main(int argc, char** argv)
{
    int projects = 0, runs = 9;
    QString editor;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--projects"))
            projects = std::max(0, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--editor"))
            editor = QString::fromLocal8Bit(argv[i + 1]);
    }
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavlo Editor"));
    if (editor.isEmpty())
        editor = QCoreApplication::applicationDirPath() + QStringLiteral("/tavlo-editor");
    const QString bareWindow = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");
    for (const QString& program : {editor, bareWindow}) {
        if (!QFileInfo(program).isExecutable()) {
            std::fprintf(stderr, "no program at %s\n", qPrintable(program));
            return 2;
        }
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (!x || xcb_connection_has_error(x)) {
        std::fprintf(stderr, "bench_start needs an X server (DISPLAY)\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    QTemporaryDir scratch;
    const QString kept = scratch.filePath(QStringLiteral("kept"));
    makeFolders(kept);
    if (projects > 0)
        fillStore(kept, projects);
    std::vector<double> start, bare;
    for (int run = 0; run < runs; ++run) {
        // A fresh home for each program in each run, unless the index is kept.
        const QString ownHome = projects > 0 ? kept : scratch.filePath(QStringLiteral("fresh-%1").arg(run));
        const QString bareHome = scratch.filePath(QStringLiteral("bare-%1").arg(run));
        makeFolders(ownHome);
        makeFolders(bareHome);
        const double b = msToFirstMap(x, bareWindow, {}, bareHome);
        const double s = msToFirstMap(x, editor, {}, ownHome);
        if (b < 0 || s < 0) {
            std::fprintf(stderr, "no window was mapped within 20 s (%s)\n", b < 0 ? "bare window" : "editor");
            return 1;
        }
        bare.push_back(b);
        start.push_back(s);
        std::printf("# run %d: start %.1f ms, bare %.1f ms\n", run, s, b);
    }
    const double s = median(start), b = median(bare);
    std::printf("projects=%d runs=%d start_ms=%.1f bare_ms=%.1f ratio=%.3f loadavg=%s\n", projects, runs, s, b,
                b > 0 ? s / b : 0.0, qPrintable(loadAverage()));
    xcb_disconnect(x);
    return 0;
}
