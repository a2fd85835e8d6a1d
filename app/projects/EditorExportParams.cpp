/*
 * Adds the three target fields to the map that the base class reads and writes.
 */
#include "projects/EditorExportParams.h"

namespace {

const QString kType = QStringLiteral("exportType");
const QString kDevice = QStringLiteral("deviceNameString");
const QString kScale = QStringLiteral("sharePlatScale");

QString orEmpty(const QString& value)
{
    return value.isNull() ? QString::fromLatin1("") : value;
}

} // namespace

EditorExportParams::EditorExportParams(const QVariantMap& info)
    : VideoAndAudioParams(info), exportType(textForKey(info, kType)), deviceNameString(textForKey(info, kDevice)),
      sharePlatScale(textForKey(info, kScale))
{
}

QVariantMap EditorExportParams::info() const
{
    // The base entries come first and insert() replaces an equal key, so on a clash the target's
    // value is the one kept.
    QVariantMap info = VideoAndAudioParams::info();
    info.insert(kType, orEmpty(exportType));
    info.insert(kDevice, orEmpty(deviceNameString));
    info.insert(kScale, orEmpty(sharePlatScale));
    return info;
}
