#pragma once
// File helpers shared by the layers above.

#include <QByteArray>
#include <QString>

namespace foundation {

// Writes `data` to a temporary file in the target's folder, flushes it to disk
// and renames it over `path`, so readers see the old file or the new one,
// never a half-written one. Creates the folder when missing.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// True when `name` can be used as one path component: not empty, not "." or
// "..", and free of "/" and NUL.
bool isSafeFileName(const QString& name);

// True when `path`, once made absolute and cleaned, lies inside `folder`.
bool isPathInside(const QString& path, const QString& folder);

} // namespace foundation
