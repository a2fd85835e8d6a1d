#pragma once
// An animation: the animation list's kind and the animation's name.
#include "media/DragModel.h"

struct AnimationDragModel : DragModel {
    uint64_t drynamicType = 0;
    QString animationTypeName;

    AnimationDragModel() : DragModel(kAnimation) { }
    explicit AnimationDragModel(const QVariantMap& info);

    QVariantMap info() const override;
    QString className() const override { return QStringLiteral("AnimationDragModel"); }
    uint64_t kindNumber() const override { return kAnimation; }
};
