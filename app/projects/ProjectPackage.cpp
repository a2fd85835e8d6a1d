/*
 * Packs a project folder into a zip package and unpacks it under limits, with two helpers that
 * clear leftover temporaries and flatten a nested project folder. Packing writes a hidden
 * temporary beside the target, flushes it and renames it into place, so a failed write leaves an
 * earlier package as it was. Unpacking walks the archive twice: first to judge the counts and
 * sizes its directory states, then to write the entries while counting the bytes they really
 * yield. What the second walk makes is recorded in MadeItems and removed again if the read is
 * refused. Errors travel as a text through an optional pointer, and as a ReadFailure kind when
 * reading.
 */
#include "projects/ProjectPackage.h"

#include "platform/foundation/FileMode.h"
#include "platform/foundation/UnfinishedFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

namespace {

// Both the read step when packing and the inflate output buffer when unpacking, so memory use does
// not grow with the size of a file.
constexpr qint64 kChunk = 64 * 1024;
// Host number kept in the high byte of an entry's version; it tells a reader that the upper 16
// bits of the external attributes hold a Unix mode.
constexpr uLong kUnixHost = 3;
constexpr uLong kMsDosFolderBit = 0x10;
// Bit 11 of an entry's flags marks its name as UTF-8, which is how ZipWriter::open encodes names.
constexpr int kUtf8NamesFlag = 1 << 11;
// The zip format's own encryption protects nothing; packages never use it.
const QString kNoPasswords = QStringLiteral("password-protected packages are not supported");

void setError(QString* error, const QString& text)
{
    // Callers may pass null when they want only the result and not the text.
    if (error)
        *error = text;
}

// The C calls for opening, renaming and zipping take bytes in the file system's encoding, not a
// QString.
QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

tm_zip zipDate(const QDateTime& time)
{
    // Zip dates carry no time zone, so local time is written here and entryDate reads it back as
    // local time.
    const QDateTime local = time.toLocalTime();
    tm_zip date{};
    date.tm_sec = static_cast<uInt>(local.time().second());
    date.tm_min = static_cast<uInt>(local.time().minute());
    date.tm_hour = static_cast<uInt>(local.time().hour());
    date.tm_mday = static_cast<uInt>(local.date().day());
    // tm_zip counts months from 0 and QDate from 1, so March is stored as 2; entryDate adds the 1
    // back.
    date.tm_mon = static_cast<uInt>(local.date().month() - 1);
    date.tm_year = static_cast<uInt>(local.date().year());
    return date;
}

QDateTime entryDate(const tm_unz& date)
{
    const QDate day(static_cast<int>(date.tm_year), static_cast<int>(date.tm_mon) + 1, static_cast<int>(date.tm_mday));
    const QTime time(static_cast<int>(date.tm_hour), static_cast<int>(date.tm_min), static_cast<int>(date.tm_sec));
    // A directory can state an impossible date, such as day 0. The invalid result makes
    // extractEntries leave the file's time alone.
    if (!day.isValid() || !time.isValid())
        return {};
    return QDateTime(day, time, Qt::LocalTime);
}

// The items of a folder as the package lists them: name order, hidden items
// included; links and special files are not project content and stay out.
QFileInfoList packableItems(const QString& folder)
{
    QFileInfoList items;
    const QFileInfoList all = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& item : all) {
        // Links have to be dropped first, because isDir and isFile follow them and would pass a
        // link to a folder as a folder.
        if (item.isSymLink())
            continue;
        if (item.isDir() || item.isFile())
            items.append(item);
    }
    return items;
}

// Adds entries to an open zip handle that it does not own: zipFolder opens the handle, and closes
// it after the last entry.
class ZipWriter {
public:
    explicit ZipWriter(zipFile file) : m_file(file) {}

    bool addFolderEntry(const QString& name, const QDateTime& modified)
    {
        zip_fileinfo info{};
        info.tmz_date = zipDate(modified);
        // The low bits mark a folder for DOS-style readers and the upper 16 bits do so as a Unix
        // mode. The mode is fixed at 0755, not copied from the disk.
        info.external_fa = kMsDosFolderBit | (uLong(S_IFDIR | 0755) << 16);
        if (!open(name, info, 0, 0, false))
            return false;
        return zipCloseFileInZip(m_file) == ZIP_OK;
    }

