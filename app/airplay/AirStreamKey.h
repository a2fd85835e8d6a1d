#pragma once

// The step that turns a first SETUP's 72-byte "ekey" into the sender's 16-byte stream
// key. Senders of the commercial kind wrap that key in a proprietary scheme that is
// not available here; the one scheme built in carries it encrypted under the
// pair-verify secret, and such senders are refused.

#include "airplay/AirCrypto.h"

#include <QByteArray>

#include <optional>

namespace airplay {

struct AirPairingRecord;

class AirStreamKeyUnwrap
{
public:
    static constexpr qsizetype kEkeyLength = 72;

    virtual ~AirStreamKeyUnwrap() = default;
    // The stream key, or none when the ekey is not one this step reads.
    virtual std::optional<airplay::Block16> unwrap(const QByteArray& ekey, const AirPairingRecord& record) const = 0;
};

// The pair-verify scheme. Layout of the ekey:
//   0..3   "PVK1"
//   4..15  zero
//   16..31 the stream key, AES-128-CTR with key and counter block the first 16 bytes
//          of SHA-512 over "AirPlay-Ekey-Key" / "AirPlay-Ekey-IV" and the 32-byte
//          X25519 secret of the connection's pair-verify
//   32..71 zero
class PairVerifyStreamKey final : public AirStreamKeyUnwrap
{
public:
    std::optional<airplay::Block16> unwrap(const QByteArray& ekey, const AirPairingRecord& record) const override;
    // The sender's side: the ekey that carries `streamKey` under `sharedSecret`.
    static QByteArray wrap(const airplay::Block16& streamKey, const airplay::Key32& sharedSecret);
    // True for an ekey of the proprietary scheme, which starts with "FPLY".
    static bool isProprietary(const QByteArray& ekey);
};

} // namespace airplay
