#pragma once
// FFmpeg opens only plain local files here: the path goes through the "file"
// protocol alone, so a name such as "concat:a|b" or "http://..." names a
// file, never another protocol, and a device or pipe is refused.

struct AVFormatContext;
struct AVIOContext;

namespace ffmpeglocal {

// Opens an existing regular file for reading; false when it is not one or
// FFmpeg cannot open it.
bool openInput(AVFormatContext** context, const char* path);
// Opens (creates or truncates) a file for writing; false when the path names
// something other than a regular file or cannot be written.
bool openOutput(AVIOContext** io, const char* path);

} // namespace ffmpeglocal
