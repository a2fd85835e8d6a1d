// The sound jitter buffer: order by sequence number across the 16-bit wrap, late
// and duplicate packets, resend requests, flushes, jumps, and the decryption and
// decoding of each datagram into its slot.

#include "SoundTestFrames.h"

#include "airplay/raop_buffer.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const char kFmtp[] = "96 352 0 16 40 10 14 2 255 0 0 44100";
const unsigned char kKey[16] = {0x13, 0x8f, 0x02, 0xd4, 0x77, 0x61, 0xa9, 0x3e, 0x50, 0xc2, 0x0b, 0xee, 0x95, 0x44, 0x1a, 0x7d};
const unsigned char kIv[16] = {0xf1, 0x06, 0x39, 0x8a, 0x2c, 0xd5, 0x70, 0x1b, 0xe4, 0x93, 0x4f, 0x08, 0xbb, 0x62, 0xc7, 0x2d};
constexpr int kSlotBytes = 352 * 4;

using testsupport::alacFrame;

int16_t leftFor(uint16_t seqnum)
{
    return int16_t(seqnum * 7 + 3);
}

// A datagram as the sender makes it: the RTP header, the frame's whole 16-byte
// blocks encrypted from the stream's initialisation vector, the rest in clear.
std::vector<uint8_t> datagram(uint16_t seqnum, int samples = 352)
{
    const std::vector<uint8_t> frame = alacFrame(samples, leftFor(seqnum), int16_t(-1000 - seqnum));
    std::vector<uint8_t> packet = {0x80, 0x60, uint8_t(seqnum >> 8), uint8_t(seqnum), 0, 0, 0x15, 0x60, 0x2a, 0x0b, 0x9c, 0x41};
    const int encrypted = int(frame.size()) / 16 * 16;
    std::vector<uint8_t> payload(frame);
    if (encrypted > 0) {
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        int written = 0;
        EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, kKey, kIv);
        EVP_CIPHER_CTX_set_padding(context, 0);
        EVP_EncryptUpdate(context, payload.data(), &written, frame.data(), encrypted);
        EVP_CIPHER_CTX_free(context);
    }
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

int queue(raop_buffer_t* buffer, uint16_t seqnum, int samples = 352)
{
    const std::vector<uint8_t> packet = datagram(seqnum, samples);
    return raop_buffer_queue(buffer, packet.data(), uint16_t(packet.size()), 1);
}

// What dequeue hands out: the left sample of the first pair (0 for silence) and the length; -1 for none.
struct Out {
    int left;
    int length;
    bool operator==(const Out&) const = default;
};

Out dequeue(raop_buffer_t* buffer, bool noResend)
{
    int length = -1;
    const auto* pcm = static_cast<const int16_t*>(raop_buffer_dequeue(buffer, &length, noResend));
    if (!pcm)
        return {-1, -1};
    for (int i = 0; i < length / 2; ++i) {
        if (pcm[i] != (i % 2 == 0 ? pcm[0] : pcm[1]))
            return {-2, length};
    }
    return {length > 0 ? pcm[0] : 0, length};
}

Out packet(uint16_t seqnum)
{
    return {leftFor(seqnum), kSlotBytes};
}

const Out kSilence = {0, kSlotBytes};
const Out kNone = {-1, -1};

struct BufferDeleter {
    void operator()(raop_buffer_t* buffer) const { raop_buffer_free(buffer); }
};
using Buffer = std::unique_ptr<raop_buffer_t, BufferDeleter>;

Buffer alacBuffer()
{
    return Buffer(raop_buffer_init("96 AppleLossless", kFmtp, kKey, kIv, 1, 1));
}

struct Resend {
    unsigned short first;
    unsigned short count;
};

void recordResend(void*, void* opaque, unsigned short first, unsigned short count)
{
    static_cast<std::vector<Resend>*>(opaque)->push_back({first, count});
}

} // namespace

TEST(RaopBuffer, CreatesOnlyForSixteenBitStereoAndKnownTypes)
{
    const Buffer alac = alacBuffer();
    ASSERT_TRUE(alac);
    const alac_config_t* config = raop_buffer_get_config(alac.get());
    EXPECT_EQ(config->frameLength, 352u);
    EXPECT_EQ(config->sampleRate, 44100u);
    EXPECT_EQ(config->maxRun, 255);
    EXPECT_EQ(config->kb, 14);

    const Buffer eld(raop_buffer_init("96 mpeg4-generic/44100/2", "", kKey, kIv, 3, 3));
    ASSERT_TRUE(eld);
    EXPECT_EQ(raop_buffer_get_config(eld.get())->frameLength, 4096u);

    struct Refused {
        const char* fmtp;
        int encryption;
        int codec;
    };
    const Refused refused[] = {
        {"96 352 0 24 40 10 14 2 255 0 0 44100", 1, 1},
        {"96 352 0 16 40 10 14 1 255 0 0 44100", 1, 1},
        {"96 352 0 16 40 10 14 2 255 0 0", 1, 1},
        {kFmtp, 2, 1},
        {kFmtp, 1, 2},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(testing::Message() << r.fmtp << " et=" << r.encryption << " codec=" << r.codec);
        EXPECT_EQ(raop_buffer_init("96 AppleLossless", r.fmtp, kKey, kIv, r.encryption, r.codec), nullptr);
    }
}

