#pragma once

// The receiver's cryptography over libcrypto: random bytes, SHA-512, X25519,
// Ed25519 and an AES-128 counter-mode stream that runs on across calls.

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace airplay {

using Key32 = std::array<uint8_t, 32>;
using Block16 = std::array<uint8_t, 16>;
using Signature64 = std::array<uint8_t, 64>;

// Bytes from the system's random source; false when it cannot give them, in which
// case nothing may be made from `out`.
bool randomBytes(uint8_t* out, size_t count);

// SHA-512 over the concatenation of the given parts.
std::array<uint8_t, 64> sha512(std::initializer_list<QByteArray> parts);
// The first 16 bytes of SHA-512 over a label followed by a secret: how every key and
// counter block of the pairing and the streams is made.
Block16 deriveKey16(const QByteArray& label, const uint8_t* secret, size_t secretLength);

// The public key of an X25519 secret key (RFC 7748).
std::optional<Key32> x25519PublicKey(const Key32& secret);
// The shared secret of our secret key and a peer's public key. None when the peer's
// key is of small order: the result would be all zero, known to anyone listening.
std::optional<Key32> x25519SharedSecret(const Key32& secret, const Key32& peerPublic);

// The Ed25519 public key of a 32-byte seed (RFC 8032).
std::optional<Key32> ed25519PublicKey(const Key32& seed);
std::optional<Signature64> ed25519Sign(const Key32& seed, const QByteArray& message);
bool ed25519Verify(const Key32& publicKey, const QByteArray& message, const uint8_t* signature);

// AES-128 in counter mode with a 128-bit big-endian counter; each call continues the
// keystream where the last one stopped, so encrypting and decrypting are one
// operation that may be split anywhere.
class AesCtrStream
{
public:
    AesCtrStream();
    ~AesCtrStream();
    AesCtrStream(const AesCtrStream&) = delete;
    AesCtrStream& operator=(const AesCtrStream&) = delete;

    // Keys the stream and starts it at the counter block, position 0.
    bool setKey(const Block16& key, const Block16& counter);
    bool isKeyed() const { return m_keyed; }
    // XORs the bytes with the keystream in place; false when not keyed.
    bool apply(uint8_t* bytes, size_t length);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
    bool m_keyed = false;
};

inline QByteArray bytesOf(const uint8_t* data, size_t length)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(length));
}
template <size_t N>
QByteArray bytesOf(const std::array<uint8_t, N>& array)
{
    return bytesOf(array.data(), N);
}
template <size_t N>
std::optional<std::array<uint8_t, N>> arrayOf(const QByteArray& bytes, qsizetype offset = 0)
{
    if (offset < 0 || bytes.size() - offset < qsizetype(N))
        return std::nullopt;
    std::array<uint8_t, N> out{};
    std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()) + offset, N, out.begin());
    return out;
}

} // namespace airplay