    bool addFileEntry(const QString& name, const QFileInfo& item, QString* error)
    {
        QFile file(item.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            // Gone since the folder was listed: a passing file, such as the
            // temporary a rewrite of the project's file renames over it.
            if (!QFileInfo::exists(item.filePath()))
                return true;
            setError(error, QStringLiteral("cannot read %1").arg(item.filePath()));
            return false;
        }
        zip_fileinfo info{};
        info.tmz_date = zipDate(item.lastModified());
        info.external_fa = uLong(S_IFREG | 0644) << 16;
        // The 32-bit size field uses 0xFFFFFFFF as its zip64 marker, so a file of 4294967295 bytes
        // or more needs the zip64 form, which has to be chosen before its data is written.
        if (!open(name, info, Z_DEFLATED, Z_DEFAULT_COMPRESSION, item.size() >= 0xffffffffLL)) {
            setError(error, QStringLiteral("cannot add %1 to the archive").arg(name));
            return false;
        }
        bool ok = true;
        while (ok && !file.atEnd()) {
            const QByteArray chunk = file.read(kChunk);
            // An empty read happens both at the end of the file and on failure, so the file's
            // error state decides which it was.
            if (chunk.isEmpty()) {
                ok = file.error() == QFileDevice::NoError;
                break;
            }
            ok = zipWriteInFileInZip(m_file, chunk.constData(), static_cast<unsigned>(chunk.size())) == ZIP_OK;
        }
        // The entry is closed even after a failed write, so that it is not left open in the
        // archive when zipFolder closes the handle.
        const bool closed = zipCloseFileInZip(m_file) == ZIP_OK;
        if (!ok || !closed)
            setError(error, QStringLiteral("cannot write %1 into the archive").arg(name));
        return ok && closed;
    }

    // Goes depth first and writes a folder's entry before its content, so empty folders are kept
    // too. The prefix ends in a slash: from "/" a folder "media" becomes "/media/" and a file in
    // it "/media/a.mov".
    bool addFolderContent(const QString& folder, const QString& prefix, QString* error)
    {
        for (const QFileInfo& item : packableItems(folder)) {
            if (item.isDir()) {
                const QString name = prefix + item.fileName() + QLatin1Char('/');
                if (!addFolderEntry(name, item.lastModified())) {
                    setError(error, QStringLiteral("cannot add %1 to the archive").arg(name));
                    return false;
                }
                if (!addFolderContent(item.filePath(), name, error))
                    return false;
            } else if (!addFileEntry(prefix + item.fileName(), item, error)) {
                return false;
            }
        }
        return true;
    }

private:
    bool open(const QString& name, const zip_fileinfo& info, int method, int level, bool large)
    {
        const QByteArray utf8 = name.toUtf8();
        // The negative window size asks for deflate data without a zlib header, as zip entries
        // require. The version value is 3 in the high byte and 20 in the low one, 788 in all; the
        // null before the checksum argument means no encryption.
        return zipOpenNewFileInZip4_64(m_file, utf8.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                       level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                       (kUnixHost << 8) | 20, kUtf8NamesFlag, large ? 1 : 0)
            == ZIP_OK;
    }

    zipFile m_file;
};

