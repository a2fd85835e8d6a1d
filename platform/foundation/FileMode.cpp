/*
 * Turns the process umask into a permission mode and applies it to an existing file, through its
 * descriptor or its path.
 */
#include "platform/foundation/FileMode.h"

#include <QFile>

#include <mutex>

#include <sys/stat.h>

namespace foundation {

unsigned defaultNewFileMode()
{
    static std::mutex lock;
    std::lock_guard guard(lock);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 0022 gives 0644.
    return 0666u & ~unsigned(mask);
}

bool applyDefaultFileMode(const QString& path, int fd)
{
    const mode_t mode = mode_t(defaultNewFileMode());
    if (fd >= 0)
        return ::fchmod(fd, mode) == 0;
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace foundation
