// Feeds arbitrary bytes to the mirroring stream's packet reader, as two reads split
// where the first byte says, and reads the parameter sets of every codec packet.
#include "airplay/AirMirrorReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype split = qsizetype(data[0]) * bytes.size() / 256;
    airplay::AirMirrorReader reader;
    reader.append(bytes.left(split));
    for (int pass = 0; pass < 2; ++pass) {
        while (const auto packet = reader.takePacket()) {
            if (packet->payload.size() > qsizetype(airplay::AirMirrorReader::kMaxPayloadSize))
                __builtin_trap();
            if (packet->type != airplay::AirMirrorReader::CodecData)
                continue;
            if (const auto sets = airplay::AirMirrorReader::parameterSets(packet->payload);
                sets && sets->first.size() + sets->second.size() > packet->payload.size())
                __builtin_trap();
        }
        reader.append(bytes.mid(split));
    }
    return 0;
}
