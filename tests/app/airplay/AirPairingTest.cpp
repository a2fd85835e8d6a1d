// The receiver's cryptography and pairing: libcrypto's primitives against the
// published test vectors, the counter-mode stream across calls, the receiver's
// kept key, both pair-verify steps and the stream key carried in the ekey.

#include "airplay/AirCrypto.h"
#include "airplay/AirReceiverIdentity.h"
#include "airplay/AirStreamKey.h"
#include "airplay/RSATools.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace airplay;

namespace {

template <size_t N>
std::array<uint8_t, N> hexArray(const char* hex)
{
    return *arrayOf<N>(QByteArray::fromHex(hex));
}

QByteArray hexOf(const QByteArray& bytes)
{
    return bytes.toHex();
}

// The sender's half of pair-verify, written from the exchange's description.
struct Sender {
    Key32 xSecret{};
    Key32 edSeed{};
    Key32 xPublic{};
    Key32 edPublic{};
    Sender()
    {
        randomBytes(xSecret.data(), 32);
        randomBytes(edSeed.data(), 32);
        xPublic = *x25519PublicKey(xSecret);
        edPublic = *ed25519PublicKey(edSeed);
    }
    QByteArray step1() const { return QByteArray("\x01\0\0\0", 4) + bytesOf(xPublic) + bytesOf(edPublic); }
    // Checks the receiver's answer and makes step 2's body, encrypted where the
    // receiver's keystream stopped.
    std::optional<QByteArray> step2(const QByteArray& answer, const Key32& receiverEd, bool corrupt = false) const
    {
        const auto receiverX = *arrayOf<32>(answer);
        auto signature = *arrayOf<64>(answer, 32);
        const auto shared = *x25519SharedSecret(xSecret, receiverX);
        AesCtrStream cipher;
        cipher.setKey(deriveKey16("Pair-Verify-AES-Key", shared.data(), 32),
                      deriveKey16("Pair-Verify-AES-IV", shared.data(), 32));
        cipher.apply(signature.data(), 64);
        if (!ed25519Verify(receiverEd, bytesOf(receiverX) + bytesOf(xPublic), signature.data()))
            return std::nullopt;
        auto own = *ed25519Sign(edSeed, bytesOf(xPublic) + bytesOf(receiverX));
        if (corrupt)
            own[7] ^= 0x40;
        cipher.apply(own.data(), 64);
        return QByteArray(4, '\0') + bytesOf(own);
    }
};

} // namespace

