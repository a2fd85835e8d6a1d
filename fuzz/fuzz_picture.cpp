// Feeds arbitrary bytes as a picture file (the first byte picks its
// extension, FuzzFileKinds.h) to the readers of pictures: the picture clip,
// which loads the picture (a GIF's frames and timing too) and its thumbnail,
// the probe's measure of a picture, and the working folder's picture
// reader (cover, background). Look-up tables are pictures of the same
// readers (a 512 x 512 PNG among the seeds).
#include "FuzzFileKinds.h"

#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VEMediaProbe.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VETIFFData.h"

#include "platform/foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString gFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/fuzz-picture-XXXXXX"));
    setenv("HOME", scratch.path().toUtf8().constData(), 1);
    setenv("XDG_CACHE_HOME", (scratch.path() + QStringLiteral("/cache")).toUtf8().constData(), 1);
    static QGuiApplication app(*argc, *argv);
    foundation::setLogSink([](const char*, const QString&, foundation::LogLevel) {});
    gFolder = scratch.path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString path = gFolder + QStringLiteral("/input.") +
                         QLatin1String(fuzzkinds::extensionOf(fuzzkinds::kPictureExtensions, data[0]));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data) + 1, qint64(size - 1));
    file.close();

    VEImageSource clip;
    clip.setFilePath(path);
    const QImage picture = clip.image();
    if (picture.width() > VEImageSource::kMaximumSide || picture.height() > VEImageSource::kMaximumSide)
        __builtin_trap();
    if (clip.isGif() && clip.gifcount() > VEImageSource::kMaximumGifFrames)
        __builtin_trap();
    (void)clip.thumbnail();

    // The probe measures the pictures of its own catalogue's formats; it
    // takes the others for media (the media target's part).
    if (VEConvertManager::defaultManager()->imageFormat().contains(QFileInfo(path).suffix())) {
        VEMediaProbe probe;
        probe.setInputPath(path);
        (void)probe.inputSourceInfo();
    }
    (void)imageWithContentsOfFile(path);
    QFile::remove(path);
    return 0;
}
