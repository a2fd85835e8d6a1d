// Sound handed to the asset writer at a rate other than its track's: the
// samples are converted to the track's rate, so the file holds the same
// length of sound, and a tone keeps its pitch.

#include "platform/media/AssetWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Every field stays zero when the file cannot be opened or its sound cannot be decoded, so the
// caller's check of the sample rate fails without a separate error flag.
struct ReadSound {
    int64_t frames = 0;    // per channel
    int sampleRate = 0;
    // Stays 0 with fewer than two crossings, as no whole period was then measured.
    double frequency = 0;  // of the first channel, from its rising zero crossings
};

// Decodes the file's first sound stream.
ReadSound readSound(const QString& path)
{
    ReadSound sound;
    AVFormatContext* format = nullptr;
    const QByteArray local = QFile::encodeName(path);
    if (avformat_open_input(&format, local.constData(), nullptr, nullptr) < 0)
        return sound;
    const AVCodec* codec = nullptr;
    // A negative index stands for both failures, unreadable stream information and no sound
    // stream, so the one check on the decoder below covers them.
    const int index = avformat_find_stream_info(format, nullptr) >= 0
                          ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0)
                          : -1;
    AVCodecContext* decoder = index >= 0 && codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder || avcodec_parameters_to_context(decoder, format->streams[index]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        return sound;
    }
    sound.sampleRate = decoder->sample_rate;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    double previous = 0;
    int64_t crossings = 0;
    int64_t first = -1, last = -1;
    // Takes out every frame the decoder has ready, and stops when it wants another packet or has
    // reached its end. The previous sample and the counts live outside, so a crossing that falls
    // between two frames is still counted.
    const auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            const int channels = frame->ch_layout.nb_channels;
            for (int i = 0; i < frame->nb_samples; ++i) {
                // Only interleaved 16-bit and float samples are read, the first channel being
                // every channels-th value. Another format leaves the value at 0, which gives no
                // crossings and a frequency of 0.
                double value = 0;
                if (frame->format == AV_SAMPLE_FMT_S16)
                    value = reinterpret_cast<const int16_t*>(frame->data[0])[i * channels] / 32768.0;
                else if (frame->format == AV_SAMPLE_FMT_FLT)
                    value = reinterpret_cast<const float*>(frame->data[0])[i * channels];
                // Counted from the start of the stream: the frames total grows only after this
                // loop.
                const int64_t at = sound.frames + i;
                // The sample before must be strictly negative, so a run of zeros counts once and a
                // tone that starts at zero has no crossing at its first sample.
                if (previous < 0 && value >= 0) {
                    if (first < 0)
                        first = at;
                    last = at;
                    ++crossings;
                }
                previous = value;
            }
            sound.frames += frame->nb_samples;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            take();
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input is over, so it gives out the frames it still
    // holds. Without it the length could come out short.
    avcodec_send_packet(decoder, nullptr);
    take();
    // The crossings bound one period fewer than their number: at 48000 Hz, crossings at 48, 96 and
    // 144 give 2 * 48000 / 96 = 1000 Hz. Two or more also keep the divisor above zero.
    if (crossings > 1 && sound.sampleRate > 0)
        sound.frequency = double(crossings - 1) * sound.sampleRate / double(last - first);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return sound;
}

} // namespace

TEST(AssetWriterSound, SixteenBitSoundAtAnotherRateTakesTheTracksRate)
{
    struct Case {
        int from;
        int to;
        int channels;
    };
    constexpr double kTone = 997;
    constexpr double kSeconds = 2.5;
    for (const Case c : {Case{44100, 48000, 2}, Case{48000, 44100, 1}, Case{22050, 48000, 2}}) {
        SCOPED_TRACE(testing::Message() << c.from << " Hz into " << c.to << " Hz, " << c.channels << " channels");
        const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("resampled"))).filePath("tone.wav");
        auto writer = media::AssetWriter::create(path, media::FileType::WAVE);
        media::AudioSettings settings;
        settings.format = media::AudioFormat::LinearPCM;
        settings.sampleRate = c.to;
        settings.channels = c.channels;
        ASSERT_TRUE(writer->addAudioInput(settings)) << writer->errorText().toStdString();
        ASSERT_TRUE(writer->startWriting()) << writer->errorText().toStdString();
        const int64_t total = int64_t(kSeconds * c.from);
        // Blocks of an odd size, as a device hands them over.
        constexpr int kBlock = 941;
        std::vector<int16_t> block(size_t(kBlock) * size_t(c.channels));
        for (int64_t at = 0; at < total; at += kBlock) {
            // The last block is shorter: 2.5 s at 44100 Hz are 110250 frames, 117 blocks of 941
            // and one of 153.
            const int frames = int(std::min<int64_t>(kBlock, total - at));
            // The phase comes from the position in the whole tone, not in the block, so the blocks
            // join without a jump that would disturb the crossings.
            for (int i = 0; i < frames; ++i)
                for (int ch = 0; ch < c.channels; ++ch)
                    block[size_t(i * c.channels + ch)] =
                        int16_t(std::lround(16000 * std::sin(2 * M_PI * kTone * double(at + i) / c.from)));
            ASSERT_TRUE(writer->appendAudioSamples(block.data(), frames, false, c.from, c.channels));
        }
        ASSERT_TRUE(writer->finishWriting()) << writer->errorText().toStdString();

        const ReadSound sound = readSound(path);
        // The tone is checked below as well because samples stored unconverted would only change
        // pitch: 997 Hz made at 44100 and read at 48000 would measure about 1085 Hz.
        EXPECT_EQ(sound.sampleRate, c.to);
        // to / from times the frames, within a few of the converter's own.
        EXPECT_NEAR(double(sound.frames), double(total) * c.to / c.from, 64);
        EXPECT_NEAR(sound.frequency, kTone, 1.0);
    }
}