// fsync acts on the file and not on the descriptor that wrote it, so a fresh read-only descriptor
// is enough to flush what the zip library wrote and closed.
bool syncFile(const QString& path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A rename is a change to the folder, so the folder itself is flushed for the new name to outlast
// a power loss. Failure is not reported, because the package is already in place by then.
void syncFolder(const QString& path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Closes the archive on whichever return unzipFile takes; the handle is null when opening failed.
struct UnzipCloser {
    unzFile file;
    ~UnzipCloser()
    {
        if (file)
            unzClose(file);
    }
};

} // namespace

// The order matters: write, close the archive, set the mode, flush, rename, then flush the folder.
// A failure at any step up to the rename removes the temporary and leaves the target untouched.
bool ProjectPackage::zipFolder(const QString& folder, const QString& packagePath, const QString& password,
                               QString* error)
{
    // Refused rather than ignored, since the caller would otherwise get an unencrypted package
    // after asking for a protected one.
    if (!password.isEmpty()) {
        setError(error, kNoPasswords);
        return false;
    }
    const QFileInfo source(folder);
    if (!source.isDir() || !source.isReadable()) {
        setError(error, QStringLiteral("%1 is not a readable folder").arg(folder));
        return false;
    }
    const QFileInfo target(packagePath);
    // A path ending in a slash has no file name, and the rename at the end cannot replace a folder
    // with a file.
    if (target.fileName().isEmpty() || target.isDir()) {
        setError(error, QStringLiteral("%1 cannot be a package").arg(packagePath));
        return false;
    }
    const QString targetFolder = target.absolutePath();

    // The temporary sits in the target's own folder because rename works only within one file
    // system. For "demo.tvpj" the name looks like ".demo.tvpj.a1B2c3", the form
    // removeStaleTemporaries searches for, so the two must change together.
    QTemporaryFile scratch(targetFolder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // From here the file belongs to this function, which either renames it or removes it.
    scratch.setAutoRemove(false);
    if (!scratch.open()) {
        setError(error, QStringLiteral("cannot write in %1: %2").arg(targetFolder, scratch.errorString()));
        return false;
    }
    const QString temporary = scratch.fileName();
    // Only the reserved name is needed further on; zipOpen64 opens the path by itself.
    scratch.close();
    // Until it is renamed or removed, a start after a kill clears it.
    const uint64_t unfinished = foundation::UnfinishedFiles::begin(temporary, foundation::UnfinishedFiles::Kind::Partial);
    // Runs at each return below, after the temporary has been renamed or removed, so the file
    // stays registered for as long as it exists under that name.
    struct Finish {
        uint64_t handle;
        ~Finish() { foundation::UnfinishedFiles::finished(handle); }
    } finish{unfinished};

    bool ok = false;
    if (zipFile zf = zipOpen64(nativePath(temporary).constData(), APPEND_STATUS_CREATE)) {
        ZipWriter writer(zf);
        // The root folder gets an entry of its own, named "/". On reading, normalizedEntryPath
        // turns it into an empty path, which extractEntries accepts for folders only.
        ok = writer.addFolderEntry(QStringLiteral("/"), source.lastModified());
        if (!ok)
            setError(error, QStringLiteral("cannot start the archive"));
        ok = ok && writer.addFolderContent(source.absoluteFilePath(), QStringLiteral("/"), error);
        // Closed even after a failure, to release the handle. On success this step writes the
        // archive's directory, so its result counts as much as that of the entries.
        const bool closed = zipClose(zf, nullptr) == ZIP_OK;
        if (ok && !closed)
            setError(error, QStringLiteral("cannot finish the archive"));
        ok = ok && closed;
    } else {
        setError(error, QStringLiteral("cannot create the archive %1").arg(temporary));
    }
    // The temporary was made private; the package gets the mode any new
    // file of the user's gets.
    if (ok && !foundation::applyDefaultFileMode(temporary)) {
        setError(error, QStringLiteral("cannot set the mode of %1").arg(temporary));
        ok = false;
    }
    // Flushed before the rename; in the other order a power loss could leave the package's name on
    // incomplete data.
    if (ok && !syncFile(temporary)) {
        setError(error, QStringLiteral("cannot flush %1").arg(temporary));
        ok = false;
    }
    // Replaces an existing package in one step, so a reader opening the path gets the old package
    // or the new one, never a mixture.
    if (ok && ::rename(nativePath(temporary).constData(), nativePath(target.absoluteFilePath()).constData()) != 0) {
        setError(error, QStringLiteral("cannot move the archive to %1").arg(packagePath));
        ok = false;
    }
    if (!ok) {
        QFile::remove(temporary);
        return false;
    }
    syncFolder(targetFolder);
    return true;
}

// Turns an entry name into a path relative to the target, or nothing when it is refused.
// "/media//./a.mov" becomes "media/a.mov", "/" becomes an empty path, and "media/../a.mov" is
// refused.
std::optional<QString> ProjectPackage::normalizedEntryPath(const QString& entryName, bool* isFolder)
{
    QString name = entryName;
    // Done before splitting, so that "..\a" is recognised and refused just like "../a".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Has to be read from the whole name, because the split below drops the trailing slash that
    // marks a folder.
    if (isFolder)
        *isFolder = name.endsWith(QLatin1Char('/'));
    // A zero character would end the path early in C calls, so the name checked here and the name
    // used on disk could differ.
    if (name.contains(QChar(0)))
        return std::nullopt;
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // Even a ".." that a later part would climb back from is refused:
        // nothing in a package of ours needs one.
        if (part == QLatin1String(".."))
            return std::nullopt;
        parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

bool ProjectPackage::unzipFile(const QString& packagePath, const QString& targetFolder, const QString& password,
                               QString* error)
{
    return unzipFile(packagePath, targetFolder, password, Limits{}, error);
}

namespace {

QString sizeText(int64_t bytes)
{
    // The C locale keeps error texts the same whatever the user's locale. Units are steps of 1024,
    // so 1536 bytes reads "1.5 KB".
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// What one read has made below its target, so a refused read takes it away
// again: files it created or rewrote, then folders it created, last first.
class MadeItems {
public:
    void file(const QString& path) { m_items.push_back({path, false}); }
    void folder(const QString& path) { m_items.push_back({path, true}); }
    void removeAll()
    {
        // Backwards order removes files before the folders that hold them. rmdir takes only an
        // empty folder, so one that meanwhile holds something else stays.
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            if (it->folder)
                QDir().rmdir(it->path);
            else
                QFile::remove(it->path);
        }
        m_items.clear();
    }

private:
    struct Item {
        QString path;
        bool folder;
    };
    std::vector<Item> m_items;
};

// Makes the folders of `parts` below `root`, refusing to pass through a link
// or a file.
bool makeFoldersSafely(const QString& root, const QStringList& parts, MadeItems& made, QString* error)
{
    QString path = root;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        // The link test comes first because exists() follows links and reports false for one that
        // points nowhere.
        if (info.isSymLink() || (info.exists() && !info.isDir())) {
            setError(error, QStringLiteral("%1 is in the way of a folder").arg(path));
            return false;
        }
        if (!info.exists()) {
            if (!QDir().mkdir(path)) {
                setError(error, QStringLiteral("cannot create %1").arg(path));
                return false;
            }
            // Only folders created here are recorded, so removeAll leaves those that were there
            // before.
            made.folder(path);
        }
    }
    return true;
}

// The byte budget of one read: the configured cap, and never more than half
// of what the target's file system has free.
int64_t totalBudget(const QString& root, const ProjectPackage::Limits& limits)
{
    const QStorageInfo storage(root);
    // -1 stands for unknown free space, in which case the configured cap applies alone. With 6 GB
    // free the budget is 3 GB, or the cap if that is lower.
    const int64_t available = storage.isValid() ? storage.bytesAvailable() : -1;
    return available >= 0 ? std::min<int64_t>(limits.maxTotalBytes, available / 2) : limits.maxTotalBytes;
}

bool overRatio(int64_t unpacked, int64_t stored, const ProjectPackage::Limits& limits)
{
    // Both tests must hold, so small entries that compress very well still pass. With a floor of
    // 1000 and a ratio of 100, 900 bytes from 2 pass, while 5000 from 20 are refused because 5000
    // exceeds 2000. A stored size of 0 counts as 1.
    return unpacked > limits.ratioFloorBytes && unpacked > std::max<int64_t>(stored, 1) * limits.maxRatio;
}

using ReadFailure = ProjectPackage::ReadFailure;

// One entry as the archive's directory states it, zip64 sizes included:
// the archive library leaves an entry's 32-bit fields at 0xFFFFFFFF where a
// zip64 extra field holds the sizes, so they are read from that field here.
struct EntryInfo {
    unz_file_info64 info{};
    QString name;
    int64_t unpacked = 0;
    int64_t stored = 0;
};

// Reads the current entry's name and sizes without opening its data. The scratch buffer receives
// the extra field and is reused from entry to entry.
bool readEntryInfo(unzFile archive, EntryInfo& entry, std::vector<char>& scratch)
{
    char name[4096];
    // An extra field's length is a 16-bit number, at most 65535, so this buffer holds any of them
    // whole.
    scratch.resize(std::max<size_t>(scratch.size(), 65536));
    // Names of 4096 bytes or more are refused, since the buffer would hold only the start of them.
    if (unzGetCurrentFileInfo64(archive, &entry.info, name, sizeof name, scratch.data(), uLong(scratch.size()), nullptr,
                                0) != UNZ_OK
        || entry.info.size_filename >= sizeof name)
        return false;
    // The length is passed explicitly so that a zero byte inside the name survives and
    // normalizedEntryPath can refuse it.
    entry.name = QString::fromUtf8(name, static_cast<qsizetype>(entry.info.size_filename));
    uint64_t unpacked = entry.info.uncompressed_size;
    uint64_t stored = entry.info.compressed_size;
    const auto* extra = reinterpret_cast<const unsigned char*>(scratch.data());
    const size_t extraSize = std::min<size_t>(entry.info.size_file_extra, scratch.size());
    // Zip numbers are little-endian: the bytes 01 02 give 0x0201. The caller has to make sure that
    // the bytes lie within the field.
    const auto le = [&](size_t at, int bytes) {
        uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | extra[at + size_t(i)];
        return v;
    };
    // The extra field is a chain of blocks, each with a 2-byte id, a 2-byte size and its data. The
    // loop needs a whole 4-byte header, and stops at a block that claims to run past the end.
    for (size_t at = 0; at + 4 <= extraSize;) {
        const auto id = unsigned(le(at, 2));
        const size_t size = size_t(le(at + 2, 2));
        if (at + 4 + size > extraSize)
            break;
        if (id == 0x0001) {
            // Only the fields whose 32-bit value is 0xFFFFFFFF, in this order.
            size_t field = at + 4;
            for (uint64_t* value : {&unpacked, &stored}) {
                // If only the stored size is marked, the first eight bytes of the block belong to
                // it, and the unpacked size keeps its 32-bit value.
                if (*value == 0xffffffffu && field + 8 <= at + 4 + size) {
                    *value = le(field, 8);
                    field += 8;
                }
            }
        }
        at += 4 + size;
    }
    // Sizes are capped at half the signed range, so they never turn negative, and adding one to a
    // total that is itself within that half cannot overflow.
    entry.unpacked = int64_t(std::min<uint64_t>(unpacked, uint64_t(INT64_MAX / 2)));
    entry.stored = int64_t(std::min<uint64_t>(stored, uint64_t(INT64_MAX / 2)));
    return true;
}

// The buffers of one read: what the archive holds and what it unpacks to.
// The stored data is taken in small steps, so an entry that inflates far
// beyond the ratio is refused after little more than the ratio's floor.
struct ReadBuffers {
    // Deflate can expand about a thousandfold, so one step of 8 KB can yield some 8 MB. That
    // output arrives in pieces of at most 64 KB, and the limits are checked after each.
    std::vector<char> stored = std::vector<char>(8 * 1024);
    std::vector<char> unpacked = std::vector<char>(kChunk);
    std::vector<char> extra;
};

// Unpacks the current entry into `out`. The entry's bytes are inflated here,
// not by the archive library, so every limit is checked against what the
// data really yields and what it really takes in the archive: a directory
// may state any sizes (zip64 entries carry theirs in an extra field, and a
// made-up one may claim a stored size near the unpacked one), and the
// library would silently cut an entry at the size its directory states.
ReadFailure unpackEntry(unzFile archive, QFile& source, const EntryInfo& entry, const ProjectPackage::Limits& limits,
                        int64_t budget, int64_t& totalBytes, QFile& out, ReadBuffers& buffers, QString* error)
{
    const unz_file_info64& info = entry.info;
    const QString& entryName = entry.name;
    if (info.flag & 1) {
        setError(error, QStringLiteral("entry %1 is encrypted").arg(entryName));
        return ReadFailure::Unreadable;
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        setError(error, QStringLiteral("entry %1 uses an unknown compression").arg(entryName));
        return ReadFailure::Unreadable;
    }
    const bool deflated = info.compression_method == Z_DEFLATED;
    int method = 0;
    int level = 0;
    // The last argument asks for raw access, so the library sets up no inflating of its own. The
    // entry is opened to have its local header read and to learn where its data begins.
    if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) {
        setError(error, QStringLiteral("cannot open entry %1").arg(entryName));
        return ReadFailure::Unreadable;
    }
    // Releases the inflate state, if there is one, and closes the entry on each return after its
    // creation. It is created only once inflateInit2 has succeeded, which is why that failure
    // closes the entry by hand.
    struct Closer {
        unzFile archive;
        z_stream* stream;
        ~Closer()
        {
            if (stream)
                inflateEnd(stream);
            unzCloseCurrentFile(archive);
        }
    };
    z_stream stream{};
    if (deflated && inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        setError(error, QStringLiteral("out of memory"));
        unzCloseCurrentFile(archive);
        return ReadFailure::Unreadable;
    }
    const Closer closer{archive, deflated ? &stream : nullptr};
    // The entry's data is read from the archive file itself: the library
    // reads on to the count in the entry's 32-bit field, which a zip64 entry
    // leaves at 0xFFFFFFFF, and fails at the archive's end.
    if (!source.seek(qint64(unzGetCurrentFileZStreamPos64(archive)))) {
        setError(error, QStringLiteral("entry %1 is damaged").arg(entryName));
        return ReadFailure::Unreadable;
    }

    const int64_t stated = entry.unpacked;
    // Counts the bytes really read from the archive. It bounds the next read and is the base of
    // the ratio check, so the stored size stated in the directory cannot loosen that check.
    int64_t storedBytes = 0;
    int64_t entryBytes = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    // Handles each piece of unpacked data for both methods. Counting and checking come before the
    // write, so the piece that breaks a limit never reaches the disk. totalBytes belongs to the
    // caller and runs on across entries.
    const auto take = [&](const char* data, int64_t n) {
        entryBytes += n;
        totalBytes += n;
        if (entryBytes > stated || totalBytes > budget || overRatio(entryBytes, storedBytes, limits)) {
            setError(error, QStringLiteral("entry %1 unpacks to more than its directory states or allows")
                                .arg(entryName));
            return ReadFailure::TooLarge;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), uInt(n));
        if (out.write(data, n) != n) {
            setError(error, QStringLiteral("cannot write %1").arg(out.fileName()));
            return ReadFailure::Unreadable;
        }
        return ReadFailure::None;
    };
    // A stored entry has no end marker of its own, so it counts as ended from the start and is
    // judged by its length and checksum alone.
    bool ended = !deflated;
    for (;;) {
        // Never past the entry's own data (the library's count may be a zip64 entry's 0xFFFFFFFF).
        const int64_t left = entry.stored - storedBytes;
        const int n = left <= 0 ? 0
                                : int(source.read(buffers.stored.data(),
                                                  std::min<int64_t>(left, int64_t(buffers.stored.size()))));
        if (n < 0) {
            setError(error, QStringLiteral("entry %1 is damaged").arg(entryName));
            return ReadFailure::Unreadable;
        }
        // Reached at the end of the entry's stated data, or earlier if the archive is cut short;
        // the checks after the loop then tell whether the entry was complete.
        if (n == 0)
            break;
        storedBytes += n;
        if (!deflated) {
            if (const ReadFailure failed = take(buffers.stored.data(), n); failed != ReadFailure::None)
                return failed;
            continue;
        }
        stream.next_in = reinterpret_cast<Bytef*>(buffers.stored.data());
        stream.avail_in = uInt(n);
        while (stream.avail_in > 0 && !ended) {
            stream.next_out = reinterpret_cast<Bytef*>(buffers.unpacked.data());
            stream.avail_out = uInt(buffers.unpacked.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) {
                setError(error, QStringLiteral("entry %1 is damaged").arg(entryName));
                return ReadFailure::Unreadable;
            }
            ended = status == Z_STREAM_END;
            // The output is the buffer's size less what inflate left unused: 65536 - 60000 = 5536
            // bytes.
            const int64_t made = int64_t(buffers.unpacked.size()) - stream.avail_out;
            if (const ReadFailure failed = take(buffers.unpacked.data(), made); failed != ReadFailure::None)
                return failed;
        }
        if (ended)
            break;
    }
    // Catches a deflate stream that breaks off and an entry that yields less than stated. Yielding
    // more was already refused in take.
    if (!ended || entryBytes != stated) {
        setError(error, QStringLiteral("entry %1 is damaged").arg(entryName));
        return ReadFailure::Unreadable;
    }
    // The checksum covers the unpacked bytes, so it can be compared only after they have been
    // written; on a mismatch unzipFile removes the file again.
    if (crc != info.crc) {
        setError(error, QStringLiteral("entry %1 fails its checksum").arg(entryName));
        return ReadFailure::Unreadable;
    }
    return ReadFailure::None;
}

// Writes every entry below `root`, counting what each entry really yields.
ReadFailure extractEntries(unzFile archive, QFile& source, const QString& root, const ProjectPackage::Limits& limits,
                           int64_t budget, MadeItems& made, ReadBuffers& buffers, QString* error)
{
    // Kept outside the loop so that the budget covers the archive as a whole and not each entry
    // separately.
    int64_t totalBytes = 0;
    // The directory check in unzipFile left the archive at its end, so this second walk has to go
    // back to the first entry.
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK) {
        EntryInfo entry;
        if (!readEntryInfo(archive, entry, buffers.extra)) {
            setError(error, QStringLiteral("unreadable entry"));
            return ReadFailure::Unreadable;
        }
        const unz_file_info64& info = entry.info;
        const QString& entryName = entry.name;
        // The upper half of the attributes is a file mode only for entries made on a Unix host, so
        // the host is checked before the link bits are read.
        if ((info.version >> 8) == kUnixHost && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK) {
            setError(error, QStringLiteral("link entry %1 refused").arg(entryName));
            return ReadFailure::Unsafe;
        }
        bool isFolder = false;
        const std::optional<QString> normalized = ProjectPackage::normalizedEntryPath(entryName, &isFolder);
        // An empty path is fine for a folder, since it means the target itself. A file named "."
        // also normalizes to nothing and has no place to go, so it is refused.
        if (!normalized || (normalized->isEmpty() && !isFolder)) {
            setError(error, QStringLiteral("entry %1 leaves the target").arg(entryName));
            return ReadFailure::Unsafe;
        }
        const QString& relative = *normalized;
        if (!relative.isEmpty()) {
            // For a file the last part is its own name, so "media/a.mov" creates only "media".
            // Missing parents are made here even when the archive has no entry for them.
            QStringList parts = relative.split(QLatin1Char('/'));
            if (!isFolder)
                parts.removeLast();
            if (!makeFoldersSafely(root, parts, made, error))
                return ReadFailure::Unsafe;
        }
        if (!relative.isEmpty() && !isFolder) {
            const QString path = root + QLatin1Char('/') + relative;
            const QFileInfo existing(path);
            // makeFoldersSafely has looked only at the parents. Opening a link would write to
            // whatever it points at, so the file's own path is checked as well; an ordinary file
            // there is overwritten.
            if (existing.isSymLink() || existing.isDir()) {
                setError(error, QStringLiteral("%1 is in the way of a file").arg(path));
                return ReadFailure::Unsafe;
            }
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                setError(error, QStringLiteral("cannot create %1").arg(path));
                return ReadFailure::Unreadable;
            }
            // Recorded once the file is open and before any data arrives, so a half-written file
            // is removed when unpacking fails.
            made.file(path);
            const ReadFailure failed = unpackEntry(archive, source, entry, limits, budget, totalBytes, out, buffers, error);
            // QFile buffers its writes, so a full disk may show only at the flush although each
            // write reported success.
            if (failed == ReadFailure::None && !out.flush()) {
                setError(error, QStringLiteral("cannot write %1").arg(path));
                return ReadFailure::Unreadable;
            }
            if (failed != ReadFailure::None)
                return failed;
            const QDateTime modified = entryDate(info.tmu_date);
            // The time is set after the flush, because a later write would change it again, and
            // before closing, because setFileTime needs an open file.
            if (modified.isValid())
                out.setFileTime(modified, QFileDevice::FileModificationTime);
            out.close();
        }
        status = unzGoToNextFile(archive);
    }
    // The walk also ends when moving to the next entry fails; only the end-of-list status means
    // that the whole directory was read.
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        setError(error, QStringLiteral("the archive's directory is damaged"));
        return ReadFailure::Unreadable;
    }
    return ReadFailure::None;
}

} // namespace

