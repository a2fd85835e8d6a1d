/*
 * Carries an animation's drag data to and from a QVariantMap: info() adds two entries to the base
 * class's map, and the constructor reads them back under the same keys, so both sides share the
 * constants.
 */
#include "media/AnimationDragModel.h"

namespace {
const QString kDrynamicListType = QStringLiteral("DrynamicListType");
const QString kAnimationTypeName = QStringLiteral("AnimationTypeName");
} // namespace

AnimationDragModel::AnimationDragModel(const QVariantMap& info)
    : DragModel(info),
      drynamicType(uint64_t(integerValue(info.value(kDrynamicListType)))),
      animationTypeName(info.value(kAnimationTypeName).toString())
{
}

QVariantMap AnimationDragModel::info() const
{
    QVariantMap dictionary = DragModel::info();
    dictionary.insert(kDrynamicListType, QVariant::fromValue<qulonglong>(drynamicType));
    dictionary.insert(kAnimationTypeName, animationTypeName);
    return dictionary;
}
