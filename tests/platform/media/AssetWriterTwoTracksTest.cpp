// A movie whose picture and sound are appended at once from two threads, as
// a screen recording's are (the picture from its grab loop, the mixed sound
// from the sound server's thread): both tracks' packets go into the one
// muxer, so the file must come out whole, every picture and every block of
// sound in it, in order, as if they had been appended one after another.

#include "platform/media/AssetWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Small pictures and many packets of both tracks: the threads spend much of their time writing.
constexpr int kTwoTracksWidth = 32;
constexpr int kTwoTracksHeight = 18;
constexpr int kTwoTracksPictures = 1500; // 50 s at 30 a second
constexpr int kTwoTracksRate = 48000;
constexpr int kTwoTracksBlock = 1024;    // one sound packet an append
constexpr int kTwoTracksBlocks = 50 * kTwoTracksRate / kTwoTracksBlock;

int twoTracksGrey(int picture)
{
    return 30 + (picture * 37) % 190;
}

struct TwoTracksRead {
    int pictures = 0;
    std::vector<int> greys;      // each decoded picture's mean luma, in display order
    int64_t soundSamples = 0;    // decoded, per channel
    bool decodedAll = true;
    bool dtsGrow = true;         // within each stream
};

TwoTracksRead readTwoTracks(const QString& path)
{
    TwoTracksRead read;
    AVFormatContext* format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        read.decodedAll = false;
        return read;
    }
    const int streams[2] = {av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0),
                            av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)};
    AVCodecContext* decoders[2] = {};
    for (int i = 0; i < 2; ++i) {
        if (streams[i] < 0) {
            read.decodedAll = false;
            continue;
        }
        const AVCodecParameters* parameters = format->streams[streams[i]]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        decoders[i] = avcodec_alloc_context3(codec);
        if (!decoders[i] || avcodec_parameters_to_context(decoders[i], parameters) < 0 ||
            avcodec_open2(decoders[i], codec, nullptr) < 0)
            read.decodedAll = false;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t lastDts[2] = {INT64_MIN, INT64_MIN};
    const auto take = [&](int i) {
        while (avcodec_receive_frame(decoders[i], frame) >= 0) {
            if (i == 0) {
                int64_t sum = 0;
                for (int y = 0; y < frame->height; ++y)
                    for (int x = 0; x < frame->width; ++x)
                        sum += frame->data[0][y * frame->linesize[0] + x];
                read.greys.push_back(int(std::lround(double(sum) / (frame->width * frame->height))));
                ++read.pictures;
            } else {
                read.soundSamples += frame->nb_samples;
            }
            av_frame_unref(frame);
        }
    };
    while (read.decodedAll && av_read_frame(format, packet) >= 0) {
        const int i = packet->stream_index == streams[0] ? 0 : packet->stream_index == streams[1] ? 1 : -1;
        if (i >= 0) {
            read.dtsGrow = read.dtsGrow && packet->dts > lastDts[i];
            lastDts[i] = packet->dts;
            if (avcodec_send_packet(decoders[i], packet) < 0)
                read.decodedAll = false;
            take(i);
        }
        av_packet_unref(packet);
    }
    for (int i = 0; i < 2; ++i)
        if (decoders[i]) {
            avcodec_send_packet(decoders[i], nullptr);
            take(i);
        }
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (AVCodecContext*& decoder : decoders)
        avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return read;
}

} // namespace

