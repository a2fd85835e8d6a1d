// Feeds arbitrary datagrams to a sender's sound path: the jitter buffer, its
// decryption and the ALAC or AAC-ELD decoder over libavcodec (the first byte picks the
// codec). Each datagram is one length byte and that many bytes; every slot handed
// out must fit its slot.
#include "airplay/raop_buffer.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    av_log_set_level(AV_LOG_QUIET);
    static const unsigned char key[16] = {0x13, 0x8f, 0x02, 0xd4, 0x77, 0x61, 0xa9, 0x3e,
                                          0x50, 0xc2, 0x0b, 0xee, 0x95, 0x44, 0x1a, 0x7d};
    static const unsigned char iv[16] = {0xf1, 0x06, 0x39, 0x8a, 0x2c, 0xd5, 0x70, 0x1b,
                                         0xe4, 0x93, 0x4f, 0x08, 0xbb, 0x62, 0xc7, 0x2d};
    const bool eld = data[0] & 1;
    raop_buffer_t* buffer = eld
        ? raop_buffer_init("96 mpeg4-generic/44100/2", "96 mode=AAC-eld; constantDuration=480", key, iv, 1, 3)
        : raop_buffer_init("96 AppleLossless", "96 352 0 16 40 10 14 2 255 0 0 44100", key, iv, 1, 1);
    if (!buffer)
        __builtin_trap();
    const int slotBytes = int(raop_buffer_get_config(buffer)->frameLength) * 4;
    size_t at = 1;
    while (at < size) {
        const size_t length = data[at++] * 8u;
        const size_t take = length < size - at ? length : size - at;
        raop_buffer_queue(buffer, data + at, static_cast<unsigned short>(take), 1);
        at += take;
        int out = 0;
        while (raop_buffer_dequeue(buffer, &out, at & 1)) {
            if (out < 0 || out > slotBytes)
                __builtin_trap();
        }
    }
    raop_buffer_free(buffer);
    return 0;
}
