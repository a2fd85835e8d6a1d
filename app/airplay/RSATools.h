#pragma once

// One sender's cryptographic state: the pairing record that pair-setup and
// pair-verify fill, and the counter-mode state that decrypts its mirroring stream.

#include "airplay/AirCrypto.h"

#include <QByteArray>

#include <mutex>
#include <optional>

namespace airplay {

class AirReceiverIdentity;

struct AirPairingRecord {
    airplay::Key32 receiverX25519Public{};
    airplay::Key32 receiverX25519Secret{};
    airplay::Key32 sharedSecret{};
    airplay::Key32 senderX25519Public{};
    airplay::Key32 receiverEd25519Public{};
    airplay::Key32 receiverEd25519Seed{};
    airplay::Key32 senderEd25519Public{};
    airplay::Block16 streamKey{};
    airplay::Block16 streamEiv{};
    airplay::Block16 audioKey{};
    airplay::Block16 audioIv{};
    bool hasStreamKey = false;
};

class RSATools
{
public:
    // Pair-verify bodies are a step byte, three unread bytes and two 32-byte values.
    static constexpr qsizetype kPairVerifyBodyLength = 68;

    explicit RSATools(const AirReceiverIdentity& identity);
    ~RSATools();
    RSATools(const RSATools&) = delete;
    RSATools& operator=(const RSATools&) = delete;

    AirPairingRecord& pari_Data() { return m_record; }
    const AirPairingRecord& pari_Data() const { return m_record; }

    // Pair-setup: a 32-byte body is the sender's Ed25519 key; the answer is ours.
    QByteArray pairSetup(const QByteArray& body);
    // Pair-verify step 1: a new X25519 key, the shared secret with the sender's key and
    // our signature, encrypted; the 96-byte answer body, or none for a short body, a
    // sender key of small order or no random bytes. Starts a new pairing either way.
    std::optional<QByteArray> pairVerifyStep1(const QByteArray& body);
    // Pair-verify step 2: the sender's signature, decrypted where step 1's keystream
    // stopped, checked against its Ed25519 key. False without a step 1 before it.
    bool pairVerifyStep2(const QByteArray& body);
    // True once a pair-verify finished with a valid signature, until the next step.
    bool isVerified() const { return m_verified; }

    // The mirroring stream's counter mode: keyed at each mirroring set-up (on the main
    // thread), continued across all packets of the connection (on the stream's thread).
    bool g_aes_crt_setkey(const airplay::Block16& key, const airplay::Block16& counter);
    bool g_aes_ctr_encrypt(uint8_t* bytes, size_t length);

private:
    AirPairingRecord m_record;
    airplay::AesCtrStream m_pairVerifyCipher;
    std::mutex m_streamLock;
    airplay::AesCtrStream m_streamCipher;
    bool m_stepOneDone = false;
    bool m_verified = false;
};

} // namespace airplay
