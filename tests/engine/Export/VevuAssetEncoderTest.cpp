/*
 * Drives the asset encoder from its lookup tables up to finished files. The export tests follow
 * one path: exportWithPath sets the encoder up, runExport feeds synthetic pictures and then sound
 * and waits for the completion handler, and the written file is opened again and measured. Two
 * tests force a failure, by a file-size limit and by a cancel, and look for one error and no
 * leftover files. The last test marks each picture with its number in grey, so that order, key
 * frames and bit rate can be checked after decoding.
 */
#include "Core/Export/VevuAssetEncoder.h"

#include "ExportTestSupport.h"
#include "support/CountedProcessors.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <random>
#include <sys/resource.h>
#include <csignal>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using foundation::MediaTime;

namespace {

// What the completion handler reported. A zero call count stands for a handler that did not come
// in time, which fails the tests' check for one call.
struct Outcome {
    QString path;
    QString error;
    int calls = 0;
};

// The result stays within 30 to 209, inside video range. Neighbouring pictures differ by 37, or by
// 143 where the remainder wraps: 0, 1 and 5 give 30, 67 and 35. Both steps are far beyond the
// tolerance of 6 used on reading back.
int patchGrey(int index)
{
    return 30 + (index * 37) % 180;
}

// Draws a bright bar a third of the width wide that moves 3 pixels to the left with each index and
// wraps at the edge, so successive pictures differ. At width 64 and index 0 it covers columns 0 to
// 20.
media::PixelBufferPtr picture(int width, int height, int index)
{
    auto buffer = media::PixelBuffer::create(width, height, media::PixelFormatType::BGRA32);
    for (int y = 0; y < height; ++y) {
        // Rows are found through bytesPerRow because a buffer's rows may be longer than width * 4
        // bytes.
        uint8_t* row = buffer->baseAddress() + y * buffer->bytesPerRow();
        for (int x = 0; x < width; ++x) {
            const bool bar = (x + index * 3) % width < width / 3;
            row[4 * x + 0] = bar ? 240 : 30;
            // The ramp wraps past 255 from row 128 on; the heights used here stay below that.
            row[4 * x + 1] = uint8_t(y * 2);
            row[4 * x + 2] = 90;
            row[4 * x + 3] = 255;
        }
    }
    return buffer;
}

// A picture that costs bits however it is coded: blocks of random grey that
// slide by a few pixels a picture under fresh noise (so no picture reads as
// a cut), with a patch in the top left corner whose grey tells the picture's
// number. I420 at video range, as the render hands the writer its planes.
media::PixelBufferPtr costlyPicture(int width, int height, int index)
{
    auto buffer = media::PixelBuffer::create(width, height, media::PixelFormatType::I420);
    // Seeding from the index gives each picture its own noise and makes the same index draw the
    // same picture on every run.
    std::mt19937 noise(uint32_t(7919 * index + 13));
    // Mixes the block's column and row into one scrambled number, equal for all pixels of an 8 x 8
    // block. The unsigned products may wrap, which is well defined.
    const auto block = [](int x, int y) { return uint32_t(x / 8) * 2654435761u ^ uint32_t(y / 8) * 40503u; };
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane ? width / 2 : width;
        const int h = plane ? height / 2 : height;
        for (int y = 0; y < h; ++y) {
            uint8_t* row = buffer->baseAddressOfPlane(plane) + size_t(y) * buffer->bytesPerRowOfPlane(plane);
            for (int x = 0; x < w; ++x) {
                // The chroma planes have half the width, so 2 samples there match 4 in luma and
                // colour moves along with brightness.
                const int shift = plane ? index * 2 : index * 4;
                const int base = 40 + int(block(x + shift, y + plane * 8) % 170);
                // The base lies in 40 to 209 and the noise in -12 to 12, so the values run from 28
                // to 221; the clamp keeps video range should those numbers be changed.
                row[x] = uint8_t(std::clamp(base + int(noise() % 25) - 12, 16, 235));
            }
        }
    }
    // Drawn last, over the noise, and in luma alone. It takes 32 rows of 32 bytes, so the picture
    // must be at least 32 x 32.
    for (int y = 0; y < 32; ++y)
        std::memset(buffer->baseAddressOfPlane(0) + size_t(y) * buffer->bytesPerRowOfPlane(0),
                    patchGrey(index), 32);
    return buffer;
}

