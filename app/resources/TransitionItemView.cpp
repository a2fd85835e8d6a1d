/*
 * Fills a grid tile from one transition's info map and turns hover, button, double-click and drag
 * events into delegate calls. setInfoDict() has to come first, since favourites and drags read the
 * engine name, typeString, from the stored map. The delegate is optional throughout.
 */
#include "resources/TransitionItemView.h"

#include "media/TLDataManager.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>

TransitionItemView::TransitionItemView(QWidget* parent) : ResourceTileItem(parent)
{
    setDragRule(DragRule::MoreThanFive);
}

void TransitionItemView::setInfoDict(const QVariantMap& info)
{
    infoDict_ = info;
    nameLabel()->setText(info.value(QStringLiteral("title")).toString());
    const QString stem = QStringLiteral("transition_") + info.value(QStringLiteral("imageName")).toString() + QStringLiteral("01");
    // The plain name is tried first, then the _nor variant: for imageName "Fade",
    // transition_Fade01 and then transition_Fade01_nor.
    QPixmap thumb = ui::imageNamed(stem);
    if (thumb.isNull())
        thumb = ui::imageNamed(stem + QStringLiteral("_nor"));
    pictureView()->setPixmap(thumb);
    setIsCollected(
        TLDataManager::defaultManager().favoriteTransitions.contains(info.value(QStringLiteral("typeString")).toString()));
}

void TransitionItemView::mouseEntered()
{
    applyHighlight(true, delegate ? delegate->transitionItemCanAddto(this) : std::nullopt);
}

void TransitionItemView::mouseExited()
{
    applyHighlight(false, std::nullopt);
}

void TransitionItemView::collectBtnClicked()
{
    // The list changes before the delegate is told, because the page looks the name up in it to
    // tell an added favourite from a removed one.
    toggleFavourite(TLDataManager::defaultManager().favoriteTransitions, infoDict_.value(QStringLiteral("typeString")).toString());
    if (delegate)
        delegate->transitionItemDidUpdateCollectStatus(this);
}

void TransitionItemView::addFileBtnClicked()
{
    if (delegate)
        delegate->transitionItemDidAddToProject(this);
    // Asks again whether adding is possible, as the add may have changed the answer.
    mouseEntered();
}

void TransitionItemView::doubleClicked()
{
    if (delegate)
        delegate->transitionItemDidDoubleClicked(this);
}

std::optional<ResourceDragModel> TransitionItemView::dragModelAt(QPointF)
{
    return ResourceDragModel::transition(infoDict_.value(QStringLiteral("typeString")).toString());
}

QPixmap TransitionItemView::dragPixmap()
{
    const QPixmap thumb = pictureView()->pixmap();
    return thumb.isNull() ? grab() : thumb;
}
