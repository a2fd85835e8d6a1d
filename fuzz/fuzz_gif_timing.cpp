// Feeds arbitrary bytes as a ".gif" file to the GIF clip's timing: the frame
// delays and the clip's length, read without decoding a picture.
#include "FuzzProcess.h"

#include "Core/Project/VEImageSource.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

QString gPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gPath = fuzzprocess::start(argc, argv, "gif") + QStringLiteral("/input.gif");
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
