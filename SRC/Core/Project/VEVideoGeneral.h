#pragma once
// The engine's shared utilities: geometry checks, scaling and time texts;
// the switches that decide whether the GPU pipeline is used; image, bitmap
// and pixel-buffer conversions; main-queue runners; the editable-video test
// and the engine's version text.

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace media {
class PixelBuffer;
using PixelBufferPtr = std::shared_ptr<PixelBuffer>;
}

class VEVideoGeneral {
public:
    // The largest bitmap side the drawing helpers make.
    static constexpr int kMaximumContextSide = 16384;

    // "HH:MM:SS" text to seconds; fewer than three fields give 0.
    static double timeWithString(const QString& text);
    // Seconds (single precision, truncated) to "HH:MM:SS".
    static QString stringFromTime(float seconds);

    static QRectF rect(const QRectF& rect, float scale);
    static QRectF rect(const QRectF& rect, double scaleX, double scaleY);
    static QPointF point(const QPointF& point, float scale);
    static QPointF point(const QPointF& point, double scaleX, double scaleY);

    // x and y are numbers, width and height (single precision) finite and above 1.
    static bool isNormalRect(const QRectF& rect);
    // Width and height (single precision) finite and above 1.
    static bool isNormalSize(const QSizeF& size);

    // ---- Shared switches -----------------------------------------------------------------
    static VEVideoGeneral& defaultGeneral();
    // When set, the GPU pipeline is not used.
    bool isUseOpenGL() const { return m_isUseOpenGL.load(); }
    void setIsUseOpenGL(bool value) { m_isUseOpenGL.store(value); }
    // Cleared by a cancelled GIF export.
    bool isGPUProcessing() const { return m_isGPUProcessing.load(); }
    void setIsGPUProcessing(bool value) { m_isGPUProcessing.store(value); }

    // Whether the GPU pipeline may be used: not while OpenGL is chosen, not
    // on the machine model "MacPro5,1", and only with a GPU device.
    static bool isSupportMetal();
    static bool isCanRunGPUImage();

    // ---- Images ---------------------------------------------------------------------------
    // A transparent 8-bit RGBA bitmap of the size rounded to whole pixels,
    // to draw into.
    static QImage createContextWithSize(const QSizeF& size);
    // The image drawn scaled to the size; none for no image or a 0 × 0 size.
    static QImage generationImageWithImage(const QImage& image, const QSizeF& size);
    // The picture re-encoded (JPEG at the strongest compression without
    // alpha, PNG with it) and, when a side reaches the limit, scaled to fit it.
    static QImage imageCompressionWithFilePath(const QString& path, double minSize);
    static QImage imageCompressionWithImage(const QImage& image, double minSize);
    // Orientation 2 → 180°, 3 → 90°, 4 → 270°, any other → 0.
    static int fetchAngleWithInterfaceOrientation(int64_t orientation);
    // The image turned for the orientation; a quarter turn swaps the sides
    // when `isNeedChangeSize`.
    static QImage rotateImage(const QImage& image, int64_t orientation, bool isNeedChangeSize);

    // ---- Pixel buffers ----------------------------------------------------------------------
    // A BGRA pixel buffer holding the image.
    static media::PixelBufferPtr pixelBufferFromCGImage(const QImage& image);
    // A bi-planar 4:2:0 buffer as width × height × 4 bytes B, G, R, 255;
    // empty for any other kind of buffer.
    static QByteArray fetchImageDataWithYUVPixelBuffer(const media::PixelBufferPtr& pixelBuffer);
    // The conversion behind it, on the two planes.
    QByteArray makeImageData(const uint8_t* lumaPlane, size_t lumaBytesPerRow, const uint8_t* chromaPlane,
                             size_t chromaBytesPerRow, int width, int height) const;

    // ---- Main-queue runners -----------------------------------------------------------------
    // Inline on the main thread, else queued on the main queue.
    static void mainTheadHandler(std::function<void()> block);
    // Inline on the main thread, else run on the main queue while the caller waits.
    static void syncMainThreadHandler(std::function<void()> block);
    static void syncMainTheadHandler(std::function<void()> block) { syncMainThreadHandler(std::move(block)); }

    // ---- Media -------------------------------------------------------------------------------
    // NO for a missing file; a ".swf" file is editable unless its video is
    // FLV1, which is known only after a probe, so its answer comes later on
    // the main queue; any other file YES at once.
    static void isSupportEditWithVideoPath(const QString& path, std::function<void(bool)> completeHandler);

    QString SDKVersion() const;
    QString updateInformation() const;

private:
    VEVideoGeneral() = default;
    std::atomic<bool> m_isUseOpenGL{false};
    std::atomic<bool> m_isGPUProcessing{false};
};
