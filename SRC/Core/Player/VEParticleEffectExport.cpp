/*
 * Makes a particle video in two stages. The entry point builds and sizes the view in a main-thread
 * block, then hands it to one serial queue shared by all exports, where writeVideo draws frame
 * after frame into pixel buffers and appends them to the writer. Exports therefore run one after
 * another, and the view goes from the main thread to the queue and back again for its release.
 * Each frame is drawn and stamped with the same time, k / 25, so the particles follow the frame
 * number and not the clock.
 */
#include "Core/Player/VEParticleEffectExport.h"

#include "Core/Player/VEParticleEffectView.h"
#include "Core/Project/VEVideoGeneral.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AssetWriter.h"

#include <QFile>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kFrameRate = 25;

// H.264 in 4:2:0 needs even sides.
int evenSide(double value)
{
    // An odd side goes up by one, never down: 640.6 rounds to 641 and becomes 642. Zero and
    // negative sizes end at 2.
    const int side = static_cast<int>(std::lround(value));
    return std::max(2, side + (side & 1));
}

bool writeVideo(VEParticleEffectView& view, int width, int height, float duration, const QString& path)
{
    auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
    media::VideoSettings settings;
    settings.codec = media::VideoCodecType::H264;
    settings.width = width;
    settings.height = height;
    settings.frameRate = kFrameRate;
    settings.maxKeyFrameInterval = static_cast<int>(kFrameRate);
    if (!writer->addVideoInput(settings) || !writer->startWriting())
        return false;
    // The small subtraction keeps float noise from adding a frame: 0.2f × 25 is slightly above 5
    // and would round up to 6. A very short duration still gives one frame.
    const int frames = std::max(1, static_cast<int>(std::ceil(static_cast<double>(duration) * kFrameRate - 1e-3)));
    for (int k = 0; k < frames; ++k) {
        media::PixelBufferPtr buffer = media::PixelBuffer::create(width, height, media::PixelFormatType::BGRA32);
        if (!buffer) {
            writer->cancelWriting();
            return false;
        }
        // The inner scope ends the painter and the image, which borrows the buffer's memory,
        // before the buffer is unlocked and appended.
        buffer->lockBaseAddress();
        {
            // BGRA bytes are Qt's 32-bit ARGB on a little-endian machine; the
            // background is opaque, so premultiplied and straight agree.
            QImage picture(buffer->baseAddress(), width, height, static_cast<qsizetype>(buffer->bytesPerRow()),
                           QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::black);
            QPainter painter(&picture);
            view.renderAtTime(painter, k / kFrameRate);
        }
        buffer->unlockBaseAddress();
        if (!writer->appendPixelBuffer(buffer, k / kFrameRate)) {
            writer->cancelWriting();
            return false;
        }
    }
    return writer->finishWriting();
}

} // namespace

bool VEParticleEffectExport::isParticleEffectWithType(int32_t type)
{
    return type >= 1 && type <= 8;
}

void VEParticleEffectExport::generateParticelEffectVideoWithEffectType(int32_t type, float duration,
                                                                       const QSizeF& size, const QString& exportPath,
                                                                       std::function<void(bool)> completeHandler)
{
    const int width = evenSide(size.width());
    const int height = evenSide(size.height());

    std::shared_ptr<VEParticleEffectView> view;
    // The block captures locals by reference and the view it sets is used right below, so it has
    // to finish before this call returns.
    VEVideoGeneral::syncMainThreadHandler([&] {
        view = VEParticleEffectView::particleEffectViewWithType(type);
        if (!view)
            return;
        view->setIsExport(true);
        // The frame comes before start, because start sizes and places the layers from the view's
        // width and height.
        view->setFrame(QRectF(0, 0, width, height));
        view->start();
        view->setLayerBackgroundColor(Qt::black);
    });

    static const std::shared_ptr<foundation::DispatchQueue> queue =
        foundation::DispatchQueue::serial(QStringLiteral("particleEffectExport"));
    queue->async([view, width, height, duration, exportPath, completeHandler]() mutable {
        bool ok = false;
        // An unknown kind left the view null. That, a duration that is not finite and positive, or
        // a side above 16384 reports false before an existing file is touched.
        if (view && std::isfinite(duration) && duration > 0 && width <= 16384 && height <= 16384) {
            if (QFile::exists(exportPath))
                QFile::remove(exportPath);
            ok = writeVideo(*view, width, height, duration, exportPath);
        }
        // The view is a widget: it goes away on the main thread.
        VEVideoGeneral::mainTheadHandler([view = std::move(view)]() mutable { view.reset(); });
        if (completeHandler)
            completeHandler(ok);
    });
}
