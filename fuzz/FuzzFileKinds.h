#pragma once
// The file names the file-reading fuzz targets give their input, and the
// seed maker (make_fuzz_seeds.cpp) with them: the first byte of an input
// picks the extension, the rest is the file (writeInputFile). The extension
// matters to the readers: the import probe reads a file it does not know as
// video for its sound alone, and the picture reader reads GIFs as animations.
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzkinds {

inline constexpr const char* kMediaExtensions[] = {"mp4", "mov", "mkv", "m4a", "wav", "mp3", "avi", "ts"};
inline constexpr const char* kPictureExtensions[] = {"png", "jpg", "gif", "bmp", "tiff", "heic"};

template <size_t N>
const char* extensionOf(const char* const (&table)[N], uint8_t first)
{
    return table[first % N];
}

template <size_t N>
uint8_t byteOf(const char* const (&table)[N], const char* extension)
{
    for (size_t i = 0; i < N; ++i) {
        const char* a = table[i];
        const char* b = extension;
        while (*a && *a == *b)
            ++a, ++b;
        if (*a == *b)
            return uint8_t(i);
    }
    return 0;
}

// Writes an input (of at least one byte) as "input.<extension>" in `folder`
// and returns the file's path; empty when it could not be written.
template <size_t N>
QString writeInputFile(const QString& folder, const char* const (&table)[N], const uint8_t* data, size_t size)
{
    const QString path = folder + QStringLiteral("/input.") + QLatin1String(extensionOf(table, data[0]));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data) + 1, qint64(size - 1)) != qint64(size - 1))
        return {};
    return path;
}

} // namespace fuzzkinds
