#pragma once
// File helpers shared by the layers above.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>

namespace foundation {

// Writes `data` to a temporary file in the target's folder, flushes it to disk
// and renames it over `path`, so readers see the old file or the new one,
// never a half-written one. Creates the folder when missing.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same with the file's bytes in parts, written one after another: a large
// file need not be joined in memory first.
bool writeFileAtomically(const QString& path, const QByteArrayList& parts, QString* error = nullptr);

// The bytes of the regular file at `path` (a link is followed), or nothing
// when there is none, it is something else (a folder, a device, a FIFO: none
// of them is opened in a way that could block), it holds more than
// `maxBytes`, or it cannot be read. `error` then says why.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// True when a regular file (a link is followed) lies at `path`.
bool isRegularFile(const QString& path);

// True when `name` can be used as one path component: not empty, not "." or
// "..", and free of "/" and NUL.
bool isSafeFileName(const QString& name);

// True when `path`, once made absolute and cleaned, lies inside `folder`.
bool isPathInside(const QString& path, const QString& folder);

} // namespace foundation