// Checks the stated sizes before touching the disk, then creates the target, compares with the
// free space and extracts. On failure, what was made up to then is removed, including folders
// created above the target.
bool ProjectPackage::unzipFile(const QString& packagePath, const QString& targetFolder, const QString& password,
                               const Limits& limits, QString* error, ReadFailure* failure)
{
    ReadFailure ignored = ReadFailure::None;
    ReadFailure& why = failure ? *failure : ignored;
    // Unreadable is the starting value, so the returns below that set no kind of their own report
    // it. A complete read ends with None, taken from extractEntries.
    why = ReadFailure::Unreadable;
    if (!password.isEmpty()) {
        setError(error, kNoPasswords);
        return false;
    }
    if (!QFileInfo(packagePath).isFile()) {
        setError(error, QStringLiteral("%1 is not a file").arg(packagePath));
        return false;
    }
    UnzipCloser archive{unzOpen64(nativePath(packagePath).constData())};
    if (!archive.file) {
        setError(error, QStringLiteral("%1 is not a zip archive").arg(packagePath));
        return false;
    }
    // An absolute path without "." or ".." parts lets the search for missing folders climb one
    // level at a time, and lets entry paths be joined on with a slash.
    const QString root = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    // Tested before exists(), which would take a link that points nowhere for a missing folder.
    if (QFileInfo(root).isSymLink()) {
        setError(error, QStringLiteral("cannot create %1").arg(root));
        return false;
    }

    // The directory first: counts, sizes and ratios as the archive states
    // them, before a byte is written. No entry takes more of the archive than
    // the archive has, whatever size its directory states for it.
    const int64_t archiveBytes = QFileInfo(packagePath).size();
    ReadBuffers buffers;
    int64_t entries = 0;
    int64_t declaredTotal = 0;
    int status = unzGoToFirstFile(archive.file);
    while (status == UNZ_OK) {
        // Counted before the entry is read, so the walk stops at the first entry beyond the limit,
        // however many follow.
        if (++entries > limits.maxEntries) {
            why = ReadFailure::TooLarge;
            setError(error, QStringLiteral("the archive holds more than %1 entries").arg(limits.maxEntries));
            return false;
        }
        EntryInfo entry;
        if (!readEntryInfo(archive.file, entry, buffers.extra)) {
            setError(error, QStringLiteral("unreadable entry %1").arg(entries));
            return false;
        }
        const int64_t unpacked = entry.unpacked;
        // An entry that claims 4 GB of stored data in a 1 MB archive counts as 1 MB here, which
        // keeps a made-up size from passing the ratio check.
        const int64_t stored = std::min(entry.stored, archiveBytes);
        if (overRatio(unpacked, stored, limits)) {
            why = ReadFailure::TooLarge;
            setError(error, QStringLiteral("entry %1 unpacks to %2 from %3, more than %4 times its size")
                                .arg(entries)
                                .arg(sizeText(unpacked), sizeText(stored))
                                .arg(limits.maxRatio));
            return false;
        }
        declaredTotal += unpacked;
        // Checked after each addition, so the total never runs far past the cap. The free space is
        // compared later, once the target folder exists.
        if (declaredTotal > limits.maxTotalBytes) {
            why = ReadFailure::TooLarge;
            setError(error, QStringLiteral("the archive unpacks to more than %1").arg(sizeText(limits.maxTotalBytes)));
            return false;
        }
        status = unzGoToNextFile(archive.file);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        setError(error, QStringLiteral("the archive's directory is damaged"));
        return false;
    }

    MadeItems made;
    if (!QFileInfo::exists(root)) {
        // The missing folders up to the target are ours too.
        QStringList missing;
        // Climbs from the target to the nearest folder that exists, or to the root, whose parent
        // is itself. With only /a present, /a/b/c gives /a/b and then /a/b/c, the order in which
        // they have to be made.
        for (QString at = root; !QFileInfo::exists(at) && at != QFileInfo(at).absolutePath();
             at = QFileInfo(at).absolutePath())
            missing.prepend(at);
        for (const QString& folder : missing) {
            if (!QDir().mkdir(folder)) {
                setError(error, QStringLiteral("cannot create %1").arg(root));
                made.removeAll();
                return false;
            }
            made.folder(folder);
        }
    } else if (!QFileInfo(root).isDir()) {
        setError(error, QStringLiteral("cannot create %1").arg(root));
        return false;
    }
    // Asked only now because the target has to exist for its file system to be looked up.
    const int64_t budget = totalBudget(root, limits);
    if (declaredTotal > budget) {
        why = ReadFailure::TooLarge;
        setError(error, QStringLiteral("the archive unpacks to %1, more than half the free space")
                            .arg(sizeText(declaredTotal)));
        made.removeAll();
        return false;
    }
    // A second handle on the same package: unpackEntry seeks and reads the data here, while the
    // library keeps its own position in the directory.
    QFile source(packagePath);
    if (!source.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1").arg(packagePath));
        made.removeAll();
        return false;
    }
    why = extractEntries(archive.file, source, root, limits, budget, made, buffers, error);
    // The kind of failure is already in `why`, so all that is left is to undo what was written.
    if (why != ReadFailure::None) {
        made.removeAll();
        return false;
    }
    return true;
}

