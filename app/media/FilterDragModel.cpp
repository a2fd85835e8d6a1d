/*
 * Adds the filter's number, its kind and its table path to the drag dictionary, under keys that
 * the constructor reads back.
 */
#include "media/FilterDragModel.h"

namespace {
const QString kFilterType = QStringLiteral("FilterType");
const QString kFilterDragType = QStringLiteral("FilterDragType");
const QString kLookupFilePath = QStringLiteral("LookupFilePath");
} // namespace

// Missing keys leave 0 and an empty path; the number and the kind are not compared with each
// other.
FilterDragModel::FilterDragModel(const QVariantMap& info)
    : DragModel(info),
      filterType(int32Value(info.value(kFilterType))),
      filterDragType(uint64_t(integerValue(info.value(kFilterDragType)))),
      lookupFilePath(info.value(kLookupFilePath).toString())
{
}

QVariantMap FilterDragModel::info() const
{
    QVariantMap dictionary = DragModel::info();
    dictionary.insert(kFilterType, QVariant::fromValue<qlonglong>(filterType));
    dictionary.insert(kFilterDragType, QVariant::fromValue<qulonglong>(filterDragType));
    dictionary.insert(kLookupFilePath, lookupFilePath);
    return dictionary;
}
