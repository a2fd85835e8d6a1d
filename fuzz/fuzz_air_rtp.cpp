// Feeds arbitrary bytes to a sender's sound session as its datagrams and the
// control side's events arrive: each record's first byte picks what it is (a
// data datagram, a flush to a sequence number, a volume, metadata, cover art,
// progress, the remote's ids, a stop and start again), the bytes after it say
// the rest. The first byte of all picks the codec. Every block of sound handed
// out fits a block, and every resend request asks for at least one packet.
#include "airplay/raop_buffer.h"
#include "airplay/raop_rtp.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Session {
    int blockBytes = 0;
    int blocks = 0;
};

void soundOut(void* cls, const void* buffer, int length)
{
    auto* session = static_cast<Session*>(cls);
    if (!buffer || length < 0 || length > session->blockBytes)
        __builtin_trap();
    ++session->blocks;
}

void resend(void*, unsigned short, unsigned short count)
{
    if (count == 0)
        __builtin_trap();
}

struct Input {
    const uint8_t* at;
    const uint8_t* end;
    uint8_t byte() { return at < end ? *at++ : 0; }
    unsigned word() { return unsigned(byte()) << 8 | byte(); }
    std::string bytes(size_t length)
    {
        const size_t take = std::min(length, size_t(end - at));
        std::string out(reinterpret_cast<const char*>(at), take);
        at += take;
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static const unsigned char key[16] = {0x6e, 0x21, 0xb4, 0x09, 0xd3, 0x7a, 0x45, 0xf0,
                                          0x18, 0x8c, 0x2f, 0x93, 0x5b, 0xe7, 0x04, 0xca};
    static const unsigned char iv[16] = {0xa7, 0x3d, 0x60, 0xfe, 0x12, 0x89, 0xc4, 0x5e,
                                         0x0b, 0x77, 0xd2, 0x36, 0x9f, 0x41, 0xe8, 0x2a};
    Session session;
    raop_callbacks_t callbacks{};
    callbacks.cls = &session;
    callbacks.audio_process = &soundOut;
    const bool eld = data[0] & 1;
    raop_rtp_t* rtp = eld ? raop_rtp_init(&callbacks, "127.0.0.1", "96 mpeg4-generic/44100/2",
                                          "96 mode=AAC-eld; constantDuration=480", key, iv)
                          : raop_rtp_init(&callbacks, "127.0.0.1", "96 AppleLossless",
                                          "96 352 0 16 40 10 14 2 255 0 0 44100", key, iv);
    if (!rtp)
        __builtin_trap();
    // A slot of 16-bit stereo: the frames of the ALAC format's line, the AAC-ELD decoder's 4096 at most.
    int bits = 0, channels = 0, rate = 0;
    raop_rtp_get_format(rtp, &bits, &channels, &rate);
    if (bits != 16 || channels != 2)
        __builtin_trap();
    session.blockBytes = (eld ? 4096 : 352) * channels * bits / 8;
    // Resend requests go out while the sender gave a control port (the second byte's low bit).
    raop_rtp_start(rtp, data[1] & 1 ? 6001 : 0, 6002, 6003);
    Input in{data + 2, data + size};
    while (in.at < in.end) {
        switch (in.byte() % 8) {
        case 0:
        case 1: {
            const std::string datagram = in.bytes(in.byte() * 8u);
            raop_rtp_handle_datagram(rtp, reinterpret_cast<const unsigned char*>(datagram.data()),
                int(datagram.size()), &resend, nullptr);
            break;
        }
        case 2: raop_rtp_flush(rtp, int(in.word()) - (in.byte() & 1 ? 0x10000 : 0)); break;
        case 3: raop_rtp_set_volume(rtp, -float(in.byte()) / 4); break;
        case 4: {
            const std::string bytes = in.bytes(in.byte());
            if (in.byte() & 1)
                raop_rtp_set_metadata(rtp, bytes.data(), int(bytes.size()));
            else
                raop_rtp_set_coverart(rtp, bytes.data(), int(bytes.size()));
            break;
        }
        case 5: raop_rtp_set_progress(rtp, in.word() << 8, in.word() << 8, in.word() << 8); break;
        case 6: {
            const std::string id = in.bytes(in.byte() % 24);
            raop_rtp_remote_control_id(rtp, id.c_str(), "3161276954");
            break;
        }
        case 7:
            raop_rtp_stop(rtp);
            raop_rtp_start(rtp, 0, 6002, 6003);
            break;
        }
    }
    raop_rtp_process_events(rtp);
    raop_rtp_free(rtp);
    return 0;
}
