#pragma once
// Archives written and read entry by entry, so tests can build packages that
// the writer would never make and look at what it does make.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace packagefixtures {

struct RawEntry {
    QByteArray name;
    QByteArray data;
    // Unix file type and mode in the entry's attributes; 0 writes none.
    unsigned unixMode = 0;
};

// Writes the entries as they are, names unchanged.
bool writeArchive(const QString& path, const std::vector<RawEntry>& entries);

// One entry of an archive made byte by byte, whose directory may state
// sizes its data does not have.
struct LyingEntry {
    QByteArray name;
    // What the entry's deflated data really unpacks to.
    QByteArray content;
    // The sizes the directory and the local header state; a stored size of
    // 0 states the real one (the deflated data and the padding).
    uint64_t statedUnpacked = 0;
    uint64_t statedStored = 0;
    // The sizes stand in a zip64 extra field, the 32-bit fields hold 0xFFFFFFFF.
    bool zip64 = false;
    // Bytes of noise after the deflated data, counted in the stored size.
    int padding = 0;
};

// Writes the entries with the sizes they state; true on success.
bool writeLyingArchive(const QString& path, const std::vector<LyingEntry>& entries);

struct ListedEntry {
    QString name;
    QDateTime modified;
    QByteArray data;
};

// Every entry of the archive in its stored order; empty when unreadable.
std::vector<ListedEntry> listArchive(const QString& path);

QStringList names(const std::vector<ListedEntry>& entries);

// Writes a file, creating its folders; true on success.
bool writeFile(const QString& path, const QByteArray& data);
QByteArray readFile(const QString& path);

// A folder holding a small project ("data.plist" of a real project with the
// given id) and a texture folder; returns the project's id.
QString makeProjectFolder(const QString& folder, const QString& id = QStringLiteral("2101020304051234"));

} // namespace packagefixtures
