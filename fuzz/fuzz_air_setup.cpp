// Feeds arbitrary bytes to the reader of a SETUP's binary property list and to the
// stream-key step that reads its "ekey".
#include "airplay/AirSetupRequest.h"
#include "airplay/AirStreamKey.h"
#include "airplay/RSATools.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const airplay::AirSetupRequest setup = airplay::AirSetupRequest::fromBody(body);
    if (setup.timingPort < 0 || setup.timingPort > 65535)
        __builtin_trap();
    if (setup.ekey) {
        airplay::AirPairingRecord record;
        record.sharedSecret.fill(0x5c);
        (void)airplay::PairVerifyStreamKey().unwrap(*setup.ekey, record);
        (void)airplay::PairVerifyStreamKey::isProprietary(*setup.ekey);
    }
    return 0;
}