// The two lists run in parallel, one entry a picture. They stay empty, and the rate 0, if the file
// cannot be opened or holds no video.
struct VideoReadBack {
    int64_t bitRate = 0;              // the stream's, as FFmpeg's probe reads it
    std::vector<bool> keyInOrder;     // per picture in display order: a key frame
    std::vector<double> patchInOrder; // per picture in display order: its patch's grey
};

// Decodes the whole video stream and notes for each picture whether it is a key frame and how grey
// its patch is. The luma is read as one byte a sample, so this suits 8-bit video.
VideoReadBack readVideoBack(const QString& path)
{
    VideoReadBack read;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return read;
    avformat_find_stream_info(format, nullptr);
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0) {
        avformat_close_input(&format);
        return read;
    }
    read.bitRate = format->streams[video]->codecpar->bit_rate;
    const AVCodec* codec = avcodec_find_decoder(format->streams[video]->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, format->streams[video]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // The map sorts by time, so the lists come out in display order whatever order the decoder
    // delivers. Two pictures with the same time would fall into one entry and show up as a missing
    // picture.
    std::map<int64_t, std::pair<bool, double>> shown; // by presentation time
    const auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            double sum = 0;
            // Averages the inner 24 x 24 pixels of the 32 x 32 patch; the 4-pixel margin keeps out
            // coding blur from the noise around it.
            for (int y = 4; y < 28; ++y)
                for (int x = 4; x < 28; ++x)
                    sum += frame->data[0][y * frame->linesize[0] + x];
            shown[frame->pts] = {frame->key_frame != 0, sum / (24 * 24)};
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        // The decoder is emptied after each packet, so it has room for the next one.
        if (packet->stream_index == video && avcodec_send_packet(decoder, packet) >= 0)
            take();
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, which releases pictures it still
    // holds back; without it the last ones would be missing.
    avcodec_send_packet(decoder, nullptr);
    take();
    for (const auto& [pts, picture] : shown) {
        read.keyInOrder.push_back(picture.first);
        read.patchInOrder.push_back(picture.second);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return read;
}

// Feeds `frames` pictures at k / fps and `seconds` of float stereo sound in
// 1024-frame blocks, then finishes; waits for the one handler call.
Outcome runExport(const std::shared_ptr<VevuAssetEncoder>& encoder, int width, int height, float fps, int frames,
                  int sampleRate, double seconds,
                  const std::function<media::PixelBufferPtr(int, int, int)>& pictureOf = picture)
{
    encoder->startVideoSession();
    for (int i = 0; i < frames; ++i)
        encoder->encodeFrameWithBuffer(VideoBufferObject::objectForPixbuffer(pictureOf(width, height, i)),
                                       MediaTime::make(int64_t(i / double(fps) * 2147483647.0), 2147483647));
    encoder->startAudioSession();
    std::vector<float> block(1024 * 2);
    // Only whole blocks are sent, so the sound can run a little long: 0.8 s at 48000 is 38400
    // frames, or 37.5 blocks, and 38 blocks last about 0.811 s. Tolerances on the audio duration
    // have to allow for this.
    for (int64_t start = 0; start < int64_t(seconds * sampleRate); start += 1024) {
        // The phase counts from the start of the sound and not of the block, so the tone runs on
        // without clicks. Both channels get the same value.
        for (int i = 0; i < 1024; ++i)
            block[2 * i] = block[2 * i + 1] = 0.4f * float(std::sin(2 * M_PI * 330 * double(start + i) / sampleRate));
        auto sample = encoder->createAudioSample(block.data(), 1024, 2, double(start) / sampleRate, 4);
        encoder->encodeAudioFrameWithBuffer(AudioBufferObject::objectForSampleBuffer(sample),
                                            MediaTime::make(start, sampleRate));
    }
    std::promise<Outcome> done;
    auto outcome = std::make_shared<Outcome>();
    encoder->finishSessionWithHander(
        [&done, outcome](const QString& path, const QString& error) {
            outcome->path = path;
            outcome->error = error;
            // Only the first call may fulfil the promise, since a second set_value would throw.
            if (++outcome->calls == 1)
                done.set_value(*outcome);
        },
        {});
    auto future = done.get_future();
    // This wait blocks without pumping the main loop, so the handler has to come from another
    // thread or from within the finish call itself.
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return {QString(), QStringLiteral("no completion"), 0};
    return future.get();
}

} // namespace

