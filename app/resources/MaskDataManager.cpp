/*
 * Fills a table of mask entries at construction and finds an entry again from the file name of a
 * mask image.
 */
#include "resources/MaskDataManager.h"

#include <QFileInfo>

MaskDataManager& MaskDataManager::manager()
{
    static MaskDataManager instance;
    return instance;
}

MaskDataManager::MaskDataManager()
{
    const char* const names[] = {"Rectangle", "Circle", "Pentagram", "Triangle", "Square",
                                 "Dialoge",   "Arrow",  "Love",      "Opening",  "X"};
    int n = 1;
    for (const char* name : names) {
        // The leading zero keeps the image names equally long: Arrow, the seventh, gets mask_07
        // and X, the tenth, mask_10. Were the first one mask_1, the contains test in
        // entryForMaskImagePath would also find it inside mask_10.
        const QString number = n <= 9 ? QStringLiteral("0%1").arg(n) : QString::number(n);
        maskInfoArr.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                                       {QStringLiteral("previewImg"), QStringLiteral("mask_%1Thumb").arg(number)},
                                       {QStringLiteral("maskImg"), QStringLiteral("mask_%1").arg(number)}});
        ++n;
    }
}

QVariantMap MaskDataManager::entryForMaskImagePath(const QString& path) const
{
    const QString fileName = QFileInfo(path).fileName();
    for (const QVariant& entry : maskInfoArr) {
        const QVariantMap map = entry.toMap();
        // The first match wins. An empty string is contained in any name, so an entry without
        // "maskImg" would match every file.
        if (fileName.contains(map.value(QStringLiteral("maskImg")).toString()))
            return map;
    }
    return {};
}
