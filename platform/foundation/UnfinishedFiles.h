#pragma once
// What a process of ours is in the middle of making: a partial file beside
// the file it will replace, a private folder of temporary files, a recording.
// Each is recorded while it is made, in a record that the process keeps
// locked ("unfinished/" in the application-support folder). A record that no
// process holds locked was left by one that was killed or crashed before it
// finished, so the next start can clear what it names however long ago that
// was, while whatever another running process is making stays untouched.

#include <QString>

#include <cstdint>
#include <functional>

namespace foundation {

class UnfinishedFiles {
public:
    enum class Kind {
        // A hidden file that is renamed over its destination when complete.
        Partial,
        // A folder of temporary files, removed with its contents.
        Folder,
        // A recording written as it happens: what it holds is worth keeping.
        Recording,
    };

    // Records `path` as being made. The handle is for `finished`; 0 when no
    // record could be made (the work goes on, unrecorded).
    static uint64_t begin(const QString& path, Kind kind);
    // The same with a line of the maker's own kept in the record (a
    // recording's project), handed back with the path when it is cleared.
    static uint64_t begin(const QString& path, Kind kind, const QString& note);
    // The work on the path is over (put in place, removed or complete): its
    // record goes. 0 is ignored.
    static void finished(uint64_t handle);

    // Clears the records left by processes that are gone: a partial file or
    // a folder they name is removed (only a hidden file, only a folder, never
    // through a link); a recording is handed to `recording`, which may make
    // it whole, before its record goes. Returns the number of records cleared.
    static int clearLeft(const std::function<void(const QString& path)>& recording = {});
    // The same, a recording handed on with the note it was begun with.
    static int clearLeftWithNotes(const std::function<void(const QString& path, const QString& note)>& recording);

    // The folder of the records.
    static QString folder();
};

} // namespace foundation
