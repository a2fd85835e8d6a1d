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
// link and never writes through one. Sizes are checked against the archive's
// directory before anything is written (a stored size counts at most the
// archive's own size) and again while unpacking, against what each entry's
// data really yields and takes (a directory may state anything, zip64 sizes
// included); a refused or failed read removes what it had written.
//
// The temporary of an interrupted write stays behind as a hidden
// ".NAME.tvpj.XXXXXX" beside the package; `removeStaleTemporaries` clears
// those of one folder.
#include <QString>

#include <cstdint>
#include <optional>

class ProjectPackage {
public:
    struct Limits {
        // Entries of one archive, folders included.
        int64_t maxEntries = 100000;
        // Bytes written out, all entries together. The read also leaves at
        // least half of the target's free space free.
        int64_t maxTotalBytes = int64_t(8) << 30;
        // An entry unpacking to more than `ratioFloorBytes` may grow at most
        // `maxRatio` times its stored size. Project content (property lists,
        // pictures, media) stays far below it; deflate's own limit is about
        // 1030 to 1, which only runs of one byte reach.
        int64_t ratioFloorBytes = int64_t(1) << 20;
        int64_t maxRatio = 200;
    };

    // Why a read failed, for the message the user sees.
    enum class ReadFailure { None, Unreadable, Unsafe, TooLarge };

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
                          const Limits& limits, QString* error = nullptr, ReadFailure* failure = nullptr);

    // Removes the hidden temporaries an interrupted write left in `folder`:
    // regular files named ".NAME.tvpj.XXXXXX" (six letters or digits) whose
    // last change is older than `olderThanSeconds`, so a write still running
    // in another process keeps its own. Returns how many went.
    static int removeStaleTemporaries(const QString& folder, int olderThanSeconds = 120);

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
