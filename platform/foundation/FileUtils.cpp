#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "platform/foundation/DispatchQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace foundation {

namespace {

// How much is written between starts of the disk's writing of a large file.
constexpr qsizetype kFlushStep = qsizetype(2) << 20;

// Every byte of the parts, in order, with as few calls as the system takes
// (a large project's file is tens of thousands of parts) but no more than
// about kFlushStep a call (a large part split), `written` told after each; false with errno set
// when a write fails.
template <typename Written>
bool writeParts(int fd, const QByteArrayList& parts, const Written& written)
{
    qsizetype part = 0;
    qsizetype offset = 0; // into parts[part]
    std::vector<iovec> batch;
    for (;;) {
        batch.clear();
        qsizetype bytes = 0;
        for (qsizetype i = part, from = offset;
             i < parts.size() && batch.size() < size_t(IOV_MAX) && bytes < kFlushStep; ++i, from = 0) {
            const QByteArray& data = parts.at(i);
            const qsizetype length = std::min(data.size() - from, kFlushStep - bytes);
            if (length > 0) {
                batch.push_back({const_cast<char*>(data.constData()) + from, size_t(length)});
                bytes += length;
            }
        }
        if (batch.empty())
            return true;
        // The descriptor is QSaveFile's: opened and closed inside Qt, whose
        // calls ThreadSanitizer is told to ignore. Through the C library's
        // wrapper it would see only this use, and take the number for one
        // that another thread closed earlier; the system call itself is the
        // same write, as unseen as Qt's own.
        const ssize_t done = ::syscall(SYS_writev, fd, batch.data(), int(batch.size()));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = EIO;
            return false;
        }
        written(qsizetype(done));
        // Past what was written: whole parts, then into the next.
        qsizetype left = done;
        while (part < parts.size() && left >= parts.at(part).size() - offset) {
            left -= parts.at(part).size() - offset;
            ++part;
            offset = 0;
        }
        offset += left;
    }
}

// The two queues below are kept for the whole process, never destroyed:
// a file may be written on any thread (a media probe's cache on the global
// queue), also while the process ends and its statics go, and a queue
// destroyed then would be posted to after its end.

// Where large files are put on disk while they are still being written.
const std::shared_ptr<DispatchQueue>& flushQueue()
{
    static const auto* queue = new std::shared_ptr<DispatchQueue>(DispatchQueue::serial(QStringLiteral("FileFlush")));
    return *queue;
}

