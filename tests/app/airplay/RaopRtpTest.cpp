// The audio RTP session: which formats make a session, the events it keeps for the
// audio side's next datagram (the last flush once, the volume mapping), and the
// datagram path while running and after stopping.

#include "SoundTestFrames.h"

#include "airplay/raop_rtp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const unsigned char kZeroKey[16] = {};
const unsigned char kZeroIv[16] = {};
const char kAlac[] = "96 352 0 16 40 10 14 2 255 0 0 44100";

struct Events {
    int pcmPackets = 0;
    int flushes = 0;
    std::vector<float> volumes;
};

raop_callbacks_t callbacksFor(Events* events)
{
    raop_callbacks_t callbacks{};
    callbacks.cls = events;
    callbacks.audio_process = [](void* cls, const void*, int length) {
        if (length > 0)
            ++static_cast<Events*>(cls)->pcmPackets;
    };
    callbacks.audio_flush = [](void* cls) { ++static_cast<Events*>(cls)->flushes; };
    callbacks.audio_set_volume = [](void* cls, float volume) { static_cast<Events*>(cls)->volumes.push_back(volume); };
    return callbacks;
}

struct RtpDeleter {
    void operator()(raop_rtp_t* rtp) const { raop_rtp_free(rtp); }
};
using Rtp = std::unique_ptr<raop_rtp_t, RtpDeleter>;

// A clear datagram: with an all-zero key and vector the whole blocks would be
// decrypted, so the frame is short enough to be sent in clear (under 16 bytes).
std::vector<uint8_t> rtpDatagram(uint16_t seqnum)
{
    const std::vector<uint8_t> frame = testsupport::alacFrame(1, int16_t(seqnum), 0);
    std::vector<uint8_t> packet = {0x80, 0x60, uint8_t(seqnum >> 8), uint8_t(seqnum), 0, 0, 0, 0, 0, 0, 0, 1};
    packet.insert(packet.end(), frame.begin(), frame.end());
    return packet;
}

int handle(raop_rtp_t* rtp, uint16_t seqnum)
{
    const std::vector<uint8_t> packet = rtpDatagram(seqnum);
    return raop_rtp_handle_datagram(rtp, packet.data(), int(packet.size()), nullptr, nullptr);
}

} // namespace

TEST(RaopRtp, MakesSessionsForAlacAndAacEldOnly)
{
    Events events;
    const raop_callbacks_t callbacks = callbacksFor(&events);
    Rtp alac(raop_rtp_init(&callbacks, "IN IP4 127.0.0.1", "96 AppleLossless", kAlac, kZeroKey, kZeroIv));
    ASSERT_TRUE(alac);
    EXPECT_EQ(raop_rtp_get_codec(alac.get()), 1);
    int bits = 0, channels = 0, rate = 0;
    raop_rtp_get_format(alac.get(), &bits, &channels, &rate);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    Rtp eld(raop_rtp_init(&callbacks, "", "96 mpeg4-generic/44100/2", "96 mode=AAC-eld; constantDuration=480", kZeroKey, kZeroIv));
    ASSERT_TRUE(eld);
    EXPECT_EQ(raop_rtp_get_codec(eld.get()), 3);
    EXPECT_FALSE(Rtp(raop_rtp_init(&callbacks, "", "96 mpeg4-generic/44100/2", "96 mode=AAC-main; constantDuration=1024",
                                   kZeroKey, kZeroIv)));
    raop_rtp_free(nullptr);
}

TEST(RaopRtp, KeepsEventsForTheNextDatagramWhileRunning)
{
    Events events;
    const raop_callbacks_t callbacks = callbacksFor(&events);
    Rtp rtp(raop_rtp_init(&callbacks, "", "96 AppleLossless", kAlac, kZeroKey, kZeroIv));
    ASSERT_TRUE(rtp);
    // Not running: datagrams are dropped and events wait.
    raop_rtp_set_volume(rtp.get(), -15);
    EXPECT_EQ(raop_rtp_process_events(rtp.get()), 1);
    EXPECT_EQ(handle(rtp.get(), 7), 1);
    EXPECT_TRUE(events.volumes.empty());

    raop_rtp_start(rtp.get(), 0, 6002, 6003);
    raop_rtp_start(rtp.get(), 6100, 1, 1);
    EXPECT_EQ(raop_rtp_get_sender_control_port(rtp.get()), 0) << "a second start changed the ports";
    // Two flushes before a datagram: the last one, once.
    raop_rtp_flush(rtp.get(), 3);
    raop_rtp_flush(rtp.get(), -1);
    EXPECT_EQ(handle(rtp.get(), 7), 0);
    EXPECT_EQ(events.flushes, 1);
    EXPECT_EQ(events.volumes, std::vector<float>{1.0f}) << "0.5 rounded up";
    EXPECT_EQ(events.pcmPackets, 1);
    EXPECT_EQ(handle(rtp.get(), 8), 0);
    EXPECT_EQ(events.flushes, 1);
    EXPECT_EQ(events.pcmPackets, 2);
    // Shorter than an RTP header.
    const uint8_t shortPacket[11] = {0x80, 0x60};
    EXPECT_EQ(raop_rtp_handle_datagram(rtp.get(), shortPacket, 11, nullptr, nullptr), -1);
    // The sender's mute (-144 dB) is the lowest volume; a muted volume rounds to 0.
    raop_rtp_set_volume(rtp.get(), -144);
    raop_rtp_set_metadata(rtp.get(), "x", 0);
    EXPECT_EQ(raop_rtp_process_events(rtp.get()), 0);
    EXPECT_EQ(events.volumes.back(), 0.0f);

    raop_rtp_stop(rtp.get());
    EXPECT_EQ(handle(rtp.get(), 9), 1);
    EXPECT_EQ(events.pcmPackets, 2);
}
