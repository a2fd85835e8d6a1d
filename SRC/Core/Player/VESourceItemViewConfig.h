#pragma once
// The engine's shared look of the selection frame around a selected clip:
// one record for the process, made on first use. Every frame drawn after a
// field changes uses the new value.
//
// Main thread only.

#include <QColor>
#include <QImage>

#include <cstdint>

class VESourceItemViewConfig {
public:
    static VESourceItemViewConfig& defaultConfig();

    double width = 4;
    int64_t sourceItemViewType = 1;
    double lineWidth = 1;
    bool isDotted = true;
    QColor lineColor = Qt::white;
    bool isAntLine = true;
    QColor antLineColor = Qt::black;
    bool isNeedAnchor = true;
    // 0 no nodes; 1..7 the node styles of the operate view.
    int64_t frameNodeType = 5;
    QColor nodeColor = Qt::white;
    // The node diameter when above 0; otherwise the radius is lineWidth + 5.
    float nodeWidth = 0;
    bool nodeIsDotted = false;
    QColor nodeOuterCircle;
    bool nodeOuterIsDotted = false;
    QImage nodeImage;

    VESourceItemViewConfig();
};
