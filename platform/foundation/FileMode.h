#pragma once
// Permission bits of the files the program hands to the user.

#include <QString>

namespace foundation {

// The permission bits the process's umask gives a newly created regular file
// (0666 less the umask). Reading the umask briefly sets it, so this takes a
// process-wide lock of its own.
unsigned defaultNewFileMode();

// Gives the file at `path` (or the open descriptor `fd`, when not negative)
// the mode of a new file under the current umask. Files made through
// mkstemp() or a private temporary start at 0600 and keep that mode across a
// rename; a finished output the user opens elsewhere must not.
bool applyDefaultFileMode(const QString& path, int fd = -1);

} // namespace foundation