TEST(RaopBuffer, HandsOutInSequenceOrderAcrossTheWrap)
{
    const Buffer buffer = alacBuffer();
    ASSERT_TRUE(buffer);
    for (const uint16_t seqnum : {65534, 0, 65535, 1})
        EXPECT_EQ(queue(buffer.get(), seqnum), 1);
    EXPECT_EQ(queue(buffer.get(), 0), 0) << "a duplicate is not queued again";
    for (const uint16_t seqnum : {65534, 65535, 0, 1})
        EXPECT_EQ(dequeue(buffer.get(), true), packet(seqnum));
    EXPECT_EQ(dequeue(buffer.get(), true), kNone);
    EXPECT_EQ(queue(buffer.get(), 65535), 0) << "a packet before the next one to hand out is late";
    EXPECT_EQ(queue(buffer.get(), 2), 1);
    EXPECT_EQ(dequeue(buffer.get(), true), packet(2));
}

TEST(RaopBuffer, HoldsAHoleForAResendOrFillsItWithSilence)
{
    {
        const Buffer buffer = alacBuffer();
        ASSERT_TRUE(buffer);
        queue(buffer.get(), 10);
        queue(buffer.get(), 12);
        EXPECT_EQ(dequeue(buffer.get(), false), packet(10));
        EXPECT_EQ(dequeue(buffer.get(), false), kNone);
        std::vector<Resend> resends;
        raop_buffer_handle_resends(nullptr, buffer.get(), recordResend, &resends);
        raop_buffer_handle_resends(nullptr, buffer.get(), recordResend, &resends);
        ASSERT_EQ(resends.size(), 1u);
        EXPECT_EQ(resends[0].first, 11);
        EXPECT_EQ(resends[0].count, 1);
        EXPECT_EQ(queue(buffer.get(), 11), 1);
        EXPECT_EQ(dequeue(buffer.get(), false), packet(11));
        EXPECT_EQ(dequeue(buffer.get(), false), packet(12));
    }
    {
        const Buffer buffer = alacBuffer();
        queue(buffer.get(), 10);
        queue(buffer.get(), 12);
        EXPECT_EQ(dequeue(buffer.get(), true), packet(10));
        EXPECT_EQ(dequeue(buffer.get(), true), kSilence);
        EXPECT_EQ(dequeue(buffer.get(), true), packet(12));
    }
    {
        // A hole at the head is held until the packets behind it fill the buffer.
        const Buffer buffer = alacBuffer();
        queue(buffer.get(), 500);
        EXPECT_EQ(dequeue(buffer.get(), false), packet(500));
        for (uint16_t seqnum = 502; seqnum < 532; ++seqnum)
            queue(buffer.get(), seqnum);
        EXPECT_EQ(dequeue(buffer.get(), false), kNone);
        queue(buffer.get(), 532);
        EXPECT_EQ(dequeue(buffer.get(), false), kSilence);
        EXPECT_EQ(dequeue(buffer.get(), false), packet(502));
    }
}

