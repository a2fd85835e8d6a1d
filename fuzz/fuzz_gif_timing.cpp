// Feeds arbitrary bytes as a ".gif" file to the GIF clip's timing: the frame
// delays and the clip's length, read without decoding a picture.
#include "Core/Project/VEImageSource.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString gPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/fuzz-gif-XXXXXX"));
    static QGuiApplication app(*argc, *argv);
    gPath = scratch.path() + QStringLiteral("/input.gif");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(gPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    VEImageSource clip;
    const double length = clip.durationForGifPath(gPath);
    const QList<double>& delays = clip.gifFrameDelayTimes();
    // One delay a frame, none negative, at most the bound.
    for (double delay : delays)
        if (!(delay >= 0))
            __builtin_trap();
    if (!(length >= 0) || clip.gifcount() != delays.size() || delays.size() > VEImageSource::kMaximumGifFrames)
        __builtin_trap();
    return 0;
}
