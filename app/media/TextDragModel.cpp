/*
 * Converts a text preset's drag payload to fields and back under the same keys.
 * modelFromTextType() fills the fields from one number instead, of the kind that TLDataManager's
 * built-in presets carry as "textType".
 */
#include "media/TextDragModel.h"

namespace {
const QString kTextSourceIDKey = QStringLiteral("TextSourceID");
const QString kAnimationType = QStringLiteral("AnimationType");
const QString kInAnimationTypeBaseType = QStringLiteral("InAnimationTypeBaseType");
const QString kOutAnimationTypeBaseType = QStringLiteral("OutAnimationTypeBaseType");
const QString kSpecialTextType = QStringLiteral("SpecialTextType");
} // namespace

TextDragModel::TextDragModel(const QVariantMap& info)
    : DragModel(info),
      textSourceID(info.value(kTextSourceIDKey).toString()),
      animationType(integerValue(info.value(kAnimationType))),
      inAnimationTypeBaseType(integerValue(info.value(kInAnimationTypeBaseType))),
      outAnimationTypeBaseType(integerValue(info.value(kOutAnimationTypeBaseType))),
      specialTextType(integerValue(info.value(kSpecialTextType), 14))
{
}

QVariantMap TextDragModel::info() const
{
    // specialTextType is written below even when it is 0, so a model with 0 does not come back
    // with the fallback for a missing key.
    QVariantMap dictionary = DragModel::info();
    dictionary.insert(kTextSourceIDKey, textSourceID);
    dictionary.insert(kAnimationType, QVariant::fromValue<qlonglong>(animationType));
    dictionary.insert(kInAnimationTypeBaseType, QVariant::fromValue<qlonglong>(inAnimationTypeBaseType));
    dictionary.insert(kOutAnimationTypeBaseType, QVariant::fromValue<qlonglong>(outAnimationTypeBaseType));
    dictionary.insert(kSpecialTextType, QVariant::fromValue<qlonglong>(specialTextType));
    return dictionary;
}

TextDragModel TextDragModel::modelFromTextType(const QString& textSourceID, int64_t textType)
{
    TextDragModel model;
    model.textSourceID = textSourceID;
    // With 5, animationType becomes 1 and both base types 5. Zero and negative numbers match
    // neither branch, so the animation fields keep their 0.
    if (textType >= 1 && textType <= 13) {
        model.animationType = 1;
        model.inAnimationTypeBaseType = textType;
        model.outAnimationTypeBaseType = textType;
    } else if (textType > 13) {
        // With 15, animationType becomes 3 and specialTextType 15, while both base types stay 0.
        model.animationType = 3;
        model.specialTextType = textType;
    }
    return model;
}
