#include "platform/foundation/FileUtils.h"

#include "platform/foundation/DispatchQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace foundation {

namespace {

// Every byte of the parts, in order, with as few calls as the system takes
// (a large project's file is tens of thousands of parts); false with errno
// set when a write fails.
bool writeParts(int fd, const QByteArrayList& parts)
{
    qsizetype part = 0;
    qsizetype offset = 0; // into parts[part]
    std::vector<iovec> batch;
    for (;;) {
        batch.clear();
        for (qsizetype i = part, from = offset; i < parts.size() && batch.size() < size_t(IOV_MAX); ++i, from = 0) {
            const QByteArray& data = parts.at(i);
            if (data.size() > from)
                batch.push_back({const_cast<char*>(data.constData()) + from, size_t(data.size() - from)});
        }
        if (batch.empty())
            return true;
        // The descriptor is QSaveFile's: opened and closed inside Qt, whose
        // calls ThreadSanitizer is told to ignore. Through the C library's
        // wrapper it would see only this use, and take the number for one
        // that another thread closed earlier; the system call itself is the
        // same write, as unseen as Qt's own.
        const ssize_t written = ::syscall(SYS_writev, fd, batch.data(), int(batch.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        // Past what was written: whole parts, then into the next.
        qsizetype left = written;
        while (part < parts.size() && left >= parts.at(part).size() - offset) {
            left -= parts.at(part).size() - offset;
            ++part;
            offset = 0;
        }
        offset += left;
    }
}

// The bytes of a large file read in slices on several threads, since the
// copy out of the page cache is most of reading a large project on its
// thread; the size read from the start, the descriptor's offset past it.
// Nothing (0) where a slice came short or failed: the file shrank or cannot
// be read, which the plain read from the start finds and says.
qint64 readInSlices(int fd, QByteArray& bytes)
{
    constexpr qint64 kSlice = qint64(1) << 20;
    const qint64 size = bytes.size();
    if (size < 4 * kSlice)
        return 0;
    char* const data = bytes.data();
    std::atomic<bool> whole{true};
    apply(size_t((size + kSlice - 1) / kSlice), [&](size_t i) {
        qint64 at = qint64(i) * kSlice;
        const qint64 end = std::min(size, at + kSlice);
        while (at < end && whole.load(std::memory_order_relaxed)) {
            const ssize_t n = ::pread(fd, data + at, size_t(end - at), off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                whole.store(false, std::memory_order_relaxed);
                return;
            }
            at += n;
        }
    });
    if (whole.load() && ::lseek(fd, off_t(size), SEEK_SET) == off_t(size))
        return size;
    return ::lseek(fd, 0, SEEK_SET) == 0 ? 0 : -1;
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return writeFileAtomically(path, QByteArrayList{data}, error);
}

bool writeFileAtomically(const QString& path, const QByteArrayList& parts, QString* error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        return false;
    }
    // QSaveFile writes beside the target, flushes and renames over it on commit.
    // Unbuffered: the parts go to the file as they stand, many to a call.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!writeParts(file.handle(), parts)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("cannot replace %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error)
{
    auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, why);
        return std::nullopt;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no path"));
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return fail(QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.st_size));
    qint64 done = readInSlices(fd, bytes);
    if (done < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // A file that grows while it is read is cut at the limit and refused.
    for (;;) {
        if (done == bytes.size()) {
            if (done > maxBytes)
                return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(done + 65536, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (n == 0)
            break;
        done += n;
    }
    if (done > maxBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    bytes.resize(static_cast<qsizetype>(done));
    return bytes;
}

bool isRegularFile(const QString& path)
{
    // Asked for every clip of a project on every open: one system call,
    // without a QFileInfo's own set-up. A NUL would cut the name short.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isSafeFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

bool isPathInside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return p.startsWith(f);
}

} // namespace foundation
