/*
 * Answers questions about the machine by name, with std::nullopt for a name it does not know.
 * platformExpertProperty() maps names to firmware files read through readFact(), or to the host
 * name, and sysctlStringValue() maps them to what Qt reports; the functions without a parameter
 * are mostly fixed names passed to these two. Nothing is cached, so each call reads afresh.
 */
#include "platform/foundation/DeviceInfo.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>

namespace foundation {

namespace {

// Firmware files are small; a bounded read never hangs on an odd file.
std::optional<QString> readFact(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(4096);
    // Device-tree lists are NUL-separated; DMI values end in a line feed.
    bytes.replace('\0', ',');
    QString text = QString::fromUtf8(bytes).trimmed();
    // The NUL that ends the last entry has become a comma too: "acme,one\0acme,two\0" ends up as
    // "acme,one,acme,two".
    while (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    // A file that is blank counts as a missing fact, which lets a caller fall back to another
    // source.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> platformExpertProperty(const QString& name)
{
    if (name == QLatin1String("model") || name == QLatin1String("product-name"))
        return readFact("/sys/class/dmi/id/product_name");
    if (name == QLatin1String("compatible")) {
        // Machines without a device tree, as most PCs are, lack this file and get the DMI product
        // name instead.
        if (auto tree = readFact("/sys/firmware/devicetree/base/compatible"))
            return tree;
        return readFact("/sys/class/dmi/id/product_name");
    }
    if (name == QLatin1String("manufacturer"))
        return readFact("/sys/class/dmi/id/sys_vendor");
    if (name == QLatin1String("name")) {
        const QString host = QSysInfo::machineHostName();
        return host.isEmpty() ? std::nullopt : std::optional<QString>(host);
    }
    return std::nullopt;
}

std::optional<QString> deviceProductName()
{
    return platformExpertProperty(QStringLiteral("product-name"));
}

std::optional<QString> deviceModelIdentifier()
{
    return platformExpertProperty(QStringLiteral("compatible"));
}

std::optional<QString> systemVersionString()
{
    // The copy in /etc is preferred; the second is tried when the first cannot be opened or has no
    // VERSION_ID line.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.read(65536).split('\n');
        for (const QByteArray& line : lines) {
            if (!line.startsWith("VERSION_ID="))
                continue;
            // The key with its equals sign is 11 characters long. VERSION_ID="22.04" leaves the
            // quoted text, 7 characters, of which the middle 5 are kept; the size test keeps a
            // lone quote from being cut.
            QString value = QString::fromUtf8(line.mid(11)).trimmed();
            if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
                value = value.mid(1, value.size() - 2);
            value.remove(QLatin1Char('\n'));
            return value;
        }
    }
    return std::nullopt;
}

std::optional<QString> sysctlStringValue(const QString& name)
{
    if (name == QLatin1String("hw.machine"))
        return QSysInfo::currentCpuArchitecture();
    // Counts logical processors, so a core with two hardware threads counts as two.
    if (name == QLatin1String("hw.ncpu"))
        return QString::number(QThread::idealThreadCount());
    if (name == QLatin1String("kern.ostype"))
        return QSysInfo::kernelType();
    if (name == QLatin1String("kern.osrelease"))
        return QSysInfo::kernelVersion();
    return std::nullopt;
}

std::optional<QString> machineHardwareName()
{
    return sysctlStringValue(QStringLiteral("hw.machine"));
}

} // namespace foundation
