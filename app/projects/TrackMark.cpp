/*
 * Turns a timeline marker into a dictionary of strings and back, replacing unusable values with
 * defaults on the way in.
 */
#include "projects/TrackMark.h"

#include "platform/ui/HexColor.h"

#include <cmath>

namespace {

QString textValue(const QVariantMap& info, const char* key)
{
    // The type is checked because toString would also convert numbers; a markTime stored as a real
    // number therefore counts as missing.
    const QVariant value = info.value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

std::shared_ptr<TrackMark> TrackMark::initWithInfo(const QVariantMap& info)
{
    auto mark = std::make_shared<TrackMark>();
    mark->markID = textValue(info, "markID");
    mark->markName = textValue(info, "markName");
    mark->markContent = textValue(info, "markContent");
    bool ok = false;
    const double time = textValue(info, "markTime").toDouble(&ok);
    mark->markTime = ok && std::isfinite(time) ? time : 0;
    mark->markColor = ui::HexColor::colorWithHexString(textValue(info, "markColor")).value_or(QColor(Qt::red));
    return mark;
}

QVariantMap TrackMark::saveInfo() const
{
    return {{QStringLiteral("markID"), markID},
            {QStringLiteral("markName"), markName},
            {QStringLiteral("markTime"), QString::asprintf("%f", markTime)},
            {QStringLiteral("markContent"), markContent},
            {QStringLiteral("markColor"), ui::HexColor::hexStringWithColor(markColor.isValid() ? markColor : QColor(Qt::red))}};
}
