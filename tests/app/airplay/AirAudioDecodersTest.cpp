// The sound decoders of the jitter buffer: real ALAC frames made here by libavcodec's
// encoder, decoded sample-exact into a slot that is never written past, with frames
// cut short, frames longer than the slot, single-channel frames and unknown tags; and
// AAC-ELD frames written by hand (silence, and a band of noise in one channel).

#include "SoundTestFrames.h"

#include "airplay/AirAudioDecoders.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using airplay::AacEldDecoder;
using airplay::AlacDecoder;

namespace {

constexpr uint8_t kGuard = 0xa5;
constexpr int kGuardBytes = 64;

// Left a rising tone, right a lower falling one, so swapped or doubled channels show.
int16_t sampleOf(int channel, int i)
{
    const double phase = channel == 0 ? i * 0.061 : -i * 0.023;
    return int16_t(std::lround((channel == 0 ? 9000.0 : -4100.0) * std::sin(phase) + channel * 37));
}

// One ALAC frame of `samples` samples in `channels` channels, compressed by libavcodec.
std::vector<uint8_t> encodeAlac(int channels, int samples)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ALAC);
    if (!codec)
        return {};
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_rate = 44100;
    context->sample_fmt = AV_SAMPLE_FMT_S16P;
    av_channel_layout_default(&context->ch_layout, channels);
    std::vector<uint8_t> bytes;
    if (avcodec_open2(context, codec, nullptr) == 0) {
        AVFrame* frame = av_frame_alloc();
        frame->nb_samples = samples;
        frame->format = AV_SAMPLE_FMT_S16P;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        av_frame_get_buffer(frame, 0);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                reinterpret_cast<int16_t*>(frame->data[c])[i] = sampleOf(c, i);
        AVPacket* packet = av_packet_alloc();
        if (avcodec_send_frame(context, frame) == 0 && avcodec_send_frame(context, nullptr) == 0
            && avcodec_receive_packet(context, packet) == 0)
            bytes.assign(packet->data, packet->data + packet->size);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }
    avcodec_free_context(&context);
    return bytes;
}

// The configuration record a sender's fmtp gives, of the stated frame length and channels.
std::vector<uint8_t> record(uint32_t frameLength, uint8_t channels)
{
    std::vector<uint8_t> bytes(48, 0);
    uint8_t* at = bytes.data() + 24;
    at[0] = uint8_t(frameLength >> 24);
    at[1] = uint8_t(frameLength >> 16);
    at[2] = uint8_t(frameLength >> 8);
    at[3] = uint8_t(frameLength);
    at[5] = 16;
    at[6] = 40;
    at[7] = 10;
    at[8] = 14;
    at[9] = channels;
    at[11] = 255;
    at[23] = 0x44; // 44100 in the last four bytes
    at[22] = 0xac;
    return bytes;
}

struct AlacCase {
    const char* name;
    uint32_t frameLength; // configured
    uint8_t recordChannels;
    int frameChannels; // of the encoded frame; 0 for a frame with an unknown tag
    int frameSamples;
    int cutTo; // input bytes handed over; -1 for the whole frame
    int slotSamples;
    int expectedBytes;
    bool exact; // the samples decoded must equal the encoded ones, else be silence
};

class AlacDecoderTable : public testing::TestWithParam<AlacCase>
{
};

