#pragma once
// A recording whose writer was killed: written in fragments, it holds every
// fragment finished before the kill, then perhaps a part of one. Made whole,
// it is the same file with its whole packets alone and one index at its end,
// so its length is what it holds and any player opens it.

#include <QString>

namespace media {

// Copies the whole packets of the recording at `path` into a new file of the
// same type and puts it in place of the recording. A recording that holds no
// whole packet is removed. False when it was removed or could not be read
// or written (then it stays as it was), with the reason in `error`.
bool completeLeftRecording(const QString& path, QString* error = nullptr);

} // namespace media
