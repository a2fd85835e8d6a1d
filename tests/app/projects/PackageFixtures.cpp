#include "PackageFixtures.h"

#include "Core/Project/VEProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unzip.h>
#include <zip.h>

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
        info.external_fa = static_cast<uLong>(entry.unixMode) << 16;
        ok = ok
            && zipOpenNewFileInZip4_64(zf, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                       nullptr, 0, entry.unixMode ? (3 << 8) | 20 : 20, 0, 0)
                == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zf, entry.data.constData(), static_cast<unsigned>(entry.data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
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
        entry.modified = QDateTime(QDate(int(info.tmu_date.tm_year), int(info.tmu_date.tm_mon) + 1,
                                         int(info.tmu_date.tm_mday)),
                                   QTime(int(info.tmu_date.tm_hour), int(info.tmu_date.tm_min),
                                         int(info.tmu_date.tm_sec)));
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

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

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