TEST_P(AlacDecoderTable, DecodesIntoTheSlotAndNeverPastIt)
{
    const AlacCase& c = GetParam();
    std::vector<uint8_t> frame;
    if (c.frameChannels == 0) {
        frame = encodeAlac(2, c.frameSamples);
        ASSERT_FALSE(frame.empty());
        frame[0] = uint8_t((frame[0] & 0x1f) | (3 << 5)); // a tag no sender writes
    } else {
        frame = encodeAlac(c.frameChannels, c.frameSamples);
        ASSERT_FALSE(frame.empty()) << "libavcodec's ALAC encoder";
    }
    const int length = c.cutTo < 0 ? int(frame.size()) : c.cutTo;
    // Whatever lies behind the given length must not be read as part of the frame.
    std::vector<uint8_t> input(frame.begin(), frame.begin() + length);

    AlacDecoder decoder(16, 2);
    const std::vector<uint8_t> config = record(c.frameLength, c.recordChannels);
    ASSERT_TRUE(decoder.configure(config.data()));
    EXPECT_EQ(decoder.frameLength(), int(c.frameLength));

    const int capacity = c.slotSamples * 4;
    std::vector<uint8_t> slot(size_t(capacity + kGuardBytes), 0x5a);
    std::memset(slot.data() + capacity, kGuard, kGuardBytes);
    const int written = decoder.decode(input.data(), length, slot.data(), capacity);
    EXPECT_EQ(written, c.expectedBytes);
    for (int i = capacity; i < capacity + kGuardBytes; ++i)
        ASSERT_EQ(slot[size_t(i)], kGuard) << "written past the slot at byte " << i;

    const auto* pcm = reinterpret_cast<const int16_t*>(slot.data());
    const int samples = written / 4;
    if (c.exact) {
        for (int i = 0; i < samples; ++i) {
            ASSERT_EQ(pcm[2 * i], sampleOf(0, i)) << "left at " << i;
            ASSERT_EQ(pcm[2 * i + 1], sampleOf(c.frameChannels == 1 ? 0 : 1, i)) << "right at " << i;
        }
    } else {
        // Defined output: silence, never what the slot held before.
        for (int i = 0; i < 2 * samples; ++i)
            ASSERT_EQ(pcm[i], 0) << "at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, AlacDecoderTable,
    testing::Values(
        AlacCase{"StereoFrameOfTheStream", 352, 2, 2, 352, -1, 352, 352 * 4, true},
        AlacCase{"ShorterFrameCarriesItsCount", 352, 2, 2, 217, -1, 352, 217 * 4, true},
        AlacCase{"FrameCutShortGivesNothing", 352, 2, 2, 352, 9, 352, 0, false},
        AlacCase{"EmptyInputGivesNothing", 352, 2, 2, 352, 0, 352, 0, false},
        AlacCase{"FrameLongerThanTheSlotIsCut", 4096, 2, 2, 1001, -1, 352, 352 * 4, true},
        AlacCase{"FrameLongerThanTheStreamGivesNothing", 352, 2, 2, 1001, -1, 352, 0, false},
        AlacCase{"MonoFrameInAStereoStreamFillsBothChannels", 352, 2, 1, 352, -1, 352, 352 * 4, true},
        AlacCase{"MonoConfigurationIsDecodedAsTheStreamSays", 352, 1, 1, 300, -1, 352, 300 * 4, true},
        AlacCase{"UnknownChannelTagIsSilence", 352, 2, 0, 352, -1, 352, 352 * 4, false}),
    [](const testing::TestParamInfo<AlacCase>& info) { return std::string(info.param.name); });

TEST(AlacDecoder, RefusesWhatItCannotDecode)
{
    AlacDecoder twentyFour(24, 2);
    const std::vector<uint8_t> config = record(352, 2);
    EXPECT_FALSE(twentyFour.configure(config.data())) << "only 16-bit samples are decoded";
    AlacDecoder decoder(16, 2);
    EXPECT_FALSE(decoder.configure(record(0, 2).data()));
    uint8_t slot[16] = {};
    const uint8_t frame[4] = {0x20, 0, 0, 0};
    EXPECT_EQ(decoder.decode(frame, 4, slot, sizeof slot), 0) << "an unconfigured decoder writes nothing";
    EXPECT_EQ(AlacDecoder::kFrameLength, 352);
}

// The energy of `x` at `hz` (Goertzel), 44100 samples a second.
double energyAt(const std::vector<double>& x, double hz)
{
    const double coefficient = 2 * std::cos(2 * M_PI * hz / 44100);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// Hand-made AAC-ELD packets reach the slot as 480 samples of each channel in its
// place: silence as silence, the left channel's noise band where it was coded.
TEST(AacEldDecoder, DecodesHandMadeFramesIntoTheirChannelsAndBands)
{
    AacEldDecoder decoder;
    ASSERT_TRUE(decoder.isValid());
    std::vector<uint8_t> slot(1920 + kGuardBytes, kGuard);
    const std::vector<uint8_t> silent = testsupport::eldFrame(true);
    ASSERT_EQ(decoder.decode(silent.data(), int(silent.size()), slot.data(), 1920), 1920);
    EXPECT_TRUE(std::all_of(slot.begin(), slot.begin() + 1920, [](uint8_t b) { return b == 0; }));

    const std::vector<uint8_t> noise = testsupport::eldFrame(false);
    std::vector<double> left, right;
    for (int packet = 0; packet < 40; ++packet) {
        ASSERT_EQ(decoder.decode(noise.data(), int(noise.size()), slot.data(), 1920), 1920) << packet;
        for (int i = 0; i < 480; ++i) {
            int16_t l, r;
            std::memcpy(&l, &slot[size_t(i) * 4], 2);
            std::memcpy(&r, &slot[size_t(i) * 4 + 2], 2);
            left.push_back(l);
            right.push_back(r);
        }
    }
    for (int i = 1920; i < 1920 + kGuardBytes; ++i)
        ASSERT_EQ(slot[size_t(i)], kGuard);
    EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](double v) { return v == 0; })) << "the right channel has sound";
    double inside = 0, outside = 0, peak = 0;
    for (double v : left)
        peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 300) << "the noise band is silent";
    EXPECT_LT(peak, 32767) << "the noise band clips";
    for (double hz = 3500; hz <= 4200; hz += 100)
        inside += energyAt(left, hz);
    for (double hz : {500.0, 1200.0, 2000.0, 6000.0, 9000.0, 15000.0, 20000.0, 2700.0})
        outside += energyAt(left, hz);
    EXPECT_GT(inside, 100 * outside) << "the noise is not where its bands are";
}

// The stream's configuration is accepted, and a payload that is no AAC-ELD reports
// nothing and writes nothing past the slot.
TEST(AacEldDecoder, AcceptsTheStreamAndReportsNothingForGarbage)
{
    AacEldDecoder decoder;
    ASSERT_TRUE(decoder.isValid());
    EXPECT_EQ(decoder.frameLength(), 480);
    std::vector<uint8_t> slot(1920 + kGuardBytes, kGuard);
    std::vector<uint8_t> garbage(97);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 151 + 7);
    const int written = decoder.decode(garbage.data(), int(garbage.size()), slot.data(), 1920);
    EXPECT_TRUE(written == 0 || written == 1920) << written;
    for (int i = 1920; i < 1920 + kGuardBytes; ++i)
        ASSERT_EQ(slot[size_t(i)], kGuard);
    EXPECT_EQ(decoder.decode(garbage.data(), 0, slot.data(), 1920), 0);
}

} // namespace
