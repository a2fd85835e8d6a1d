#pragma once
// One snap target of clip snapping: the catch zone and where a dragged edge lands.

#include <QPointF>
#include <QRectF>

#include <cstdint>

class VEAdsorptionItem {
public:
    enum : int64_t { kHead = 1, kTail = 2 };
    // 1 a start edge (a clip's left edge, or the timeline's origin), 2 an end edge.
    int64_t type = 0;
    // x: where a dragged edge lands; y: the zone's y origin.
    QPointF point;
    QRectF rect;
};
