/*
 * Tells the guide window where to point by turning the editor's views into rectangles measured
 * from the bottom left of the window. An empty rectangle means there is nothing to point at. The
 * editor is held by a guarded pointer and tested on each call, since a guide can ask after it is
 * gone.
 */
#include "editor/EditGuideAnchors.h"

#include "editor/EditViewController.h"
#include "editor/EditWindow.h"
#include "editor/TopBarView.h"
#include "media/MediaListView.h"
#include "preview/PreviewToolBar.h"
#include "preview/PreviewView.h"
#include "resources/EffectTypeView.h"
#include "timeline/TrackManagerView.h"
#include "uikit/APPGuideTypeView.h"
#include "uikit/BaseButton.h"

#include <QPushButton>

namespace {

QString keyOf(const APPGuideWindow* guide)
{
    return guide ? guide->guideTypeStr() : QString();
}

} // namespace

QRectF EditGuideAnchors::frameInWindow(const QWidget* view, const QWidget* window)
{
    if (!view || !window || !view->parentWidget() || !window->isAncestorOf(view))
        return {};
    const QPoint topLeft = view->mapTo(window, QPoint(0, 0));
    // Qt measures y downwards, so it is flipped: in a window 800 high, a view 50 high at y = 100
    // gets 800 - 100 - 50 = 650.
    return QRectF(topLeft.x(), window->height() - topLeft.y() - view->height(), view->width(), view->height());
}

QRectF EditGuideAnchors::listItemBox(const QString& key, const QRectF& list, bool expanded)
{
    const double w = expanded ? 90 : 100;
    // The lower edge of the first row, as y grows upwards: a list at y = 0 and 600 high gives 490,
    // and the effect box below sits 42 lower, at 448.
    const double top = list.y() + list.height() - 56 - 54;
    if (key == QLatin1String("Edit_ResourcesKey") || key == QLatin1String("Edit_Effect_FilterKey"))
        return QRectF(list.x() + 32 + w, top, w, 54);
    if (key == QLatin1String("Edit_Effect_EffectKey"))
        return QRectF(list.x() + 32 + w, top - 42, w, 54);
    return {};
}

QRectF EditGuideAnchors::guideWindowDidGetTrackCropRect(APPGuideWindow*)
{
    if (!editor_)
        return {};
    return frameInWindow(editor_->trackManagerView(), editor_->editWindow());
}

QRectF EditGuideAnchors::guideWindowDidGetTopbarCropRect(APPGuideWindow* guide)
{
    if (!editor_)
        return {};
    TopBarView* top = editor_->topBar();
    if (!top)
        return {};
    if (keyOf(guide) == QLatin1String("Edit_ViewerKey"))
        return frameInWindow(top->checkBtn(), editor_->editWindow());
    // For other keys the selected tab's button is the target, and only tabs 2 and 3 have one.
    const int tab = top->sourceType();
    if (tab == 2 || tab == 3)
        return frameInWindow(top->tabButton(tab), editor_->editWindow());
    return {};
}

QRectF EditGuideAnchors::guideWindowDidGetSourceListCropRect(APPGuideWindow* guide)
{
    if (!editor_)
        return {};
    const QRectF list = frameInWindow(editor_->mediaListView(), editor_->editWindow());
    const QRectF box = listItemBox(keyOf(guide), list, editor_->topBar() && editor_->topBar()->isExpand());
    // A key without an item box of its own points at the whole list.
    return box.isNull() ? list : box;
}

QRectF EditGuideAnchors::guideWindowDidGetSourceTypeCropRect(APPGuideWindow* guide)
{
    if (!editor_)
        return {};
    if (keyOf(guide) != QLatin1String("Edit_Effect_TransitionsKey") || !editor_->effectTypeView())
        return {};
    // The kind chooser's transitions row (kind 2).
    return frameInWindow(editor_->effectTypeView()->rowButton(2), editor_->editWindow());
}

QRectF EditGuideAnchors::guideWindowDidGetPreviewTransformRect(APPGuideWindow* guide)
{
    if (keyOf(guide) != QLatin1String("Guide_Preview_TransformKey"))
        return {};
    PreviewView* viewer = editor_ ? editor_->previewView() : nullptr;
    QWidget* button = viewer && viewer->previewToolBar() ? viewer->previewToolBar()->transformButton() : nullptr;
    // With y growing upwards, -20 moves the frame 20 down.
    return frameInWindow(button, editor_ ? editor_->editWindow() : nullptr).translated(0, -20);
}
