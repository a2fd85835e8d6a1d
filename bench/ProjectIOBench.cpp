// Times opening and saving a working folder of N clips, how long a scheduled
// rewrite keeps the main queue busy and how long the next edit waits for its
// writer, against copying the same file bytes (the floor of any writer).
//
//   bench_project_io N [--keep] [--only open|save|dictionary] [--reuse FOLDER]     (N defaults to 1000)
//
// With --keep the working folder is left in place and its path printed.
// With --reuse a project folder kept earlier is opened in place of a new
// one (so two builds can be timed, or their files compared, on one project).
// With --only, the set-up is followed by 20 opens, 20 saves or 20 builds of
// the project's dictionary (as the editor's modified check makes it) and
// nothing else, for a profile of that one operation; its line gives the
// median's processor time of the whole process beside it (every thread's)
// and the peak after the set-up.
//
// The project holds video, audio, text and image clips spread over 8 tracks
// (2 audio, 6 video), keyframes on every fifth clip, and a library copy of
// every clip, as an edited project does. Each figure is the median of 5 runs;
// the peak is the process's through the opens, saves and rewrites: after the
// set-up has written the project and let it go, before the parts of an open
// and a save are timed on their own (the line before the last gives the
// opens' peak and the saves' and rewrites' apart).
// Last line: clips=N open_ms=T save_ms=T snapshot_ms=T edit_wait_ms=T file_mb=S peak_rss_mb=M copy_ms=T

