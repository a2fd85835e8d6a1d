/*
 * Carries a transition's name through the drag payload under one key; a payload without that key
 * gives an empty name.
 */
#include "media/TransitionDragModel.h"

namespace {
const QString kTransitionName = QStringLiteral("TransitionName");
} // namespace

TransitionDragModel::TransitionDragModel(const QVariantMap& info)
    : DragModel(info), transitionName(info.value(kTransitionName).toString())
{
}

QVariantMap TransitionDragModel::info() const
{
    QVariantMap dictionary = DragModel::info();
    dictionary.insert(kTransitionName, transitionName);
    return dictionary;
}
