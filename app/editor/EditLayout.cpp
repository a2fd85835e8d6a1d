/*
 * Computes the editor window's geometry from plain numbers, keeping no state between calls: the
 * columns of the middle band, the clamped timeline height and the scrollable timeline length.
 */
#include "editor/EditLayout.h"

#include <algorithm>

EditLayout::Band EditLayout::middleBand(int width, int height, bool inspectorOpen, int sourceType)
{
    Band band;
    const bool panel = sourceType >= 1 && sourceType <= 3;
    const int inspectorX = width - kInspectorWidth - kMargin;
    if (panel) {
        // The viewer gets what the fixed columns leave. At width 1400 with panel and inspector, it
        // runs from 570 to 1014; with the inspector closed, the wider list moves its left edge to
        // 716 and it ends at 1380.
        const int listX = kMargin + kPanelColumnWidth + 4;
        const int listWidth = inspectorOpen ? kPanelListWidth : kPanelListFullWidth;
        const int viewerX = listX + listWidth + 16;
        band.panelColumn = QRect(kMargin, 0, kPanelColumnWidth, height);
        band.panelList = QRect(listX, 0, listWidth, height);
        band.panelListFullSize = !inspectorOpen;
        const int viewerRight = inspectorOpen ? inspectorX - 16 : width - kMargin;
        band.viewer = QRect(viewerX, 0, viewerRight - viewerX, height);
    } else {
        const int viewerRight = inspectorOpen ? inspectorX - 16 : width - kMargin;
        band.viewer = QRect(kMargin, 0, viewerRight - kMargin, height);
    }
    if (inspectorOpen)
        band.inspector = QRect(inspectorX, 0, kInspectorWidth, height);
    return band;
}

int EditLayout::timelineHeight(int state, double dy, int startHeight, int currentHeight)
{
    double value = currentHeight;
    // Dragging up (negative dy) enlarges the timeline: from 300, dy -50 gives 350.
    if (state == 2 || state == 3)
        value = startHeight - dy;
    return int(std::clamp(value, double(kMinimumTimelineHeight), double(kMaximumTimelineHeight)));
}

EditLayout::Length EditLayout::timelineLength(double visibleDuration, double projectDuration)
{
    Length length;
    // With 10 visible and a project of 30, total is 40 and the page fraction 0.25.
    length.total = std::max(visibleDuration, projectDuration) + visibleDuration;
    length.pageFraction = length.total > 0 ? std::min(visibleDuration / length.total, 1.0) : 1.0;
    return length;
}
