// Feeds arbitrary bytes to the property-list reader and writes back what it
// accepts, in both formats. XML goes through the fast reader and writer and
// is checked against libplist's: whatever value either XML reader accepts,
// both writers' documents must read back to it through both readers.
#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using foundation::PlistFormat;
using foundation::PropertyList;

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        if (ma.keys() != mb.keys())
            return false;
        for (auto it = ma.constBegin(); it != ma.constEnd(); ++it)
            if (!sameValue(it.value(), mb.value(it.key())))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!sameValue(la[i], lb[i]))
                return false;
        return true;
    }
    case QMetaType::Double:
        return (std::isnan(a.toDouble()) && std::isnan(b.toDouble())) || a.toDouble() == b.toDouble();
    case QMetaType::QDateTime:
        // The XML form holds whole seconds.
        return a.toDateTime().toSecsSinceEpoch() == b.toDateTime().toSecsSinceEpoch();
    default:
        return a == b;
    }
}

int depthOf(const QVariant& value)
{
    int deepest = 0;
    if (value.typeId() == QMetaType::QVariantMap)
        for (const QVariant& child : value.toMap())
            deepest = std::max(deepest, 1 + depthOf(child));
    else if (value.typeId() == QMetaType::QVariantList)
        for (const QVariant& child : value.toList())
            deepest = std::max(deepest, 1 + depthOf(child));
    return deepest;
}

// Both XML documents of the value read back to it through both readers.
void checkXmlRoundTrips(const QVariant& value)
{
    if (depthOf(value) >= PropertyList::kMaxDepth)
        return; // deeper than the readers take

    const QByteArray written = PropertyList::toData(value, PlistFormat::Xml);
    const QByteArray writtenBefore = PropertyList::toXmlWithLibplist(value);
    for (const QByteArray& xml : {written, writtenBefore}) {
        if (xml.isEmpty())
            continue; // a date the writers cannot carry
        for (const auto& back : {PropertyList::fromData(xml), PropertyList::fromXmlWithLibplist(xml)})
            if (!back || !sameValue(*back, value))
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    PlistFormat format{};
    if (auto value = PropertyList::fromData(bytes, &error, &format)) {
        const QByteArray xml = PropertyList::toData(*value, PlistFormat::Xml);
        const QByteArray bin = PropertyList::toData(*value, PlistFormat::Binary);
        (void)PropertyList::fromData(xml);
        (void)PropertyList::fromData(bin);
        if (format == PlistFormat::Xml)
            checkXmlRoundTrips(*value);
    }
    if (auto reference = PropertyList::fromXmlWithLibplist(bytes))
        checkXmlRoundTrips(*reference);
    return 0;
}
