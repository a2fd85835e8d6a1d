#include "Core/Render/VEAVFrameConvert.h"

#include "Core/Project/VEVideoGeneral.h"
#include "Core/Render/VEMediaDecoder.h"
#include "Core/Render/VEYUVFrame.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Fills `plane` (kept when it already has `size` bytes, so a reused frame
// keeps its buffers) with `size` bytes from `source`.
QByteArray filled(QByteArray plane, const uint8_t* source, qsizetype size)
{
    if (plane.size() != size)
        plane = QByteArray(size, '\0');
    std::memcpy(plane.data(), source, static_cast<size_t>(size));
    return plane;
}

} // namespace

QImage VEAVFrameConvert::imageFromFrameData(VEFrameData record)
{
    if (record.kind != 1)
        return {};
    // The record hands its bytes over: they are freed whatever comes of them.
    std::unique_ptr<void, decltype(&std::free)> bytes(record.data, &std::free);
    if (!bytes || record.length <= 0 || record.width <= 0 || record.height <= 0)
        return {};
    const auto bytesPerRow = static_cast<qsizetype>(static_cast<double>(record.length) / record.height);
    // Rows shorter than the width would be read past the end of the data.
    if (bytesPerRow < static_cast<qsizetype>(record.width) * 3)
        return {};
    const QImage view(static_cast<const uchar*>(bytes.get()), record.width, record.height, bytesPerRow,
                      QImage::Format_RGB888);
    const QImage image = view.copy();
    return VEVideoGeneral::rotateImage(image, fetchOrientatationFromFrameData(record), true);
}

int32_t VEAVFrameConvert::fetchOrientatationFromFrameData(const VEFrameData& record)
{
    // The remainder keeps the sign of the dividend: -450 stays at -90.
    switch ((static_cast<int>(record.rotation) + 360) % 360) {
    case 90: return 3;
    case 180: return 2;
    case 270: return 4;
    default: return 1;
    }
}

std::shared_ptr<VEYUVFrame> VEAVFrameConvert::yuvFrameFromData(const VEFrameData& record)
{
    return yuvFrameFromData(record, nullptr);
}

std::shared_ptr<VEYUVFrame> VEAVFrameConvert::yuvFrameFromData(const VEFrameData& record,
                                                               const std::shared_ptr<VEFrame>& recover)
{
    const int width = record.width;
    const int height = record.height;
    // The decoder's tight layout: odd sizes keep their last chroma column and row.
    const int chromaWidth = (width + 1) / 2;
    if (record.kind != 3 || width <= 0 || height <= 0 || !record.planeY || !record.planeU || !record.planeV
        || record.lineY != width || record.lineU != chromaWidth || record.lineV != chromaWidth)
        return nullptr;
    auto frame = std::dynamic_pointer_cast<VEYUVFrame>(recover);
    if (!frame || frame->width() != static_cast<float>(width) || frame->height() != static_cast<float>(height))
        frame = VEYUVFrame::frame();
    const qsizetype lumaSize = static_cast<qsizetype>(width) * height;
    const qsizetype chromaSize = static_cast<qsizetype>(chromaWidth) * ((height + 1) / 2);
    // Each plane is taken out of the frame before it is written, so a buffer
    // the frame alone holds is refilled in place rather than copied.
    QByteArray luma = frame->luma();
    QByteArray chromaB = frame->chromaB();
    QByteArray chromaR = frame->chromaR();
    frame->manualRelease();
    frame->setLuma(filled(std::move(luma), record.planeY, lumaSize));
    frame->setChromaB(filled(std::move(chromaB), record.planeU, chromaSize));
    frame->setChromaR(filled(std::move(chromaR), record.planeV, chromaSize));
    frame->setWidth(static_cast<float>(width));
    frame->setHeight(static_cast<float>(height));
    frame->setPosition(record.time);
    frame->setDuration(record.frameDuration);
    frame->setOrientation(fetchOrientatationFromFrameData(record));
    return frame;
}

std::shared_ptr<VEYUVFrame> VEAVFrameConvert::convertYUVDataFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    const int w = image.width();
    const int h = image.height();
    // The next multiple of 16 at or above the width, and an even height.
    const int paddedWidth = (w + 15) / 16 * 16;
    const int evenHeight = h / 2 * 2;
    if (evenHeight <= 0)
        return nullptr;
    QImage canvas(paddedWidth, evenHeight, QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, paddedWidth, evenHeight), image);
    }
    VEMediaDecoder decoder;
    const VEFrameData record = VEMediaDecoder::media_decoder_rgba_to_yuv(canvas.constBits(), paddedWidth, evenHeight);
    auto frame = yuvFrameFromData(record);
    decoder.media_decoder_release_frame(record);
    return frame;
}