// Deletes leftovers of zipFolder directly in this folder, not in its subfolders, and returns how
// many went. ".demo.tvpj.a1B2c3" matches the pattern, while the finished "demo.tvpj" does not.
int ProjectPackage::removeStaleTemporaries(const QString& folder, int olderThanSeconds)
{
    // QTemporaryFile fills the six X of the writer's template with letters and digits.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.tvpj\\.[A-Za-z0-9]{6}$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    // A recent temporary may belong to a write still under way, so age decides: with 3600 seconds,
    // a file changed half an hour ago stays.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-olderThanSeconds);
    int removed = 0;
    // Names first, from the folder's listing alone: a folder of a thousand
    // packages is looked into at every start, and only a name of the pattern
    // is worth a look at the file itself.
    QDirIterator names(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (names.hasNext()) {
        names.next();
        const QString name = names.fileName();
        if (!name.startsWith(QLatin1Char('.')) || !pattern.match(name).hasMatch())
            continue;
        const QFileInfo item(names.filePath());
        // zipFolder makes plain files only, so a link or folder that happens to carry such a name
        // is left alone.
        if (item.isSymLink() || !item.isFile())
            continue;
        if (item.lastModified().toUTC() > before)
            continue;
        if (QFile::remove(item.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

// Moves a project that was packed inside an extra folder up to the top: "demo/data.plist" becomes
// "data.plist", along with whatever lies beside it. Subfolders without the data file stay as they
// are, except empty ones, which are removed.
void ProjectPackage::repairNestedLayout(const QString& folder)
{
    const QString dataFile = QStringLiteral("data.plist");
    const QDir top(folder);
    // With the data file already at the top there is nothing to repair, and even empty subfolders
    // are kept.
    if (top.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).contains(dataFile))
        return;
    // The list is taken before anything moves, so folders lifted to the top are not themselves
    // searched in this run.
    const QFileInfoList items =
        top.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& item : items) {
        if (!item.isDir() || item.isSymLink())
            continue;
        const QDir inner(item.filePath());
        const QFileInfoList innerItems =
            inner.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        if (innerItems.isEmpty()) {
            QDir(item.filePath()).removeRecursively();
            continue;
        }
        bool holdsProject = false;
        for (const QFileInfo& innerItem : innerItems)
            holdsProject = holdsProject || innerItem.fileName() == dataFile;
        if (!holdsProject)
            continue;
        // Becomes false as soon as one item cannot move, though the rest are still tried. If a
        // second subfolder also holds a data file, that name is already taken at the top, and the
        // file stays where it is.
        bool allMoved = true;
        for (const QFileInfo& innerItem : innerItems) {
            const QString to = top.filePath(innerItem.fileName());
            // Moving never replaces what is already at the top.
            if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()
                || ::rename(nativePath(innerItem.filePath()).constData(), nativePath(to).constData()) != 0)
                allMoved = false;
        }
        // The inner folder is deleted with its content, so this may happen only when each listed
        // item has left it.
        if (allMoved)
            QDir(item.filePath()).removeRecursively();
    }
}
