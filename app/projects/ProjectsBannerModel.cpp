/*
 * Keeps the items whose category is 1 or 3, in their given order, and renames their fields; a
 * missing or non-numeric category converts to 0 and so drops the item.
 */
#include "projects/ProjectsBannerModel.h"

QVariantList ProjectsBannerModel::validInfoDicts() const
{
    QVariantList entries;
    for (const QVariant& value : allInfoDicts) {
        const QVariantMap item = value.toMap();
        const int category = item.value(QStringLiteral("app_type_cate")).toInt();
        if (category != 1 && category != 3)
            continue;
        entries.append(QVariantMap{
            {QStringLiteral("imageURL"), item.value(QStringLiteral("image_url"), QVariantList())},
            {QStringLiteral("linkURL"), item.value(QStringLiteral("link_url"), QString::fromLatin1(""))}});
    }
    return entries;
}
