#pragma once
// The editor window's geometry rules: the columns of the middle band for each
// combination of side panel and inspector, the timeline height a drag line
// asks for, and the timeline's length with the scroll bar's page fraction.
// Pure functions, so the rules hold whatever the panes are.

#include <QRect>

#include <optional>

class EditLayout {
public:
    // The middle band's outer margins, the gaps and the fixed column widths.
    static constexpr int kMargin = 20;
    static constexpr int kPanelColumnWidth = 200;
    static constexpr int kPanelListWidth = 330;
    static constexpr int kPanelListFullWidth = 476;
    static constexpr int kInspectorWidth = 350;
    // The narrowest band that leaves the viewer a width with panel and inspector shown.
    static constexpr int kMinimumBandWidth = 956;

    static constexpr int kMinimumTimelineHeight = 280;
    static constexpr int kMaximumTimelineHeight = 400;

    struct Band {
        std::optional<QRect> panelColumn;
        std::optional<QRect> panelList;
        // Whether the panel list spreads over the room the inspector leaves.
        bool panelListFullSize = false;
        QRect viewer;
        std::optional<QRect> inspector;
    };
    // The frames in a band of `width` × `height`; `sourceType` 0 shows no side panel.
    static Band middleBand(int width, int height, bool inspectorOpen, int sourceType);

    // The timeline height for a drag report (state 1 begin, 2 change, 3 end) with
    // vertical offset `dy`; `startHeight` is the height noted when the drag began.
    static int timelineHeight(int state, double dy, int startHeight, int currentHeight);

    struct Length {
        double total = 0;
        double pageFraction = 1;
    };
    // The timeline offers one visible width of empty time after the longer of
    // the visible duration and the project.
    static Length timelineLength(double visibleDuration, double projectDuration);
};