TEST(VevuAssetEncoder, SupportAndSettingTables)
{
    struct Case {
        const char* extension;
        const char* video;
        const char* audio;
        bool supported;
    };
    // The extension is matched in either case here, and all three parts must fit: a known
    // container with an empty or unlisted codec is refused.
    for (const Case& c : {Case{"mp4", "H264", "AAC", true}, Case{"MOV", "H265", "Linear PCM", true},
                          Case{"m4v", "Apple ProRes 422 HQ", "AAC", true}, Case{"mov", "Apple ProRes", "AAC", false},
                          Case{"mkv", "H264", "AAC", false}, Case{"mp4", "", "AAC", false},
                          Case{"mp4", "H264", "MP3", false}, Case{"mp4", "MPEG-4", "AAC", false}})
        EXPECT_EQ(VevuAssetEncoder::isSupportWithFormat(c.extension, c.video, c.audio), c.supported)
            << c.extension << " " << c.video << " " << c.audio;

    // Here the extension's case does count: .MOV gets the MPEG4 type, while .mov gets
    // QuickTimeMovie.
    EXPECT_EQ(VevuAssetEncoder::fetchFileTypeWithVideoCodec("H264", "/x/a.MOV"), media::FileType::MPEG4);
    EXPECT_EQ(VevuAssetEncoder::fetchFileTypeWithVideoCodec("H264", "/x/a.mov"), media::FileType::QuickTimeMovie);
    EXPECT_EQ(VevuAssetEncoder::fetchFileTypeWithVideoCodec("H264", "/x/a.m4v"), media::FileType::AppleM4V);
    EXPECT_EQ(VevuAssetEncoder::fetchVideoCodecWithVideoCodec("Apple ProRes 422 LT"), media::VideoCodecType::ProRes422LT);
    EXPECT_EQ(VevuAssetEncoder::fetchVideoCodecWithVideoCodec("Apple ProRes 4444"), media::VideoCodecType::ProRes4444);
    EXPECT_EQ(VevuAssetEncoder::fetchVideoCodecWithVideoCodec("H265"), media::VideoCodecType::HEVC);
    // A codec name outside the table comes back as H264, so this lookup does not tell whether a
    // name is supported; isSupportWithFormat does.
    EXPECT_EQ(VevuAssetEncoder::fetchVideoCodecWithVideoCodec("MPEG-4"), media::VideoCodecType::H264);
    // The expected intervals fit a quarter of the frame rate, rounded: 25 / 4 = 6.25 gives 6 and
    // 30 / 4 = 7.5 gives 8.
    EXPECT_EQ(VevuAssetEncoder::fetchOutputSettingsWithVideoCodec("H264", 25, QSizeF(640.7, 360), 900).maxKeyFrameInterval, 6);
    EXPECT_EQ(VevuAssetEncoder::fetchOutputSettingsWithVideoCodec("H264", 30, QSizeF(640, 360), 900).maxKeyFrameInterval, 8);
    // A fractional width is cut down, not rounded.
    EXPECT_EQ(VevuAssetEncoder::fetchOutputSettingsWithVideoCodec("H264", 30, QSizeF(640.7, 360), 900).width, 640);
    // For ProRes the requested rate of 900 is not passed on; the setting stays 0.
    EXPECT_EQ(VevuAssetEncoder::fetchOutputSettingsWithVideoCodec("Apple ProRes 422", 30, QSizeF(64, 36), 900).averageBitRate, 0);

    auto encoder = VevuAssetEncoder::create();
    EXPECT_FALSE(encoder->exportWithPath("/x/a.mp4", QSizeF(1, 720), 25, "H264", 900, "AAC", 128000, 44100, 2));
    // A frame rate of 0 is accepted and replaced by 25, and the refusal just before does not keep
    // the same encoder from being set up.
    EXPECT_TRUE(encoder->exportWithPath("/x/a.mp4", QSizeF(64, 48), 0, "H264", 900, "AAC", 128000, 44100, 2));
    EXPECT_EQ(encoder->fps(), 25);
}

