// Feeds arbitrary pair-setup and pair-verify bodies to a receiver's pairing state:
// the first byte picks whether step 2 follows a genuine step 1 (so that the
// decryption and the signature check see the bytes) or stands alone.
#include "airplay/AirReceiverIdentity.h"
#include "airplay/RSATools.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const auto identity = airplay::AirReceiverIdentity::fromSeed(airplay::Key32{7, 1, 2, 3});
    airplay::RSATools tools(*identity);
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    tools.pairSetup(body);
    if (data[0] & 1) {
        // A genuine sender key: 9 is the X25519 base point.
        QByteArray step1("\x01\0\0\0", 4);
        step1 += QByteArray(1, '\x09') + QByteArray(31, '\0') + QByteArray(32, '\x21');
        if (!tools.pairVerifyStep1(step1))
            __builtin_trap();
    } else {
        const auto answer = tools.pairVerifyStep1(body);
        if (answer && answer->size() != 96)
            __builtin_trap();
    }
    const bool verified = tools.pairVerifyStep2(body);
    if (verified != tools.isVerified())
        __builtin_trap();
    return 0;
}
