// Feeds arbitrary bytes as a media file (the first byte picks its extension,
// FuzzFileKinds.h) to the import probe, as the media bin probes a file it
// imports, and to the clip readers: the player path's asset reader, the
// FFmpeg path's decoder as a video clip opens it and a sound clip's decoder.
// Each reads a few pictures and sound blocks, seeks and reads on. The first
// byte over 8 picks the readers too: all of them (0), or one (1 to 4), so
// that an input meant for one reader is not slowed by the three others,
// each of which opens and measures the file afresh.
#include "FuzzFileKinds.h"
#include "FuzzProcess.h"

#include "Core/Audio/VEAudioFileDecoder.h"
#include "Core/Export/VEConvert.h"
#include "Core/Export/VEMediaProbe.h"
#include "Core/Project/VESource.h"
#include "Core/Render/VEMediaDecoder.h"

#include "platform/media/AssetReader.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/log.h>
}

namespace {

QString gFolder;

void probe(const QString& path)
{
    QVariantMap error;
    const auto convert = VEConvert::initWithInputPath(path, &error);
    const auto source = convert ? convert->source() : nullptr;
    if (convert && error.isEmpty() && source &&
        (source->sourceType() == VESourceTypeVideo || source->sourceType() == VESourceTypeAudio))
        (void)convert->inputSourceInfo();
    // A probe's answer is kept by file name, size and time: the next input is measured afresh.
    QFile::remove(VEMediaInfoSave::cachePath());
}

void readAsset(const QString& path)
{
    media::AssetReaderSettings settings;
    settings.maximumVideoSize = QSize(64, 48);
    auto reader = media::AssetReader::open(path, settings);
    if (!reader)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 4; ++i) {
            auto frame = reader->nextVideoFrame();
            if (!frame)
                break;
            (void)frame->imageBuffer();
        }
        for (int i = 0; i < 4 && reader->copyNextAudioSample(); ++i) {
        }
        (void)reader->videoKeyFrameAtOrBefore(0.1);
        reader->seek(0.1);
    }
}

void decodeVideo(const QString& path)
{
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    if (decoder.media_decoder_open(path, 2, 44100) && !decoder.videoUnavailable &&
        decoder.media_decoder_seek_video(true, 0.1)) {
        (void)decoder.media_decoder_duration();
        for (int i = 0; i < 3; ++i) {
            const VEFrameData frame = decoder.media_decoder_take_video_frame();
            decoder.media_decoder_release_frame(frame);
            if (!decoder.media_decoder_next_video_frame())
                break;
        }
        decoder.media_decoder_seek_video(false, 0.05);
        decoder.media_decoder_video_frame_at(0.2);
    }
    decoder.media_decoder_close();
}

void decodeSound(const QString& path)
{
    auto decoder = VEAudioFileDecoder::make();
    VEAudioFileDecoder::Facts facts;
    if (!decoder || !decoder->probe(path, facts) || !decoder->open(path, 2, 48000))
        return;
    std::vector<VEAudioFilePacket> packets;
    for (int i = 0; i < 6 && decoder->readAudio(packets); ++i) {
    }
    decoder->seekAudio(0.05);
    for (int i = 0; i < 2 && decoder->readAudio(packets); ++i) {
    }
    decoder->close();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gFolder = fuzzprocess::start(argc, argv, "media");
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString path = fuzzkinds::writeInputFile(gFolder, fuzzkinds::kMediaExtensions, data, size);
    if (path.isEmpty())
        return 0;
    static void (*const kReaders[])(const QString&) = {probe, readAsset, decodeVideo, decodeSound};
    const size_t readers = data[0] / 8u % 5u;
    for (size_t i = 0; i < 4; ++i)
        if (readers == 0 || readers == i + 1)
            kReaders[i](path);
    QFile::remove(path);
    return 0;
}
