// Feeds arbitrary bytes to the mirroring receiver's request reader, as two reads
// split where the first byte says, and reads every request it cuts out.
#include "airplay/AirRequestReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype split = qsizetype(data[0]) * bytes.size() / 256;
    AirRequestReader reader;
    reader.append(bytes.left(split));
    for (int pass = 0; pass < 2; ++pass) {
        while (const auto request = reader.takeRequest()) {
            (void)request->headString();
            (void)request->info();
            (void)request->infos();
            const auto body = request->contentData();
            if (body && body->size() > request->bytes().size())
                __builtin_trap();
        }
        reader.append(bytes.mid(split));
    }
    return 0;
}
