/*
 * Converts names between disk bytes and QString without loss, and puts URLs, display and system
 * calls on top of that pair. fileNameFromBytes decodes and fileSystemName reverses it. The other
 * functions mostly ask hasRawBytes first: a plain name takes Qt's ordinary route, and only one
 * with kept bytes is handled here.
 */
#include "platform/foundation/FileNames.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {

namespace {

constexpr char32_t kFirstByteChar = 0x10FE00; // + the byte, 0x80 to 0xFF

bool isByteChar(char32_t c)
{
    return c >= kFirstByteChar + 0x80 && c <= kFirstByteChar + 0xFF;
}

// The length of the well-formed UTF-8 character at `at` (no overlong form,
// no surrogate, nothing past U+10FFFF), or 0; `code` gets its value.
int utf8Length(const unsigned char* s, qsizetype left, char32_t* code)
{
    const unsigned char c = s[0];
    if (c < 0x80) {
        *code = c;
        return 1;
    }
    int length = 0;
    char32_t value = 0, least = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and anything above 0xF4 would pass U+10FFFF,
    // so neither counts as a lead byte.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, value = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, value = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, value = c & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop so that a character cut off at the end of the name is never read
    // past the buffer.
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (s[i] & 0x3F);
    }
    // Catches what the lead byte alone lets through: E0 80 80 decodes to 0, below the 0x800 a
    // three-byte form must reach.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

} // namespace

QByteArray fileSystemName(const QString& path)
{
    if (!hasRawBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    bytes.reserve(path.size());
    const QList<uint> codes = path.toUcs4();
    for (const uint code : codes) {
        // U+10FEFF goes back to the single byte 0xFF.
        if (isByteChar(code))
            bytes.append(char(code - kFirstByteChar));
        else
            bytes.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1).toUtf8());
    }
    return bytes;
}

QString fileNameFromBytes(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size;) {
        char32_t code = 0;
        const int length = utf8Length(s + at, size - at, &code);
        // The second test keeps the mapping reversible: the bytes F4 8F BA 80 spell U+10FE80,
        // which would otherwise return as the lone byte 0x80. They become four kept characters
        // instead.
        if (length > 0 && !isByteChar(code)) {
            name.append(QString::fromUcs4(&code, 1));
            at += length;
            continue;
        }
        // Not text, or text that reads as a kept byte: each byte stands for itself.
        for (int i = 0; i < std::max(length, 1); ++i) {
            const char32_t kept = kFirstByteChar + s[at + i];
            name.append(QString::fromUcs4(&kept, 1));
        }
        // After a malformed sequence only one byte is passed, so valid text right behind it is
        // still recognised.
        at += std::max(length, 1);
    }
    return name;
}

QString localFileOfUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return url.toString();
    const QString decoded = url.toLocalFile();
    // Qt reads the path's escapes as UTF-8; the bytes are taken from the URL's own text.
    const QByteArray escaped = url.path(QUrl::FullyEncoded).toLatin1();
    const QString path = fileNameFromBytes(QByteArray::fromPercentEncoding(escaped));
    return hasRawBytes(path) ? path : decoded;
}

QUrl urlOfLocalFile(const QString& path)
{
    if (!hasRawBytes(path))
        return QUrl::fromLocalFile(path);
    // The slash is left unescaped as separator; a kept 0xFF is written as %FF, which
    // localFileOfUrl reads back.
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + fileSystemName(path).toPercentEncoding("/"));
}

QString shownFileName(const QString& path)
{
    if (!hasRawBytes(path))
        return path;
    // Several names can end up looking the same, so the result cannot be used to find the file.
    QString shown;
    for (const uint code : path.toUcs4())
        shown += isByteChar(code) ? QString(QChar(0xFFFD)) : QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    return shown;
}

bool hasRawBytes(const QString& path)
{
    // The block's characters are surrogate pairs whose high half is U+DBFF.
    for (qsizetype i = 0; i + 1 < path.size(); ++i)
        if (path.at(i).unicode() == 0xDBFF && path.at(i + 1).unicode() >= 0xDE80 && path.at(i + 1).unicode() <= 0xDEFF)
            return true;
    return false;
}

bool openForReading(QFile& file, const QString& path)
{
    if (!hasRawBytes(path)) {
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly);
    }
    const int fd = ::open(fileSystemName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // On success the QFile owns the descriptor and closes it; on failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool fileExists(const QString& path)
{
    struct stat info;
    // A dangling link, or a folder that may not be searched, also gives false.
    return !path.isEmpty() && ::stat(fileSystemName(path).constData(), &info) == 0;
}

} // namespace foundation
