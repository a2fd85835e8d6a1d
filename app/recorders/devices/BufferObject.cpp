/*
 * Wraps a pixel buffer in a shared holder with its format and size; an empty buffer leaves both at
 * their defaults.
 */
#include "recorders/devices/BufferObject.h"

std::shared_ptr<BufferObject> BufferObject::objectForPixbuffer(const media::PixelBufferPtr& buffer)
{
    auto object = std::make_shared<BufferObject>();
    object->setPixBuffer(buffer);
    if (buffer) {
        object->pixelFormartType = int32_t(buffer->pixelFormatType());
        object->bufferSize = QSizeF(buffer->width(), buffer->height());
    }
    return object;
}
