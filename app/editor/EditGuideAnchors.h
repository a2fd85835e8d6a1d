#pragma once
// Where the editor's first-run guides point: the guide window asks for the
// timeline, a top-bar button, an item box of the left list, the transitions
// kind and the viewer's transform button, as frames from the bottom left of
// the editor window, by the guide's key.

#include "shell/APPGuideWindow.h"

#include <QPointer>
#include <QRectF>

class EditViewController;
class QWidget;

class EditGuideAnchors : public APPGuideWindowDelegate {
public:
    void setEditor(EditViewController* editor) { editor_ = editor; }

    QRectF guideWindowDidGetTrackCropRect(APPGuideWindow* guide) override;
    QRectF guideWindowDidGetTopbarCropRect(APPGuideWindow* guide) override;
    QRectF guideWindowDidGetSourceListCropRect(APPGuideWindow* guide) override;
    QRectF guideWindowDidGetSourceTypeCropRect(APPGuideWindow* guide) override;
    QRectF guideWindowDidGetPreviewTransformRect(APPGuideWindow* guide) override;

    // A view's frame in the window, from its bottom left; zero for no view or one outside the window.
    static QRectF frameInWindow(const QWidget* view, const QWidget* window);
    // The list's item box of a guide: (list frame, list height, expanded) to the box; empty for
    // another key.
    static QRectF listItemBox(const QString& key, const QRectF& list, bool expanded);

private:
    QPointer<EditViewController> editor_;
};
