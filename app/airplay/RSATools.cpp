#include "airplay/RSATools.h"

#include "airplay/AirReceiverIdentity.h"

#include <openssl/crypto.h>

namespace airplay {

RSATools::RSATools(const AirReceiverIdentity& identity)
{
    m_record.receiverEd25519Public = identity.publicKey();
    m_record.receiverEd25519Seed = identity.seed();
}

RSATools::~RSATools()
{
    OPENSSL_cleanse(&m_record, sizeof(m_record));
}

QByteArray RSATools::pairSetup(const QByteArray& body)
{
    if (const auto key = airplay::arrayOf<32>(body); key && body.size() == 32)
        m_record.senderEd25519Public = *key;
    return airplay::bytesOf(m_record.receiverEd25519Public);
}

std::optional<QByteArray> RSATools::pairVerifyStep1(const QByteArray& body)
{
    m_stepOneDone = false;
    m_verified = false;
    const auto senderX = airplay::arrayOf<32>(body, 4);
    const auto senderEd = airplay::arrayOf<32>(body, 36);
    if (body.size() < kPairVerifyBodyLength || !senderX || !senderEd)
        return std::nullopt;
    m_record.senderX25519Public = *senderX;
    m_record.senderEd25519Public = *senderEd;

    if (!airplay::randomBytes(m_record.receiverX25519Secret.data(), m_record.receiverX25519Secret.size()))
        return std::nullopt;
    const auto ownPublic = airplay::x25519PublicKey(m_record.receiverX25519Secret);
    const auto shared = airplay::x25519SharedSecret(m_record.receiverX25519Secret, *senderX);
    if (!ownPublic || !shared)
        return std::nullopt;
    m_record.receiverX25519Public = *ownPublic;
    m_record.sharedSecret = *shared;

    const QByteArray ownThenSender = airplay::bytesOf(*ownPublic) + airplay::bytesOf(*senderX);
    auto signature = airplay::ed25519Sign(m_record.receiverEd25519Seed, ownThenSender);
    const auto key = airplay::deriveKey16(QByteArrayLiteral("Pair-Verify-AES-Key"), shared->data(), shared->size());
    const auto counter = airplay::deriveKey16(QByteArrayLiteral("Pair-Verify-AES-IV"), shared->data(), shared->size());
    if (!signature || !m_pairVerifyCipher.setKey(key, counter)
        || !m_pairVerifyCipher.apply(signature->data(), signature->size()))
        return std::nullopt;
    m_stepOneDone = true;
    return airplay::bytesOf(*ownPublic) + airplay::bytesOf(*signature);
}

bool RSATools::pairVerifyStep2(const QByteArray& body)
{
    auto signature = airplay::arrayOf<64>(body, 4);
    // A step 2 is good once; a repeat must start over with step 1.
    const bool ready = m_stepOneDone;
    m_stepOneDone = false;
    m_verified = false;
    if (!ready || !signature || !m_pairVerifyCipher.apply(signature->data(), signature->size()))
        return false;
    const QByteArray senderThenOwn = airplay::bytesOf(m_record.senderX25519Public)
        + airplay::bytesOf(m_record.receiverX25519Public);
    m_verified = airplay::ed25519Verify(m_record.senderEd25519Public, senderThenOwn, signature->data());
    return m_verified;
}

bool RSATools::g_aes_crt_setkey(const airplay::Block16& key, const airplay::Block16& counter)
{
    std::lock_guard guard(m_streamLock);
    return m_streamCipher.setKey(key, counter);
}

bool RSATools::g_aes_ctr_encrypt(uint8_t* bytes, size_t length)
{
    std::lock_guard guard(m_streamLock);
    return m_streamCipher.apply(bytes, length);
}

} // namespace airplay