TEST(AssetWriterTwoTracks, PictureAndSoundAppendedAtOnceFromTwoThreadsMakeAWholeMovie)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("two-tracks"));
    std::vector<media::PixelBufferPtr> pictures;
    for (int p = 0; p < kTwoTracksPictures; ++p) {
        auto buffer = media::PixelBuffer::create(kTwoTracksWidth, kTwoTracksHeight, media::PixelFormatType::BGRA32);
        ASSERT_TRUE(buffer);
        for (int y = 0; y < kTwoTracksHeight; ++y)
            std::memset(buffer->baseAddress() + size_t(y) * buffer->bytesPerRow(), twoTracksGrey(p), kTwoTracksWidth * 4);
        pictures.push_back(buffer);
    }
    std::vector<float> block(size_t(kTwoTracksBlock) * 2);
    for (int i = 0; i < kTwoTracksBlock; ++i)
        block[size_t(i) * 2] = block[size_t(i) * 2 + 1] = float(0.3 * std::sin(2 * M_PI * 750 * i / kTwoTracksRate));

    // Written as the screen recorder writes: in fragments, the picture in real time.
    for (const bool fragments : {true, false}) {
        const QString path = QDir(folder).filePath(fragments ? QStringLiteral("fragments.mp4") : QStringLiteral("indexed.mp4"));
        auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
        media::VideoSettings video;
        video.width = kTwoTracksWidth;
        video.height = kTwoTracksHeight;
        video.frameRate = 30;
        video.expectsMediaDataInRealTime = true;
        media::AudioSettings audio;
        audio.sampleRate = kTwoTracksRate;
        audio.channels = 2;
        ASSERT_TRUE(writer->addVideoInput(video));
        ASSERT_TRUE(writer->addAudioInput(audio));
        writer->setFragmentInterval(fragments ? 0.5 : 0);
        ASSERT_TRUE(writer->startWriting());

        // Each thread keeps within half a second of the other's time, as two streams captured
        // in real time do (the muxer would otherwise have to interleave tracks tens of seconds
        // apart), and goes as fast as it can within that.
        std::atomic<double> pictureAt{0}, soundAt{0};
        std::atomic<bool> pictureFailed{false}, soundFailed{false};
        const auto keepStep = [](const std::atomic<double>& other, double at) {
            while (other.load() < at - 0.5)
                std::this_thread::yield();
        };
        std::thread picture([&] {
            for (int p = 0; p < kTwoTracksPictures; ++p) {
                keepStep(soundAt, p / 30.0);
                if (!writer->appendPixelBuffer(pictures[size_t(p)], p / 30.0))
                    pictureFailed = true;
                pictureAt = (p + 1) / 30.0;
            }
            pictureAt = 1e9;
        });
        std::thread sound([&] {
            for (int b = 0; b < kTwoTracksBlocks; ++b) {
                keepStep(pictureAt, double(b) * kTwoTracksBlock / kTwoTracksRate);
                if (!writer->appendAudioSamples(block.data(), kTwoTracksBlock, true, kTwoTracksRate, 2))
                    soundFailed = true;
                soundAt = double(b + 1) * kTwoTracksBlock / kTwoTracksRate;
            }
            soundAt = 1e9;
        });
        picture.join();
        sound.join();
        EXPECT_FALSE(pictureFailed);
        EXPECT_FALSE(soundFailed);
        ASSERT_TRUE(writer->finishWriting()) << writer->errorText().toStdString();

        const TwoTracksRead read = readTwoTracks(path);
        EXPECT_TRUE(read.decodedAll) << path.toStdString();
        EXPECT_TRUE(read.dtsGrow) << path.toStdString();
        ASSERT_EQ(read.pictures, kTwoTracksPictures) << path.toStdString();
        for (int p = 0; p < kTwoTracksPictures; ++p) {
            // Luma at video range: 16 + grey × 219 / 255, give or take the encoder's rounding.
            const int expected = int(std::lround(16 + twoTracksGrey(p) * 219.0 / 255));
            ASSERT_NEAR(read.greys[size_t(p)], expected, 3) << "picture " << p << " of " << path.toStdString();
        }
        // All the sound, give or take the encoder's priming and its last part-filled frame.
        EXPECT_NEAR(double(read.soundSamples), double(kTwoTracksBlocks) * kTwoTracksBlock, 2048) << path.toStdString();
    }
}