// Packets 12 to 20 wait behind the hole at 11 (resends allowed, as the channel with
// a control port asks for them) when a packet comes a whole buffer or more ahead.
TEST(RaopBuffer, AJumpHandsOutWhatWaitsBeforeTheJumpedPacket)
{
    auto packets = [](std::initializer_list<std::pair<int, int>> ranges) {
        std::vector<Out> out;
        for (const auto& [first, last] : ranges)
            for (int seqnum = first; seqnum <= last; ++seqnum)
                out.push_back(seqnum < 0 ? kSilence : packet(uint16_t(seqnum)));
        return out;
    };
    const struct {
        const char* name;
        std::vector<uint16_t> waiting;
        uint16_t jump;
        std::vector<Out> handedOut;
        // A later packet and whether it is still taken: the buffer kept its span, or started over.
        uint16_t later;
        int laterQueued;
    } cases[] = {
        // Up to the jumped packet's slot what waits goes out at once; 20 stays in the span.
        {"40 ahead", {12, 13, 14, 15, 16, 17, 18, 19, 20}, 51, packets({{-1, -1}, {12, 19}, {20, 20}}), 21, 1},
        // Exactly one buffer ahead of the oldest: only the hole goes, the packet takes its slot.
        {"32 ahead", {12, 13, 14, 15, 16, 17, 18, 19, 20}, 43, packets({{-1, -1}, {12, 20}}), 21, 1},
        // Far ahead: all that waits goes out, then the buffer starts over at the packet.
        {"4989 ahead", {12, 13, 14, 15, 16, 17, 18, 19, 20}, 5000, packets({{-1, -1}, {12, 20}, {5000, 5000}}), 21, 0},
        // Nothing waits: no slot of silence, the buffer starts over at the packet.
        {"4989 ahead of nothing", {}, 5000, packets({{5000, 5000}}), 21, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Buffer buffer = alacBuffer();
        ASSERT_TRUE(buffer);
        queue(buffer.get(), 10);
        EXPECT_EQ(dequeue(buffer.get(), false), packet(10));
        for (const uint16_t seqnum : c.waiting)
            EXPECT_EQ(queue(buffer.get(), seqnum), 1);
        EXPECT_EQ(dequeue(buffer.get(), false), kNone);
        EXPECT_EQ(queue(buffer.get(), c.jump), 1);
        std::vector<Out> out;
        for (Out next = dequeue(buffer.get(), false); next != kNone && out.size() < 100; next = dequeue(buffer.get(), false))
            out.push_back(next);
        EXPECT_EQ(out, c.handedOut);
        EXPECT_EQ(queue(buffer.get(), c.later), c.laterQueued);
        EXPECT_EQ(queue(buffer.get(), 11), 0) << "the hole's resend is late now";
    }
    // With resends off, as without a control port, the jumped packet follows the rest at once.
    const Buffer buffer = alacBuffer();
    for (const uint16_t seqnum : {10, 12, 51})
        queue(buffer.get(), seqnum);
    std::vector<Out> out;
    for (Out next = dequeue(buffer.get(), true); next != kNone && out.size() < 100; next = dequeue(buffer.get(), true))
        out.push_back(next);
    EXPECT_EQ(out, (std::vector<Out>{packet(10), kSilence, packet(12), packet(51)}));
}

TEST(RaopBuffer, Flushes)
{
    const Buffer buffer = alacBuffer();
    queue(buffer.get(), 90);
    raop_buffer_flush(buffer.get(), 100);
    EXPECT_EQ(dequeue(buffer.get(), true), kNone);
    EXPECT_EQ(queue(buffer.get(), 98), 0);
    EXPECT_EQ(queue(buffer.get(), 99), 0);
    EXPECT_EQ(queue(buffer.get(), 101), 1);
    EXPECT_EQ(queue(buffer.get(), 100), 1);
    EXPECT_EQ(dequeue(buffer.get(), true), packet(100));
    EXPECT_EQ(dequeue(buffer.get(), true), packet(101));

    raop_buffer_flush(buffer.get(), -1);
    EXPECT_EQ(dequeue(buffer.get(), true), kNone);
    EXPECT_EQ(queue(buffer.get(), 7), 1);
    EXPECT_EQ(dequeue(buffer.get(), true), packet(7));
}

TEST(RaopBuffer, DecodesShortAndEmptyPayloadsAndRefusesBadLengths)
{
    const Buffer buffer = alacBuffer();
    // A one-sample frame is 12 bytes: shorter than a block, so it travels in clear.
    ASSERT_EQ(datagram(20, 1).size(), 24u);
    EXPECT_EQ(queue(buffer.get(), 20, 1), 1);
    EXPECT_EQ(dequeue(buffer.get(), true), (Out{leftFor(20), 4}));

    std::vector<uint8_t> header = datagram(21);
    header.resize(12);
    EXPECT_EQ(raop_buffer_queue(buffer.get(), header.data(), 12, 1), 1);
    EXPECT_EQ(dequeue(buffer.get(), true), (Out{0, 0}));

    std::vector<uint8_t> large(32769, 0);
    EXPECT_EQ(raop_buffer_queue(buffer.get(), large.data(), 32769, 1), -1);
    EXPECT_EQ(raop_buffer_queue(buffer.get(), large.data(), 11, 1), -1);

    // A frame that claims more samples than a slot holds writes nothing into its neighbour.
    EXPECT_EQ(queue(buffer.get(), 23), 1);
    EXPECT_EQ(queue(buffer.get(), 22, 400), 1);
    const Out oversized = dequeue(buffer.get(), true);
    EXPECT_LE(oversized.length, kSlotBytes);
    EXPECT_EQ(dequeue(buffer.get(), true), packet(23));
}
