// Feeds arbitrary bytes as the export presets file
// ("exportParams/videoParams.plist") to the presets store as the export
// dialog opens it: a file that does not read is set aside and the defaults
// rebuilt; what was read is written back and reads again the same.
#include "export/ExportParamsManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString gFolder;
foundation::UserDefaults* gDefaults = nullptr;

size_t count(const ExportParamsManager& store)
{
    return store.videoParams().size() + store.audioParams().size() + store.deviceParams().size() +
           store.shareParams().size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/fuzz-presets-XXXXXX"));
    setenv("HOME", scratch.path().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (scratch.path() + QStringLiteral("/config")).toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (scratch.path() + QStringLiteral("/share")).toUtf8().constData(), 1);
    static QGuiApplication app(*argc, *argv);
    foundation::setLogSink([](const char*, const QString&, foundation::LogLevel) {});
    gFolder = scratch.path() + QStringLiteral("/support");
    static foundation::UserDefaults defaults(scratch.path() + QStringLiteral("/defaults.plist"));
    gDefaults = &defaults;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QDir(gFolder).removeRecursively();
    QDir().mkpath(gFolder + QStringLiteral("/exportParams"));
    const QString path = gFolder + QStringLiteral("/exportParams/videoParams.plist");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    // A store that wrote its file before.
    gDefaults->setObject(QStringLiteral("YES"), QStringLiteral("videoParamsSaveKey"));

    ExportParamsManager store(gFolder, *gDefaults);
    for (const auto* list : {&store.videoParams(), &store.audioParams(), &store.deviceParams(), &store.shareParams()})
        for (const auto& record : *list)
            (void)record->info();
    if (!store.saveData())
        __builtin_trap();
    ExportParamsManager again(gFolder, *gDefaults);
    if (!again.setAsideFile().isEmpty() || count(again) != count(store))
        __builtin_trap();
    return 0;
}