TEST(AirCrypto, MatchesThePublishedVectors)
{
    // RFC 7748, section 6.1.
    const auto alice = hexArray<32>("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const auto bobPublic = hexArray<32>("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    EXPECT_EQ(hexOf(bytesOf(*x25519PublicKey(alice))), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(hexOf(bytesOf(*x25519SharedSecret(alice, bobPublic))),
              "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
    // RFC 8032, section 7.1, test 2 (one-byte message).
    const auto seed = hexArray<32>("4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb");
    const auto publicKey = *ed25519PublicKey(seed);
    EXPECT_EQ(hexOf(bytesOf(publicKey)), "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
    const auto signature = *ed25519Sign(seed, QByteArray("\x72", 1));
    EXPECT_EQ(hexOf(bytesOf(signature)),
              "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
              "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
    EXPECT_TRUE(ed25519Verify(publicKey, QByteArray("\x72", 1), signature.data()));
    EXPECT_FALSE(ed25519Verify(publicKey, QByteArray("\x73", 1), signature.data()));
}

TEST(AirCrypto, RefusesSharedSecretsOfSmallOrderKeys)
{
    Key32 secret{};
    randomBytes(secret.data(), 32);
    // The zero point and the point of order 1 (u = 1) give an all-zero result for any key.
    Key32 zero{};
    Key32 one{};
    one[0] = 1;
    EXPECT_FALSE(x25519SharedSecret(secret, zero));
    EXPECT_FALSE(x25519SharedSecret(secret, one));
    // A point of order 8 (RFC 7748 errata list), little-endian.
    EXPECT_FALSE(x25519SharedSecret(secret, hexArray<32>("e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800")));
}

TEST(AirCrypto, CounterModeRunsOnAcrossCallsAndCarriesOverAllBits)
{
    Block16 key{};
    for (size_t i = 0; i < 16; ++i)
        key[i] = uint8_t(0x31 + 7 * i);
    // The low 64 bits all ones: the second block's counter carries into the high half.
    Block16 counter{};
    std::fill(counter.begin() + 8, counter.end(), 0xff);
    QByteArray whole(128, '\x5a');
    AesCtrStream one;
    one.setKey(key, counter);
    one.apply(reinterpret_cast<uint8_t*>(whole.data()), 128);

    // 100 and 28 bytes: the second call starts in the middle of the seventh block.
    QByteArray split(128, '\x5a');
    AesCtrStream two;
    two.setKey(key, counter);
    two.apply(reinterpret_cast<uint8_t*>(split.data()), 100);
    two.apply(reinterpret_cast<uint8_t*>(split.data()) + 100, 28);
    EXPECT_EQ(split, whole);

    Block16 carried{};
    carried[7] = 1;
    QByteArray second(16, '\x5a');
    AesCtrStream fresh;
    fresh.setKey(key, carried);
    fresh.apply(reinterpret_cast<uint8_t*>(second.data()), 16);
    EXPECT_EQ(whole.mid(16, 16), second);
}

TEST(AirReceiverIdentity, KeepsOneOwnerOnlyKeyAndReplacesAnExposedOne)
{
    const QString path = AirReceiverIdentity::keyFilePath();
    QFile::remove(path);
    const auto first = AirReceiverIdentity::loadOrCreate();
    ASSERT_TRUE(first);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_EQ(*ed25519PublicKey(first->seed()), first->publicKey());

    const auto again = AirReceiverIdentity::loadOrCreate();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->publicKey(), first->publicKey());

    // A key that others could read is not used again.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    const auto replaced = AirReceiverIdentity::loadOrCreate();
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced->publicKey(), first->publicKey());
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The key lives in the test's own data folder, never the user's.
    EXPECT_TRUE(path.startsWith(QDir::homePath()));
}

TEST(RSATools, PairVerifyAcceptsOnlyTheSenderThatSigned)
{
    const auto identity = AirReceiverIdentity::loadOrCreate();
    ASSERT_TRUE(identity);
    RSATools tools(*identity);
    Sender sender;
    EXPECT_EQ(tools.pairSetup(bytesOf(sender.edPublic)), bytesOf(identity->publicKey()));

    // Step 2 with nothing before it, and twice the same valid exchange in a row, each
    // with fresh keys.
    EXPECT_FALSE(tools.pairVerifyStep2(QByteArray(68, '\0')));
    Key32 lastShared{};
    for (int round = 0; round < 2; ++round) {
        const auto answer = tools.pairVerifyStep1(sender.step1());
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->size(), 96);
        EXPECT_FALSE(tools.isVerified());
        const auto body = sender.step2(*answer, identity->publicKey());
        ASSERT_TRUE(body) << "the receiver's signature did not check out";
        EXPECT_TRUE(tools.pairVerifyStep2(*body));
        EXPECT_TRUE(tools.isVerified());
        EXPECT_NE(tools.pari_Data().sharedSecret, lastShared);
        lastShared = tools.pari_Data().sharedSecret;
        // The same step 2 again is not a new proof.
        EXPECT_FALSE(tools.pairVerifyStep2(*body));
        EXPECT_FALSE(tools.isVerified());
    }

    // A signature that does not match the sender's key.
    const auto answer = tools.pairVerifyStep1(sender.step1());
    ASSERT_TRUE(answer);
    EXPECT_FALSE(tools.pairVerifyStep2(*sender.step2(*answer, identity->publicKey(), true)));
    EXPECT_FALSE(tools.isVerified());
}

TEST(RSATools, PairVerifyRefusesShortBodiesAndSmallOrderKeys)
{
    const auto identity = AirReceiverIdentity::loadOrCreate();
    ASSERT_TRUE(identity);
    RSATools tools(*identity);
    Sender sender;
    const QByteArray body = sender.step1();
    for (const qsizetype length : {qsizetype(0), qsizetype(1), qsizetype(36), qsizetype(67)})
        EXPECT_FALSE(tools.pairVerifyStep1(body.left(length))) << length;
    QByteArray zeroKey = body;
    zeroKey.replace(4, 32, QByteArray(32, '\0'));
    EXPECT_FALSE(tools.pairVerifyStep1(zeroKey));
    // A step 1 that failed leaves nothing for a step 2 to finish.
    EXPECT_FALSE(tools.pairVerifyStep2(QByteArray(68, '\0')));
    const auto answer = tools.pairVerifyStep1(body);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(tools.pairVerifyStep2(sender.step2(*answer, identity->publicKey())->left(40)));
}

TEST(PairVerifyStreamKey, CarriesTheKeyUnderThePairingSecretOnly)
{
    AirPairingRecord record;
    randomBytes(record.sharedSecret.data(), 32);
    const auto streamKey = hexArray<16>("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    const QByteArray ekey = PairVerifyStreamKey::wrap(streamKey, record.sharedSecret);
    ASSERT_EQ(ekey.size(), 72);
    EXPECT_EQ(ekey.indexOf(bytesOf(streamKey)), -1) << "the key travels in the clear";

    PairVerifyStreamKey unwrap;
    EXPECT_EQ(unwrap.unwrap(ekey, record), streamKey);
    AirPairingRecord other = record;
    other.sharedSecret[31] ^= 1;
    EXPECT_NE(unwrap.unwrap(ekey, other), streamKey);
    EXPECT_FALSE(unwrap.unwrap(ekey.left(71), record));
    QByteArray proprietary = ekey;
    proprietary.replace(0, 4, "FPLY");
    EXPECT_FALSE(unwrap.unwrap(proprietary, record));
    EXPECT_TRUE(PairVerifyStreamKey::isProprietary(proprietary));
}
