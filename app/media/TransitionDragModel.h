/*
 * Adds a transition's name to the base drag payload and overrides className() and kindNumber(),
 * which tell this kind from the others.
 */
#pragma once
// A transition by its catalogue name.
#include "media/DragModel.h"

struct TransitionDragModel : DragModel {
    QString transitionName;

    TransitionDragModel() : DragModel(kTransition) { }
    explicit TransitionDragModel(const QVariantMap& info);

    QVariantMap info() const override;
    QString className() const override { return QStringLiteral("TransitionDragModel"); }
    uint64_t kindNumber() const override { return kTransition; }
};
