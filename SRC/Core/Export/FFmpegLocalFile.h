#pragma once
// FFmpeg writes only plain local files here: the path goes through the "file"
// protocol alone, so a name such as "concat:a|b" or "http://..." names a
// file, never another protocol, and a device or pipe is refused. (Files are
// read through the media layer's media::openLocalInput.)

struct AVIOContext;

namespace ffmpeglocal {

// Opens (creates or truncates) a file for writing; false when the path names
// something other than a regular file or cannot be written.
bool openOutput(AVIOContext** io, const char* path);

} // namespace ffmpeglocal
