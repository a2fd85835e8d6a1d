#include "platform/foundation/UnfinishedFiles.h"

#include "platform/foundation/AppFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>

#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace {

// The records this process holds, each with the descriptor that keeps it locked.
struct Held {
    std::mutex mutex;
    QMap<uint64_t, std::pair<int, QByteArray>> records;
    uint64_t next = 1;
};

Held& held()
{
    // Lives for the process: a worker may finish its work while the process ends.
    static auto* records = new Held;
    return *records;
}

const char* kindName(UnfinishedFiles::Kind kind)
{
    switch (kind) {
    case UnfinishedFiles::Kind::Partial:
        return "partial";
    case UnfinishedFiles::Kind::Folder:
        return "folder";
    case UnfinishedFiles::Kind::Recording:
        return "recording";
    }
    return "";
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray readAll(int fd)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0 || bytes.size() > 65536)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

// Deals with what one left record names.
void clearNamed(const QByteArray& kind, const QString& path, const QString& note,
                const std::function<void(const QString&, const QString&)>& recording)
{
    const QFileInfo item(path);
    if (path.isEmpty() || !item.isAbsolute() || item.isSymLink() || !item.exists() || item.ownerId() != ::getuid())
        return;
    if (kind == "partial") {
        // Partial files are hidden siblings of what they replace.
        if (item.isFile() && item.fileName().startsWith(QLatin1Char('.')))
            QFile::remove(path);
    } else if (kind == "folder") {
        if (item.isDir())
            QDir(path).removeRecursively();
    } else if (kind == "recording") {
        if (item.isFile() && recording)
            recording(path, note);
    }
}

} // namespace

QString UnfinishedFiles::folder()
{
    const QString path = AppFolders::applicationSupport() + QStringLiteral("/unfinished");
    if (!QFileInfo(path).isDir() && QDir().mkpath(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

uint64_t UnfinishedFiles::begin(const QString& path, Kind kind)
{
    return begin(path, kind, QString());
}

uint64_t UnfinishedFiles::begin(const QString& path, Kind kind, const QString& note)
{
    if (path.isEmpty())
        return 0;
    const QString records = folder();
    // The process id keeps the names of living processes apart (a forked
    // child draws the same random numbers as its parent); a dead process's
    // record of the same name is never replaced, as a link does not overwrite.
    const QString name = QStringLiteral("%1-%2").arg(::getpid()).arg(QRandomGenerator::system()->generate64(), 0, 36);
    // Written and locked under a name the clearing never reads, then linked
    // to its own: a record is never seen unlocked while its process lives.
    const QByteArray fresh = QFile::encodeName(records + QLatin1Char('/') + name + QStringLiteral(".new"));
    const QByteArray record = QFile::encodeName(records + QLatin1Char('/') + name + QStringLiteral(".rec"));
    const int fd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return 0;
    const QByteArray text =
        QByteArray(kindName(kind)) + '\n' + QFileInfo(path).absoluteFilePath().toUtf8() + '\n' +
        QString(note).remove(QLatin1Char('\n')).toUtf8() + '\n';
    const bool made = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && writeAll(fd, text) &&
                      ::link(fresh.constData(), record.constData()) == 0;
    ::unlink(fresh.constData());
    if (!made) {
        ::close(fd);
        return 0;
    }
    Held& h = held();
    std::lock_guard lock(h.mutex);
    const uint64_t handle = h.next++;
    h.records.insert(handle, {fd, record});
    return handle;
}

void UnfinishedFiles::finished(uint64_t handle)
{
    if (handle == 0)
        return;
    Held& h = held();
    std::lock_guard lock(h.mutex);
    const auto it = h.records.find(handle);
    if (it == h.records.end())
        return;
    ::unlink(it->second.constData());
    ::close(it->first);
    h.records.erase(it);
}

int UnfinishedFiles::clearLeft(const std::function<void(const QString& path)>& recording)
{
    return clearLeftWithNotes([&recording](const QString& path, const QString&) {
        if (recording)
            recording(path);
    });
}

int UnfinishedFiles::clearLeftWithNotes(const std::function<void(const QString& path, const QString& note)>& recording)
{
    const QDir records(folder());
    int cleared = 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& entry : records.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QByteArray local = QFile::encodeName(entry.absoluteFilePath());
        const bool isRecord = entry.suffix() == QLatin1String("rec");
        // A record is made under a second name for a moment; one left by a
        // process killed in that moment is only removed.
        if (!isRecord && !(entry.suffix() == QLatin1String("new") && entry.lastModified().secsTo(now) > 60))
            continue;
        const int fd = ::open(local.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // its process lives and is still at work
            continue;
        }
        struct stat status {};
        // Gone meanwhile: its process finished the work while this one opened the record.
        const bool standing = ::fstat(fd, &status) == 0 && status.st_nlink > 0;
        if (isRecord && standing) {
            const QList<QByteArray> lines = readAll(fd).split('\n');
            if (lines.size() >= 2)
                clearNamed(lines[0], QString::fromUtf8(lines[1]),
                           lines.size() >= 3 ? QString::fromUtf8(lines[2]) : QString(), recording);
            ++cleared;
        }
        ::unlink(local.constData());
        ::close(fd);
    }
    return cleared;
}

} // namespace foundation
