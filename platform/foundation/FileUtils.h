#pragma once
// File helpers shared by the layers above.

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <memory>
#include <optional>

namespace foundation {

// Writes `data` to a temporary file in the target's folder, flushes it to disk
// and renames it over `path`, so readers see the old file or the new one,
// never a half-written one. Creates the folder when missing.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same with the file's bytes in parts, written one after another: a large
// file need not be joined in memory first.
bool writeFileAtomically(const QString& path, const QByteArrayList& parts, QString* error = nullptr);

// A file that replaces the one at `path` whole, for bytes that come in
// pieces (a large file made on several threads as it is written): written to
// a temporary file in the target's folder, on disk before it takes the
// target's name, so readers see the old file or the new one, never a part.
// Large files go to the disk while the rest is still being written, so the
// wait at commit is for the last few megabytes only; the replaced file's
// space is handed back after commit returns. Nothing is left behind when it
// is not committed. One thread uses it at a time.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the folder when missing and the temporary file.
    bool open(QString* error = nullptr);
    // Appends the parts' bytes, in order.
    bool write(const QByteArrayList& parts, QString* error = nullptr);
    // Puts the file on disk and renames it over the target.
    bool commit(QString* error = nullptr);

private:
    struct State;
    std::unique_ptr<State> d;
};

// The bytes of the regular file at `path` (a link is followed), or nothing
// when there is none, it is something else (a folder, a device, a FIFO: none
// of them is opened in a way that could block), it holds more than
// `maxBytes`, or it cannot be read. `error` then says why.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// Lets go of `bytes` (a large file's, read whole) on a thread of its own:
// handing hundreds of megabytes back to the system takes it a while, which a
// reader done with them need not wait for. Small ones go at once.
void releaseLater(QByteArray bytes);

// True when a regular file (a link is followed) lies at `path`.
bool isRegularFile(const QString& path);

// True when `name` can be used as one path component: not empty, not "." or
// "..", and free of "/" and NUL.
bool isSafeFileName(const QString& name);

// True when `path`, once made absolute and cleaned, lies inside `folder`.
bool isPathInside(const QString& path, const QString& folder);

} // namespace foundation
