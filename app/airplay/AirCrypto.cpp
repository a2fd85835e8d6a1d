#include "airplay/AirCrypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

namespace airplay {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

Pkey privateKey(int type, const Key32& bytes)
{
    return Pkey(EVP_PKEY_new_raw_private_key(type, nullptr, bytes.data(), bytes.size()));
}

Pkey publicKey(int type, const Key32& bytes)
{
    return Pkey(EVP_PKEY_new_raw_public_key(type, nullptr, bytes.data(), bytes.size()));
}

std::optional<Key32> rawPublicKey(EVP_PKEY* key)
{
    Key32 out{};
    size_t length = out.size();
    if (!key || EVP_PKEY_get_raw_public_key(key, out.data(), &length) != 1 || length != out.size())
        return std::nullopt;
    return out;
}

} // namespace

bool randomBytes(uint8_t* out, size_t count)
{
    return RAND_priv_bytes(out, int(count)) == 1;
}

std::array<uint8_t, 64> sha512(std::initializer_list<QByteArray> parts)
{
    std::array<uint8_t, 64> digest{};
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    unsigned length = 0;
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha512(), nullptr) == 1;
    for (const QByteArray& part : parts)
        ok = ok && EVP_DigestUpdate(ctx.get(), part.constData(), size_t(part.size())) == 1;
    if (!ok || EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1)
        digest.fill(0);
    return digest;
}

Block16 deriveKey16(const QByteArray& label, const uint8_t* secret, size_t secretLength)
{
    const auto digest = sha512({label, bytesOf(secret, secretLength)});
    Block16 out{};
    std::copy_n(digest.begin(), out.size(), out.begin());
    return out;
}

std::optional<Key32> x25519PublicKey(const Key32& secret)
{
    return rawPublicKey(privateKey(EVP_PKEY_X25519, secret).get());
}

std::optional<Key32> x25519SharedSecret(const Key32& secret, const Key32& peerPublic)
{
    Pkey own = privateKey(EVP_PKEY_X25519, secret);
    Pkey peer = publicKey(EVP_PKEY_X25519, peerPublic);
    if (!own || !peer)
        return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new(own.get(), nullptr));
    Key32 shared{};
    size_t length = shared.size();
    if (!ctx || EVP_PKEY_derive_init(ctx.get()) != 1 || EVP_PKEY_derive_set_peer(ctx.get(), peer.get()) != 1
        || EVP_PKEY_derive(ctx.get(), shared.data(), &length) != 1 || length != shared.size())
        return std::nullopt;
    // libcrypto refuses an all-zero result itself; the check stays so that no other
    // build of it can hand one on.
    if (std::all_of(shared.begin(), shared.end(), [](uint8_t b) { return b == 0; }))
        return std::nullopt;
    return shared;
}

std::optional<Key32> ed25519PublicKey(const Key32& seed)
{
    return rawPublicKey(privateKey(EVP_PKEY_ED25519, seed).get());
}

std::optional<Signature64> ed25519Sign(const Key32& seed, const QByteArray& message)
{
    Pkey key = privateKey(EVP_PKEY_ED25519, seed);
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    Signature64 signature{};
    size_t length = signature.size();
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), signature.data(), &length,
               reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()))
            != 1
        || length != signature.size())
        return std::nullopt;
    return signature;
}

bool ed25519Verify(const Key32& publicKeyBytes, const QByteArray& message, const uint8_t* signature)
{
    Pkey key = publicKey(EVP_PKEY_ED25519, publicKeyBytes);
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    return key && ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && EVP_DigestVerify(ctx.get(), signature, 64, reinterpret_cast<const unsigned char*>(message.constData()),
               size_t(message.size()))
        == 1;
}

struct AesCtrStream::Context {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~Context() { EVP_CIPHER_CTX_free(ctx); }
};

AesCtrStream::AesCtrStream() : m_context(std::make_unique<Context>()) {}

AesCtrStream::~AesCtrStream() = default;

bool AesCtrStream::setKey(const Block16& key, const Block16& counter)
{
    // libcrypto's counter mode keeps the used part of the keystream block between
    // updates and carries the increment over all 128 bits.
    m_keyed = m_context->ctx && EVP_CIPHER_CTX_reset(m_context->ctx) == 1
        && EVP_EncryptInit_ex(m_context->ctx, EVP_aes_128_ctr(), nullptr, key.data(), counter.data()) == 1;
    return m_keyed;
}

bool AesCtrStream::apply(uint8_t* bytes, size_t length)
{
    if (!m_keyed)
        return false;
    // Updates are cut to int-sized pieces; counter mode gives back exactly what it takes.
    while (length > 0) {
        const int piece = int(std::min<size_t>(length, 1 << 30));
        int written = 0;
        if (EVP_EncryptUpdate(m_context->ctx, bytes, &written, bytes, piece) != 1 || written != piece)
            return false;
        bytes += piece;
        length -= size_t(piece);
    }
    return true;
}

} // namespace airplay
