#pragma once
// What an on-screen end of the frame graph tells a project render: its frame
// size, into which the render fits the project.

#include <QSizeF>

class VEMetalImageViewFrame {
public:
    virtual ~VEMetalImageViewFrame() = default;
    virtual QSizeF viewFrameSize() const = 0;
};
