// Feeds arbitrary bytes to the project reader as a working folder's
// "data.plist", then builds the file's dictionary again from what was read.
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"

#include "platform/foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

namespace {

QTemporaryDir* gScratch = nullptr;
QString gProjectFolder;
int gRuns = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/fuzz-dataplist-XXXXXX"));
    gScratch = &scratch;
    // Media probes keep their cache in the temporary folder: keep it in ours.
    setenv("TMPDIR", scratch.path().toUtf8().constData(), 1);
    setenv("HOME", scratch.path().toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (scratch.path() + QStringLiteral("/share")).toUtf8().constData(), 1);
    static QGuiApplication app(*argc, *argv);
    av_log_set_level(AV_LOG_QUIET);
    // Rejected files are logged; at fuzzing speed that is only noise.
    foundation::setLogSink([](const char*, const QString&, foundation::LogLevel) {});
    gProjectFolder = scratch.path() + QStringLiteral("/project");
    QDir().mkpath(gProjectFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QFile file(gProjectFolder + QStringLiteral("/data.plist"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();

    if (auto project = VEProject::initWithFilePath(gProjectFolder, false)) {
        (void)project->videoSize();
        (void)project->fetchMediaType();
        for (const auto& track : project->tracks())
            (void)track->sources();
        for (const auto& source : project->allSources())
            (void)source->baseFrame();
        (void)project->projectDictionary();
        project->clear();
    }
    // Scheduled saves of the project that is gone by now do nothing.
    QCoreApplication::processEvents();
    if (++gRuns % 512 == 0)
        QFile::remove(gScratch->path() + QStringLiteral("/CacheMediaInfo/data.plist"));
    return 0;
}
