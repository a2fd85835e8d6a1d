#pragma once
// A text preset: its id and animation numbers.
#include "media/DragModel.h"

struct TextDragModel : DragModel {
    QString textSourceID;
    // 0 none, 1 in and out animation, 3 special text.
    int64_t animationType = 0;
    int64_t inAnimationTypeBaseType = 0;
    int64_t outAnimationTypeBaseType = 0;
    // Read as 14 when a payload lacks it.
    int64_t specialTextType = 0;

    TextDragModel() : DragModel(kText) { }
    explicit TextDragModel(const QVariantMap& info);

    // A text preset's payload from its animation number ("textType"): 0 no
    // animation, 1 to 13 the same in and out animation, above 13 a special text.
    static TextDragModel modelFromTextType(const QString& textSourceID, int64_t textType);

    QVariantMap info() const override;
    QString className() const override { return QStringLiteral("TextDragModel"); }
    uint64_t kindNumber() const override { return kText; }
};
