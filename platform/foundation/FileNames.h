#pragma once
// File names as the bytes they are on disk. Linux names are bytes, and not
// every name is UTF-8 text (one written by an old program in Latin-1 holds a
// lone 0xFF); Qt reads names as UTF-8 and turns what is not into U+FFFD, so
// such a file could be neither found nor opened again. Here a byte that is
// not part of UTF-8 text stands in the QString as a character of its own,
// from a private-use block (U+10FE80 to U+10FEFF, one for each byte from
// 0x80), so the name survives every text it passes through (the project's
// property lists, a drag's URL list, the settings) and goes back to the very
// bytes at the system's calls. A name that really holds one of those
// characters has its UTF-8 bytes kept the same way, so every name comes back.
// Qt's own file classes still cannot open such a name: the readers of media
// and pictures and the checks of a file's presence go through here.

#include <QByteArray>
#include <QString>
#include <QUrl>

class QFile;

namespace foundation {

// The name's bytes for the system's calls.
QByteArray fileSystemName(const QString& path);
// The name of the bytes the system gave.
QString fileNameFromBytes(const QByteArray& bytes);
// The local file a URL names (a "file:" URL's bytes, "%FF" included), or
// the URL's text when it names none.
QString localFileOfUrl(const QUrl& url);
// The URL of the local file at `path`, its bytes kept.
QUrl urlOfLocalFile(const QString& path);
// The name as it is shown: a byte that is not text as U+FFFD.
QString shownFileName(const QString& path);
// Whether a name holds a byte that is not text (and Qt's file classes cannot open it).
bool hasRawBytes(const QString& path);
// Opens `file` (which must have no name) at `path` for reading; false when
// it cannot be opened.
bool openForReading(QFile& file, const QString& path);
// Whether something, or a regular file (a link is followed), lies at `path`.
bool fileExists(const QString& path);

} // namespace foundation
