#pragma once
// The test process's resident memory, as the kernel counts it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>

namespace editortest {

// In MB: now ("VmRSS:"), or at its highest since the last reset ("VmHWM:").
inline qint64 residentMB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

// The highest so far becomes the present.
inline void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace editortest