TEST(VevuAssetEncoder, WritesBothTracksIntoTheDestinationAndRemovesItsTemporaryFiles)
{
    struct Case {
        const char* name;
        const char* video;
        const char* audio;
        const char* videoCodec;
        const char* audioCodec;
        // FFmpeg's number for the codec profile, where 1 is ProRes LT; -99 marks a case whose
        // profile is not compared.
        int profile;
    };
    const QDir folder(testsupport::makeTempFolder());
    for (const Case& c : {Case{"h264.mp4", "H264", "AAC", "h264", "aac", -99},
                          Case{"hevc.mov", "H265", "AAC", "hevc", "aac", -99},
                          Case{"lt.mov", "Apple ProRes 422 LT", "Linear PCM", "prores", "pcm_s16le", 1},
                          Case{"plain.m4v", "H264", "AAC", "h264", "aac", -99}}) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        auto encoder = VevuAssetEncoder::create();
        ASSERT_TRUE(encoder->exportWithPath(path, QSizeF(112, 64), 25, c.video, 600, c.audio, 128000, 48000, 2));
        const Outcome outcome = runExport(encoder, 112, 64, 25, 20, 48000, 0.8);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.path, path);
        const exporttest::MediaFacts facts = exporttest::readBack(path);
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.videoCodec, c.videoCodec);
        EXPECT_EQ(facts.audioCodec, c.audioCodec);
        EXPECT_EQ(facts.width, 112);
        EXPECT_EQ(facts.height, 64);
        EXPECT_EQ(facts.videoFrames, 20);
        // 20 pictures at 25 a second last 0.8 s, and the tolerance is just over one picture's 0.04
        // s.
        EXPECT_NEAR(facts.videoDuration, 0.8, 0.041);
        EXPECT_EQ(facts.sampleRate, 48000);
        EXPECT_EQ(facts.channels, 2);
        EXPECT_NEAR(facts.audioDuration, 0.8, 0.03);
        if (c.profile != -99) {
            EXPECT_EQ(facts.profile, c.profile);
        }
        EXPECT_FALSE(QFileInfo::exists(encoder->tempVideoPath()));
        EXPECT_FALSE(QFileInfo::exists(encoder->tempAudioPath()));
        // The temporary folder is the user's own.
        EXPECT_EQ(QFileInfo(QFileInfo(encoder->tempVideoPath()).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                  QFile::Permissions());
    }
}

TEST(VevuAssetEncoder, AFullDiskFailsTheExportAndLeavesNoFile)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("full.mp4");
    auto encoder = VevuAssetEncoder::create();
    ASSERT_TRUE(encoder->exportWithPath(path, QSizeF(160, 96), 25, "H264", 4000, "AAC", 128000, 44100, 2));
    // A file-size limit stands for a full disk: writes past it fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    rlimit tiny = previous;
    tiny.rlim_cur = 6000;
    setrlimit(RLIMIT_FSIZE, &tiny);
    // One second at 4000 kb/s asks for about 500000 bytes, far over the 6000 allowed.
    const Outcome outcome = runExport(encoder, 160, 96, 25, 25, 44100, 1.0);
    // The limit holds for the whole process, so it is lifted before anything else is checked. An
    // ASSERT placed between the two setrlimit calls would return early and leave it on for later
    // tests.
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_NE(outcome.error, "");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(encoder->tempVideoPath()));
    EXPECT_FALSE(QFileInfo::exists(encoder->tempAudioPath()));
}

