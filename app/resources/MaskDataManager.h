#pragma once
// The ten built-in mask shapes: each shape's name (its localization key and
// favourite key), its thumbnail picture and its mask image name.

#include <QVariantList>
#include <QVariantMap>

class MaskDataManager {
public:
    static MaskDataManager& manager();
    MaskDataManager();

    QVariantList maskInfoArr;
    void setMaskInfoArr(const QVariantList& list) { maskInfoArr = list; }
    // The entry whose "maskImg" occurs in a mask clip's image file name, or none.
    QVariantMap entryForMaskImagePath(const QString& path) const;
};
