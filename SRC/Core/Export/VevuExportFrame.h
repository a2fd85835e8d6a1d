#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// A rendered frame as the export reads it: BGRA bytes, or three 4:2:0 planes
// (as pointers, or read on request into the caller's memory); the memory is
// valid while the handler runs.
struct VevuExportFrame {
    const uint8_t* bgra = nullptr;
    int bgraBytesPerRow = 0;
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int yStride = 0;
    int uStride = 0;
    int vStride = 0;
    int width = 0;
    int height = 0;
    // The planes' range: full (0...255) or video (16...235).
    bool fullRange = false;
    // When set, the planes are read straight into the caller's memory (Y at
    // full size, U and V at half size, rows of the given strides) instead of
    // through y, u and v; false when they cannot be read.
    std::function<bool(uint8_t* y, int yStride, uint8_t* u, int uStride, uint8_t* v, int vStride)> readPlanes;
    // While held, readPlanes still reads this frame's planes after the
    // handler has returned; the render's next frame waits for it to go.
    std::shared_ptr<void> planesLease;
};