// Where replaced files are let go: freeing a large file's space takes the
// system a while, which neither a writer nor the next file's flush waits for.
const std::shared_ptr<DispatchQueue>& releaseQueue()
{
    static const auto* queue = new std::shared_ptr<DispatchQueue>(DispatchQueue::serial(QStringLiteral("FileRelease")));
    return *queue;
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

// A large buffer about to be filled is asked to be backed by the system's
// large pages where it offers them: filling a project's file a small page at
// a time takes tens of thousands of faults, most of reading it.
void backWithLargePages(QByteArray& bytes)
{
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    if (bytes.size() < qsizetype(4 * kLargePage))
        return;
    const auto begin = reinterpret_cast<uintptr_t>(bytes.data());
    const uintptr_t from = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = (begin + uintptr_t(bytes.size())) & ~(kLargePage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    return writeFileAtomically(path, QByteArrayList{data}, error);
}

bool writeFileAtomically(const QString& path, const QByteArrayList& parts, QString* error)
{
    AtomicFileWriter file(path);
    return file.open(error) && file.write(parts, error) && file.commit(error);
}

struct AtomicFileWriter::State {
    // The background flush of what is written so far, shared with its block.
    struct Flush {
        std::mutex mutex;
        std::condition_variable done;
        qsizetype written = 0; // bytes in the file
        qsizetype flushed = 0; // of them, on disk or being put there
        bool running = false;
        bool stopped = false; // commit or cancel: no further flush starts
        // A flush failed: the system says so once, so commit must hear it here.
        int error = 0;
    };

    explicit State(const QString& target) : path(target), file(target) {}

    // Lets a flush under way finish and starts no more.
    void stopFlushing()
    {
        std::unique_lock lock(flush->mutex);
        flush->stopped = true;
        flush->done.wait(lock, [&] { return !flush->running; });
    }

    // Once enough is written, the disk's writing of it starts, and goes on
    // while more comes in: the wait at commit is then only for the last part.
    void written(qsizetype bytes)
    {
        {
            std::lock_guard lock(flush->mutex);
            flush->written += bytes;
            if (flush->running || flush->written - flush->flushed < kFlushStep)
                return;
            flush->running = true;
        }
        const int fd = file.handle();
        flushQueue()->async([fd, flush = flush] {
            std::unique_lock lock(flush->mutex);
            while (!flush->stopped && !flush->error && flush->written - flush->flushed >= kFlushStep / 2) {
                flush->flushed = flush->written;
                lock.unlock();
                // QSaveFile's descriptor, as in writeParts.
                long result = 0;
                do
                    result = ::syscall(SYS_fdatasync, fd);
                while (result < 0 && errno == EINTR);
                const int failure = result < 0 ? errno : 0;
                lock.lock();
                if (failure)
                    flush->error = failure;
            }
            flush->running = false;
            flush->done.notify_all();
        });
    }

    // The writing failed for `reason` (the system's message): said to the
    // caller, and nothing more is written or committed.
    bool writeFailed(QString* error, const QString& reason)
    {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        failed = true;
        return false;
    }

    QString path;
    // QSaveFile writes beside the target, flushes and renames over it on commit.
    QSaveFile file;
    std::shared_ptr<Flush> flush = std::make_shared<Flush>();
    bool failed = false;
};

AtomicFileWriter::AtomicFileWriter(const QString& path) : d(std::make_unique<State>(path)) {}

AtomicFileWriter::~AtomicFileWriter()
{
    // The descriptor stays open until a flush of it has finished.
    d->stopFlushing();
    if (d->file.isOpen())
        d->file.cancelWriting();
}

bool AtomicFileWriter::open(QString* error)
{
    const QFileInfo info(d->path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        return false;
    }
    // Unbuffered: the parts go to the file as they stand, many to a call.
    if (!d->file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return d->writeFailed(error, d->file.errorString());
    return true;
}

bool AtomicFileWriter::write(const QByteArrayList& parts, QString* error)
{
    if (d->failed || !d->file.isOpen())
        return false;
    if (!writeParts(d->file.handle(), parts, [&](qsizetype bytes) { d->written(bytes); }))
        return d->writeFailed(error, QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

bool AtomicFileWriter::commit(QString* error)
{
    if (d->failed || !d->file.isOpen())
        return false;
    d->stopFlushing();
    if (const int failure = d->flush->error)
        return d->writeFailed(error, QString::fromLocal8Bit(std::strerror(failure)));
    // The file being replaced, held open across the rename: the last name of
    // a large file going is when the system frees its space, which then
    // happens when this is closed, after the new file is in place. Opened as
    // QSaveFile finds its target (a link followed); never a FIFO's wait.
    int replaced = ::open(foundation::fileSystemName(d->path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (replaced >= 0 && (::fstat(replaced, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(replaced);
        replaced = -1;
    }
    const bool committed = d->file.commit();
    if (replaced >= 0)
        releaseQueue()->async([replaced] { ::close(replaced); });
    if (!committed) {
        if (error)
            *error = QStringLiteral("cannot replace %1: %2").arg(d->path, d->file.errorString());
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
    const int fd = ::open(foundation::fileSystemName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    backWithLargePages(bytes);
    qint64 done = readInSlices(fd, bytes);
    if (done < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // A file that grows while it is read is cut at the limit and refused.
    for (;;) {
        // Once the buffer is full, the end is looked for with a byte of the
        // reader's own: a file read whole (nearly always) is not copied into
        // a larger buffer only to find its end.
        const bool full = done == bytes.size();
        if (full && done > maxBytes)
            return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
        char probe = 0;
        const ssize_t n = full ? ::read(fd, &probe, 1)
                               : ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (n == 0)
            break;
        if (full) {
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(done + 65536, maxBytes + 1)));
            bytes[qsizetype(done)] = probe;
        }
        done += n;
    }
    if (done > maxBytes)
        return fail(QStringLiteral("larger than %1 bytes").arg(maxBytes));
    bytes.resize(static_cast<qsizetype>(done));
    return bytes;
}

void releaseLater(QByteArray bytes)
{
    constexpr qsizetype kLarge = qsizetype(4) << 20;
    if (bytes.size() >= kLarge)
        releaseQueue()->async([bytes = std::move(bytes)]() mutable { bytes = QByteArray(); });
}

bool isRegularFile(const QString& path)
{
    // Asked for every clip of a project on every open: one system call,
    // without a QFileInfo's own set-up. A NUL would cut the name short.
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    struct stat info {};
    return ::stat(foundation::fileSystemName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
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
