// Feeds arbitrary bytes to the mirroring stream as its connection would, in two
// reads split where the first byte says: packets are cut out, pictures decrypted
// with the stream's counter mode (FuzzMirrorKey.h) and decoded, codec packets set
// the decoder up from their parameter sets, as the receiver does.
#include "FuzzMirrorKey.h"

#include "airplay/AirMirrorPackets.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype split = qsizetype(data[0]) * bytes.size() / 256;
    airplay::AesCtrStream cipher;
    if (!cipher.setKey(fuzzmirror::kKey, fuzzmirror::kCounter))
        __builtin_trap();
    airplay::AirMirrorPackets::Sink sink;
    sink.decrypt = [&cipher](uint8_t* at, size_t length) { return cipher.apply(at, length); };
    sink.packet = [](const QByteArray& payload, int type) {
        if (payload.size() > qsizetype(airplay::AirMirrorReader::kMaxPayloadSize))
            __builtin_trap();
        if (type != airplay::AirMirrorReader::CodecData)
            return;
        if (const auto sets = airplay::AirMirrorReader::parameterSets(payload);
            sets && sets->first.size() + sets->second.size() > payload.size())
            __builtin_trap();
    };
    sink.picture = [](const media::PixelBufferPtr& picture) {
        if (picture->width() <= 0 || picture->height() <= 0)
            __builtin_trap();
    };
    airplay::AirMirrorPackets packets(std::move(sink));
    if (packets.append(bytes.left(split)))
        packets.append(bytes.mid(split));
    packets.finish();
    return 0;
}
