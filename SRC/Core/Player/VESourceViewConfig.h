#pragma once
// A style record a host may give a clip handle's frame. The frame drawing
// itself reads the shared VESourceItemViewConfig, not this record.

#include <QColor>
#include <QImage>
#include <QMarginsF>

#include <cstdint>

class VESourceViewConfig {
public:
    VESourceViewConfig() { initData(); }
    void initData();

    // top, left, bottom, right are kept in QMarginsF's top, left, bottom, right.
    QMarginsF contentEdgeInsets;
    QMarginsF marginEdgeInsets;
    double lineWidth = 0;
    int64_t lineOptions = 0;
    QColor lineColor;
    QColor antLineColor;
    bool isNeedAnchor = false;
    int64_t lineNodeType = 0;
    float nodeWidth = 0;
    QColor nodeColor;
    bool nodeIsDotted = false;
    QColor nodeOuterCircleColor;
    bool nodeOuterIsDotted = false;
    QImage nodeImage;
};
