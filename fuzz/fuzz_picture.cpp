// Feeds arbitrary bytes as a picture file (the first byte picks its
// extension, FuzzFileKinds.h) to the readers of pictures: the picture clip,
// which loads the picture (a GIF's frames and timing too) and its thumbnail,
// the probe's measure of a picture, and the working folder's picture
// reader (cover, background). Look-up tables are pictures of the same
// readers (a 512 x 512 PNG among the seeds).
#include "FuzzFileKinds.h"
#include "FuzzProcess.h"

#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VEMediaProbe.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VETIFFData.h"


#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

namespace {

QString gFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gFolder = fuzzprocess::start(argc, argv, "picture");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString path = fuzzkinds::writeInputFile(gFolder, fuzzkinds::kPictureExtensions, data, size);
    if (path.isEmpty())
        return 0;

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
