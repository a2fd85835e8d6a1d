#pragma once

// The receiver's identity: its long-term Ed25519 key and the MAC address it
// announces. Senders remember a receiver by its public key, so the key is made once
// and kept in the user's data folder, readable by the user alone; it is never logged.

#include "airplay/AirCrypto.h"

#include <QString>

#include <array>
#include <optional>

namespace airplay {

class AirReceiverIdentity
{
public:
    // The key file inside the application-support folder.
    static QString keyFilePath();
    // Reads the kept key, or makes and keeps a new one from random bytes when there is
    // none, it is damaged or others may read it. None when no random bytes or no
    // private file could be had: a receiver must not start with a guessable key.
    static std::optional<AirReceiverIdentity> loadOrCreate();
    // An identity of a given seed, kept nowhere (the fuzz targets' fixed receiver).
    static std::optional<AirReceiverIdentity> fromSeed(const airplay::Key32& seed);
    // The key made or read first in this process; later calls reuse it.
    static const AirReceiverIdentity* shared();

    const airplay::Key32& seed() const { return m_seed; }
    const airplay::Key32& publicKey() const { return m_publicKey; }

    // The address of the first Ethernet-like interface as "%02X" pairs joined by ":",
    // empty without one.
    static QString macAddressText();
    // The six bytes of a MAC text; all zero for an empty or short one.
    static std::array<uint8_t, 6> macBytes(const QString& macText);

private:
    airplay::Key32 m_seed{};
    airplay::Key32 m_publicKey{};
};

} // namespace airplay