#include "BenchProject.h"

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/foundation/FileUtils.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall time in ms; with BENCH_CPU_TIME set, the calling thread's processor
// time instead (steadier on a machine shared with other work).
double timed(const std::function<void()>& work)
{
    static const bool cpu = qEnvironmentVariableIsSet("BENCH_CPU_TIME");
    if (cpu) {
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        work();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_nsec - a.tv_nsec) / 1e6;
    }
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The processor time of every thread of the process so far, in ms.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The process's peak resident size in MB since the last `resetPeakRss`
// (from the kernel's high-water mark), or since it started where the mark
// cannot be reset.
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Starts the high-water mark again from the present size, so the set-up's
// own project (built in memory and written once) is not counted; the memory
// it freed is handed back first.
void resetPeakRss()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/bench-project-io-XXXXXX"));
    const char* only = nullptr;
    QString reuse;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0) {
            scratch.setAutoRemove(false);
            std::printf("folder=%s\n", qPrintable(scratch.path()));
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--reuse") == 0 && i + 1 < argc) {
            reuse = QString::fromLocal8Bit(argv[++i]);
        }
    }
    // Media probes and the library keep their caches under these places.
    setenv("HOME", scratch.path().toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (scratch.path() + QStringLiteral("/share")).toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (scratch.path() + QStringLiteral("/config")).toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    foundation::setLogSink([](const char*, const QString&, foundation::LogLevel) {});

    const QString folder = reuse.isEmpty() ? scratch.path() + QStringLiteral("/Bench") : reuse;
    if (reuse.isEmpty())
        benchproject::writeProject(folder, count);
    resetPeakRss();
    const QString dataPath = folder + QStringLiteral("/data.plist");
    const double fileMb = double(QFileInfo(dataPath).size()) / (1024.0 * 1024.0);

    std::vector<double> open, save, snapshot, copy;
    std::shared_ptr<VEProject> project;
    if (only) {
        const bool opening = std::strcmp(only, "open") == 0;
        const bool mapping = std::strcmp(only, "dictionary") == 0;
        if (!opening)
            project = VEProject::initWithFilePath(folder, true);
        std::vector<double> times, cpu;
        QVariantMap tree;
        for (int run = 0; run < 20; ++run) {
            if (opening)
                project.reset();
            const double cpuBefore = processCpuMs();
            times.push_back(timed([&] {
                if (opening)
                    project = VEProject::initWithFilePath(folder, true);
                else if (mapping)
                    tree = project->projectDictionary();
                else
                    project->save();
            }));
            cpu.push_back(processCpuMs() - cpuBefore);
        }
        std::printf("clips=%d %s_ms=%.1f %s_cpu_ms=%.1f peak_rss_mb=%.0f\n", count, only, median(times), only,
                    median(cpu), peakRssMb());
        return 0;
    }
    for (int run = 0; run < kRuns; ++run) {
        project.reset();
        open.push_back(timed([&] { project = VEProject::initWithFilePath(folder, true); }));
        if (!project || project->allSources().size() != size_t(count)) {
            std::fprintf(stderr, "the project did not read back whole\n");
            return 1;
        }
    }
    // The opens' peak apart from the saves' and rewrites'.
    const double openPeakMb = peakRssMb();
    resetPeakRss();
    for (int run = 0; run < kRuns; ++run)
        save.push_back(timed([&] { project->save(); }));
    std::vector<double> editWait;
    for (int run = 0; run < kRuns; ++run) {
        // As in the editor, the rewrite follows an edit: one clip changes.
        {
            const auto clip = project->assetClips()[size_t(run) * 97 % project->assetClips().size()];
            VEProject::EditLock lock(*project);
            clip->setTrimLocation(clip->trimLocation() + 0.25);
        }
        bool done = false;
        project->save(true, [&](bool) { done = true; });
        // The main queue's share of a scheduled rewrite: the one turn that runs it.
        snapshot.push_back(timed([] { QCoreApplication::processEvents(); }));
        // The next edit's wait for the writer, which reads the project under
        // the read lock: the longest of edits taken one after another until
        // the rewrite is written.
        double longest = 0;
        while (!done) {
            longest = std::max(longest, timed([&] { VEProject::EditLock lock(*project); }));
            QCoreApplication::processEvents();
        }
        editWait.push_back(longest);
    }
    // The peak of opening, saving and rewriting, before the copy below holds
    // the file's bytes and the parts build the whole value tree and libplist's.
    const double savePeakMb = peakRssMb();
    const double peakMb = std::max(openPeakMb, savePeakMb);
    QFile file(dataPath);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (int run = 0; run < kRuns; ++run)
        copy.push_back(timed([&] { foundation::writeFileAtomically(folder + QStringLiteral("/copy.plist"), bytes); }));

    // The parts of a save and of an open, and libplist's XML path as the peer.
    using foundation::PlistFormat;
    using foundation::PropertyList;
    std::vector<double> dictionary, serialise, parse, peerSerialise, peerParse;
    QVariantMap tree;
    for (int run = 0; run < kRuns; ++run) {
        dictionary.push_back(timed([&] { tree = project->projectDictionary(); }));
        serialise.push_back(timed([&] { (void)PropertyList::toData(tree, PlistFormat::Xml); }));
        peerSerialise.push_back(timed([&] { (void)PropertyList::toXmlWithLibplist(tree); }));
        parse.push_back(timed([&] { (void)PropertyList::fromData(bytes); }));
        peerParse.push_back(timed([&] { (void)PropertyList::fromXmlWithLibplist(bytes); }));
    }
    std::printf("dictionary_ms=%.1f serialise_ms=%.1f libplist_serialise_ms=%.1f parse_ms=%.1f libplist_parse_ms=%.1f "
                "open_peak_rss_mb=%.0f save_peak_rss_mb=%.0f\n",
                median(dictionary), median(serialise), median(peerSerialise), median(parse), median(peerParse),
                openPeakMb, savePeakMb);

    std::printf("clips=%d open_ms=%.1f save_ms=%.1f snapshot_ms=%.2f edit_wait_ms=%.2f file_mb=%.2f peak_rss_mb=%.0f "
                "copy_ms=%.1f\n",
                count, median(open), median(save), median(snapshot), median(editWait), fileMb, peakMb, median(copy));
    return 0;
}
