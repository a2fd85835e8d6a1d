// Feeds arbitrary bytes to the property-list reader and writes back what it
// accepts, in both formats.
#include "platform/foundation/PropertyList.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    if (auto value = foundation::PropertyList::fromData(bytes, &error)) {
        const QByteArray xml = foundation::PropertyList::toData(*value, foundation::PlistFormat::Xml);
        const QByteArray bin = foundation::PropertyList::toData(*value, foundation::PlistFormat::Binary);
        (void)foundation::PropertyList::fromData(xml);
        (void)foundation::PropertyList::fromData(bin);
    }
    return 0;
}
