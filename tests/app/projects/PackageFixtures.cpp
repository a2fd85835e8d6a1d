/*
 * Builds ZIP archives and project folders on disk for tests, and reads archives back for checking.
 * One writer goes through minizip, so its sizes and checksums match the data. The other assembles
 * the ZIP bytes by hand, because its headers must be able to state sizes that differ from what
 * follows them. That hand-built path compresses each entry, appends it to one buffer while a
 * second collects the directory, then joins the two and saves them. The reading side walks an
 * archive into a list of names, times and unpacked bytes.
 */
#include "PackageFixtures.h"

#include "Core/Project/VEProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

namespace packagefixtures {

bool writeArchive(const QString& path, const std::vector<RawEntry>& entries)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    bool ok = true;
    for (const RawEntry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2020;
        info.tmz_date.tm_mday = 1;
        // ZIP keeps the Unix mode in the upper 16 bits of the external attributes. It counts only
        // when the "made by" value names Unix as host, hence the (3 << 8) below for a nonzero
        // mode.
        info.external_fa = static_cast<uLong>(entry.unixMode) << 16;
        // After a failure `ok` short-circuits the remaining minizip calls, yet the loop still runs
        // out and the archive is still closed.
        ok = ok
            && zipOpenNewFileInZip4_64(zf, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                       nullptr, 0, entry.unixMode ? (3 << 8) | 20 : 20, 0, 0)
                == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zf, entry.data.constData(), static_cast<unsigned>(entry.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    // zipClose stands first so that the handle is released even when an entry failed.
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

namespace {

// Returns headerless deflate data, which is what ZIP stores; the negative window bits leave out
// the zlib wrapper. An empty result means failure without ambiguity, since even empty input
// compresses to a few bytes.
QByteArray rawDeflate(const QByteArray& data)
{
    z_stream stream{};
    QByteArray out;
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    // Sizing by deflateBound lets the single Z_FINISH call below complete; the buffer is then cut
    // to the bytes produced.
    out.resize(qsizetype(deflateBound(&stream, uLong(data.size()))));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(status == Z_STREAM_END ? qsizetype(stream.total_out) : 0);
    deflateEnd(&stream);
    return out;
}

// Writes the low byte first, as ZIP requires: 0x1234 becomes 34 12. The wider versions build on
// this order.
void put16(QByteArray& out, unsigned v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

void put32(QByteArray& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void put64(QByteArray& out, uint64_t v)
{
    put32(out, uint32_t(v));
    put32(out, uint32_t(v >> 32));
}

} // namespace

bool writeLyingArchive(const QString& path, const std::vector<LyingEntry>& entries)
{
    QByteArray archive;
    QByteArray directory;
    for (const LyingEntry& entry : entries) {
        QByteArray data = rawDeflate(entry.content);
        if (data.isEmpty())
            return false;
        // These bytes follow the finished deflate stream, so they enlarge the stored data without
        // adding to the unpacked content. The pattern is repeatable: 7, 138, 13 and so on.
        for (int i = 0; i < entry.padding; ++i)
            data.append(char((i * 131 + 7) & 0xff));
        // Zero selects the real size, padding included, so a stored size of zero cannot be stated.
        // The unpacked size has no such fallback and is written as given.
        const uint64_t stored = entry.statedStored ? entry.statedStored : uint64_t(data.size());
        const uint32_t crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(entry.content.constData()),
                                            uInt(entry.content.size())));
        QByteArray extra;
        // The ZIP64 extra field holds two 8-byte sizes, hence the length 16, with the unpacked
        // size first.
        if (entry.zip64) {
            put16(extra, 0x0001);
            put16(extra, 16);
            put64(extra, entry.statedUnpacked);
            put64(extra, stored);
        }
        // All ones in a 32-bit size field sends the reader to the ZIP64 extra field. Without it,
        // only the low 32 bits of a stated size survive: 0x100000005 is written as 5.
        const uint32_t stored32 = entry.zip64 ? 0xffffffffu : uint32_t(stored);
        const uint32_t unpacked32 = entry.zip64 ? 0xffffffffu : uint32_t(entry.statedUnpacked);
        // Must be taken before the local header is appended, because the directory record points
        // to that header's first byte.
        const uint32_t offset = uint32_t(archive.size());
        // The local header, then the data; the directory's record states the same.
        const auto common = [&](QByteArray& out) {
            put16(out, 45);
            put16(out, 0);
            put16(out, Z_DEFLATED);
            put16(out, 0);
            put16(out, 0x5021);
            put32(out, crc);
            put32(out, stored32);
            put32(out, unpacked32);
            put16(out, unsigned(entry.name.size()));
            put16(out, unsigned(extra.size()));
        };
        put32(archive, 0x04034b50);
        common(archive);
        archive.append(entry.name).append(extra).append(data);
        put32(directory, 0x02014b50);
        // The directory record has one more version field than the local header, so it goes in
        // before the shared part.
        put16(directory, 45);
        common(directory);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory.append(entry.name).append(extra);
    }
    // Taken before the directory is appended, so it marks where the directory begins.
    const uint32_t directoryAt = uint32_t(archive.size());
    archive.append(directory);
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    // The count appears twice: entries on this disk, then entries in total, equal for a
    // single-disk archive.
    put16(archive, unsigned(entries.size()));
    put16(archive, unsigned(entries.size()));
    put32(archive, uint32_t(directory.size()));
    put32(archive, directoryAt);
    put16(archive, 0);
    return writeFile(path, archive);
}

std::vector<ListedEntry> listArchive(const QString& path)
{
    std::vector<ListedEntry> out;
    unzFile uf = unzOpen64(QFile::encodeName(path).constData());
    if (!uf)
        return out;
    for (int status = unzGoToFirstFile(uf); status == UNZ_OK; status = unzGoToNextFile(uf)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        ListedEntry entry;
        entry.name = QString::fromUtf8(name, static_cast<qsizetype>(info.size_filename));
        // minizip counts months from 0 and QDate from 1, so a stored 0 becomes January.
        entry.modified = QDateTime(QDate(int(info.tmu_date.tm_year), int(info.tmu_date.tm_mon) + 1,
                                         int(info.tmu_date.tm_mday)),
                                   QTime(int(info.tmu_date.tm_hour), int(info.tmu_date.tm_min),
                                         int(info.tmu_date.tm_sec)));
        // An entry that cannot be opened is still listed, with empty data.
        if (unzOpenCurrentFile(uf) == UNZ_OK) {
            char buffer[4096];
            int n = 0;
            while ((n = unzReadCurrentFile(uf, buffer, sizeof buffer)) > 0)
                entry.data.append(buffer, n);
            unzCloseCurrentFile(uf);
        }
        out.push_back(entry);
    }
    unzClose(uf);
    return out;
}

QStringList names(const std::vector<ListedEntry>& entries)
{
    QStringList out;
    for (const auto& entry : entries)
        out << entry.name;
    return out;
}

// Creates missing parent folders first, and reports a short write as failure.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString makeProjectFolder(const QString& folder, const QString& id)
{
    QDir().mkpath(folder);
    auto project = VEProject::init();
    project->setProjectPath(folder);
    project->setProjectID(id);
    project->setFps(23.976);
    project->save();
    writeFile(folder + QStringLiteral("/texture/a.png"), QByteArray("not really a picture"));
    project->clear();
    // The edits above scheduled rewrites of their own; they are on disk
    // before the caller packs or reads the folder.
    project->flushScheduledSaves();
    return id;
}

} // namespace packagefixtures
