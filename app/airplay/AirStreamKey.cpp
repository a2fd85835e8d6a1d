/*
 * Carries a 16-byte stream key inside a 72-byte ekey, encrypted under the pair-verify secret. wrap
 * and unwrap both go through applyCipher, and the secret must be the same on both sides.
 */
#include "airplay/AirStreamKey.h"

#include "airplay/RSATools.h"

namespace airplay {

namespace {

const QByteArray kMagic = QByteArrayLiteral("PVK1");
constexpr qsizetype kKeyOffset = 16;

// Encrypts and decrypts alike, since counter mode XORs the same key stream in both directions. The
// key comes by value and is changed in place.
std::optional<airplay::Block16> applyCipher(airplay::Block16 key, const airplay::Key32& sharedSecret)
{
    airplay::AesCtrStream cipher;
    const auto cipherKey
        = airplay::deriveKey16(QByteArrayLiteral("AirPlay-Ekey-Key"), sharedSecret.data(), sharedSecret.size());
    const auto counter = airplay::deriveKey16(QByteArrayLiteral("AirPlay-Ekey-IV"), sharedSecret.data(), sharedSecret.size());
    if (!cipher.setKey(cipherKey, counter) || !cipher.apply(key.data(), key.size()))
        return std::nullopt;
    return key;
}

} // namespace

std::optional<airplay::Block16> PairVerifyStreamKey::unwrap(const QByteArray& ekey, const AirPairingRecord& record) const
{
    // Length and magic are checked first, so bytes 16 to 31 exist when the key is cut out; the
    // remaining bytes are not looked at.
    if (ekey.size() != kEkeyLength || !ekey.startsWith(kMagic))
        return std::nullopt;
    const auto encrypted = airplay::arrayOf<16>(ekey, kKeyOffset);
    return encrypted ? applyCipher(*encrypted, record.sharedSecret) : std::nullopt;
}

QByteArray PairVerifyStreamKey::wrap(const airplay::Block16& streamKey, const airplay::Key32& sharedSecret)
{
    QByteArray ekey(kEkeyLength, '\0');
    ekey.replace(0, kMagic.size(), kMagic);
    if (const auto encrypted = applyCipher(streamKey, sharedSecret))
        ekey.replace(kKeyOffset, 16, airplay::bytesOf(*encrypted));
    return ekey;
}

bool PairVerifyStreamKey::isProprietary(const QByteArray& ekey)
{
    return ekey.startsWith("FPLY");
}

} // namespace airplay