TEST(VevuAssetEncoder, ACancelledEncoderCompletesOnceWithAnErrorAndCleansUp)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("cancelled.mp4");
    auto encoder = VevuAssetEncoder::create();
    ASSERT_TRUE(encoder->exportWithPath(path, QSizeF(64, 48), 25, "H264", 600, "AAC", 128000, 44100, 2));
    encoder->startVideoSession();
    encoder->encodeFrameWithBuffer(VideoBufferObject::objectForPixbuffer(picture(64, 48, 0)), MediaTime::zero());
    // Cancelling comes after a picture has gone in, so there is work under way to clean up;
    // finishing must still call the handler.
    encoder->cancel();
    int calls = 0;
    QString error;
    std::promise<void> done;
    encoder->finishSessionWithHander(
        [&](const QString&, const QString& e) {
            error = e;
            if (++calls == 1)
                done.set_value();
        },
        {});
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error, "stop export");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(encoder->tempVideoPath()));
}

// 4 s of a costly moving picture at 25 fps, at a low, a middle and a high
// rate, written by one encoder (two processors) and by two taking runs of
// pictures in turn (twelve): the file's real rate is the chosen one (within
// what a single libx264 keeps to over a few seconds), every picture is there
// in its order, and key frames stand at every writer's interval (6 pictures
// at 25 fps) and nowhere else.
TEST(VevuAssetEncoder, TheFileHasTheChosenRateAndKeyFramesAtTheWritersInterval)
{
    constexpr int kWidth = 640, kHeight = 352, kFrames = 100;
    const QDir folder(testsupport::makeTempFolder());
    for (const int processors : {2, 12}) {
        // Lives for one turn of the outer loop, so each processor count holds for its three
        // exports and the next turn sets its own.
        const testsupport::CountedProcessors counted(processors);
        for (const int kbps : {1000, 4000, 12000}) {
            SCOPED_TRACE(testing::Message() << processors << " processors, " << kbps << " kb/s");
            const QString path = folder.filePath(QStringLiteral("rate-%1-%2.mp4").arg(processors).arg(kbps));
            auto encoder = VevuAssetEncoder::create();
            ASSERT_TRUE(
                encoder->exportWithPath(path, QSizeF(kWidth, kHeight), 25, "H264", kbps, "AAC", 128000, 48000, 2));
            const Outcome outcome = runExport(encoder, kWidth, kHeight, 25, kFrames, 48000, 4.0, costlyPicture);
            ASSERT_EQ(outcome.error, "");
            const VideoReadBack read = readVideoBack(path);
            // The 15 percent margin at 1000 kb/s allows 850000 to 1150000 bits a second.
            EXPECT_NEAR(double(read.bitRate), kbps * 1000.0, kbps * 1000.0 * 0.15);
            // Must stop the test on a mismatch, because the loop below indexes both lists up to
            // kFrames.
            ASSERT_EQ(read.patchInOrder.size(), size_t(kFrames));
            for (int i = 0; i < kFrames; ++i) {
                EXPECT_NEAR(read.patchInOrder[size_t(i)], patchGrey(i), 6.0) << "picture " << i;
                // Key frames are expected at 0, 6, 12 and so on up to 96, which is 17 in 100
                // pictures; one too many fails as surely as one missing.
                EXPECT_EQ(read.keyInOrder[size_t(i)], i % 6 == 0) << "picture " << i;
            }
        }
    }
}
