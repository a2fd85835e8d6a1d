#include "airplay/AirReceiverIdentity.h"

#include "airplay/AirBytes.h"
#include "platform/foundation/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QStringList>

#include <openssl/crypto.h>

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace airplay {

namespace {

std::optional<airplay::Key32> readPrivateKey(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    airplay::Key32 seed{};
    // A key that others could read may have been copied: it is replaced, not used.
    const bool usable = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0 && info.st_size == off_t(seed.size())
        && ::read(fd, seed.data(), seed.size()) == ssize_t(seed.size());
    ::close(fd);
    if (!usable) {
        OPENSSL_cleanse(seed.data(), seed.size());
        return std::nullopt;
    }
    return seed;
}

bool writePrivateKey(const QString& path, const airplay::Key32& seed)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // Written beside the final name with owner-only bits from the start, then renamed
    // over it, so no moment exists in which the key is readable by others or half written.
    QByteArray temporary = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, seed.data(), seed.size()) == ssize_t(seed.size())
        && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

} // namespace

QString AirReceiverIdentity::keyFilePath()
{
    return QDir(foundation::AppFolders::applicationSupport()).filePath(QStringLiteral("AirPlay/receiver.key"));
}

std::optional<AirReceiverIdentity> AirReceiverIdentity::loadOrCreate()
{
    const QString path = keyFilePath();
    auto seed = readPrivateKey(path);
    if (!seed) {
        airplay::Key32 fresh{};
        if (!airplay::randomBytes(fresh.data(), fresh.size()) || !writePrivateKey(path, fresh))
            return std::nullopt;
        seed = fresh;
    }
    auto identity = fromSeed(*seed);
    OPENSSL_cleanse(seed->data(), seed->size());
    return identity;
}

std::optional<AirReceiverIdentity> AirReceiverIdentity::fromSeed(const airplay::Key32& seed)
{
    const auto publicKey = airplay::ed25519PublicKey(seed);
    if (!publicKey)
        return std::nullopt;
    AirReceiverIdentity identity;
    identity.m_seed = seed;
    identity.m_publicKey = *publicKey;
    return identity;
}

const AirReceiverIdentity* AirReceiverIdentity::shared()
{
    static std::mutex lock;
    static std::optional<AirReceiverIdentity> identity;
    std::lock_guard guard(lock);
    if (!identity)
        identity = loadOrCreate();
    return identity ? &*identity : nullptr;
}

QString AirReceiverIdentity::macAddressText()
{
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (interface.type() != QNetworkInterface::Ethernet)
            continue;
        const QString address = interface.hardwareAddress();
        if (!address.isEmpty())
            return address.toUpper();
    }
    return {};
}

std::array<uint8_t, 6> AirReceiverIdentity::macBytes(const QString& macText)
{
    std::array<uint8_t, 6> bytes{};
    const QStringList pieces = macText.split(QLatin1Char(':'));
    if (macText.isEmpty() || pieces.size() < 6)
        return bytes;
    for (int i = 0; i < 6; ++i) {
        const QByteArray piece = pieces.at(i).toLatin1();
        unsigned char* decoded = hex_text_to_bytes(piece.constData(), size_t(piece.size()));
        bytes[size_t(i)] = decoded && piece.size() >= 2 ? decoded[0] : 0;
        std::free(decoded);
    }
    return bytes;
}

} // namespace airplay
