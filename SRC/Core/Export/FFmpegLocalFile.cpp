/*
 * Opens local files for writing through FFmpeg, with the `file:` prefix fixing how the name is
 * read and the whitelist limiting which protocols may be opened.
 */
#include "Core/Export/FFmpegLocalFile.h"

#include <filesystem>
#include <string>
#include <system_error>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

std::string fileUrl(const char* path)
{
    return std::string("file:") + path;
}

AVDictionary* fileOnly()
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    return options;
}

} // namespace

namespace ffmpeglocal {

bool openOutput(AVIOContext** io, const char* path)
{
    std::error_code error;
    if (!path || !*path)
        return false;
    // A path that does not exist yet passes, so new files can be created; a folder or device stops
    // here.
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return false;
    AVDictionary* options = fileOnly();
    const int result = avio_open2(io, fileUrl(path).c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    return result >= 0;
}

} // namespace ffmpeglocal
