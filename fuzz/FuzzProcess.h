#pragma once
// The process of a fuzz target over the program's readers, set up as the
// program's own: an application object on the offscreen platform, the
// user's folders (home, settings, data, cache) in a scratch folder of the
// target's (in memory where it can be), so no reader meets the machine's
// caches or settings and none writes there, and the log silent (rejected
// input is logged, and at fuzzing speed that is only noise).
#include "platform/foundation/Log.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace fuzzprocess {

// Call once, from LLVMFuzzerInitialize; returns the scratch folder.
inline QString start(int* argc, char*** argv, const char* name)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // In memory where the machine keeps a folder there: the file readers' input
    // is written and read at every run, and the editor's durable writes, which
    // wait for a disk, wait for none there.
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    static QTemporaryDir scratch(base + QStringLiteral("/fuzz-%1-XXXXXX").arg(QLatin1String(name)));
    const QByteArray root = scratch.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    static QGuiApplication app(*argc, *argv);
    foundation::setLogSink([](const char*, const QString&, foundation::LogLevel) {});
    return scratch.path();
}

} // namespace fuzzprocess
