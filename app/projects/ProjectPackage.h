#pragma once
// The ".tvpj" package: a zip archive of a working folder's content.
//
// Entries are named relative to the working folder with a leading "/": first
// "/" itself, then every item depth first in name order, folders as entries
// ending in "/" followed by their own items. Each entry carries the item's
// modification time.
//
// Writing goes to a hidden temporary file beside the package, which is
// flushed and renamed over the package only when the archive is complete, so
// a failed or interrupted write leaves the old package as it was.
//
// Reading accepts "/" and "\" as separators and refuses, as a failure of the
// whole read, any entry that would leave the target after normalising, link
// entries, and archives beyond the entry and size limits. It never creates a
// link and never writes through one.
#include <QString>

#include <cstdint>
#include <optional>

class ProjectPackage {
public:
    struct Limits {
        // Entries of one archive, folders included.
        int64_t maxEntries = 100000;
        // Bytes written out, all entries together.
        int64_t maxTotalBytes = int64_t(16) << 30;
    };

    // Packs the content of `folder` into the package at `packagePath`. False,
    // with the old package untouched, when the folder cannot be read or the
    // archive not written. Packages carry no password: a non-empty one is
    // refused by both directions.
    static bool zipFolder(const QString& folder, const QString& packagePath, const QString& password = {},
                          QString* error = nullptr);

    // Unpacks every entry of the package into `targetFolder` (created when
    // missing), over files of the same names; other files there stay. True
    // only when every entry was written whole.
    static bool unzipFile(const QString& packagePath, const QString& targetFolder, const QString& password = {},
                          QString* error = nullptr);
    static bool unzipFile(const QString& packagePath, const QString& targetFolder, const QString& password,
                          const Limits& limits, QString* error = nullptr);

    // The item path an entry name stands for ("\" and "/" both separate,
    // leading separators and "." parts dropped; the empty text for the folder
    // itself), or nothing when the name would lead outside the target or
    // holds a NUL. `isFolder` tells whether the name ends with a separator.
    static std::optional<QString> normalizedEntryPath(const QString& entryName, bool* isFolder = nullptr);

    // A package unpacked one folder too deep: when `folder` lacks
    // "data.plist" and one of its sub-folders holds it, that sub-folder's
    // items move up and the emptied sub-folder goes; empty sub-folders go too.
    static void repairNestedLayout(const QString& folder);
};
