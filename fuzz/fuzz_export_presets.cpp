// Feeds arbitrary bytes as the export presets file
// ("exportParams/videoParams.plist") to the presets store as the export
// dialog opens it: a file that does not read is set aside and the defaults
// rebuilt; what was read is written back and reads again the same.
#include "FuzzProcess.h"

#include "export/ExportParamsManager.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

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
    const QString scratch = fuzzprocess::start(argc, argv, "presets");
    gFolder = scratch + QStringLiteral("/support");
    static foundation::UserDefaults defaults(scratch + QStringLiteral("/defaults.plist"));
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
