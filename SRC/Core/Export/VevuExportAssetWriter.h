#pragma once
// The export's writer for QuickTime, MPEG-4 and M4V files with H.264, HEVC
// or ProRes and AAC or linear PCM: the asset encoder, fed pictures copied on
// pooled memory (the render's 4:2:0 planes as they are, else its BGRA bytes)
// and the mix's float sound on a thread of its own beside the pictures.

#include "Core/Export/VevuExportWriter.h"

#include <memory>
#include <mutex>

class VevuAssetEncoder;

namespace media {
class PixelBufferPool;
}

class VevuExportAssetWriter : public VevuExportWriter {
public:
    VevuExportAssetWriter();
    ~VevuExportAssetWriter() override;

    QSizeF codedSize(const QSizeF& projectSize, const QSizeF& requested, const QString& videoCodec,
                     bool disableAutoSize) const override;
    bool takesPlanes(const QSize& size) const override;
    SoundPlacement soundPlacement() const override { return SoundPlacement::BesidePictures; }

    std::optional<Refusal> begin(const Settings& settings) override;
    int audioFrameLength() const override;
    void startPictures() override;
    void startSound() override;
    void copyPicture(const VevuExportFrame& frame, VevuExportPicture& into) override;
    void settlePicture(VevuExportPicture& picture) override;
    bool appendPicture(VevuExportPicture& picture, double t) override;
    void appendSound(const float* samples, int frames, int channels, int sampleRate, double time) override;
    QString failure() const override;
    void finish(std::function<void(const QString& error)> done, std::function<void(float)> progress) override;
    void cancel() override;

private:
    // Pictures copied and waiting for the encoder.
    static constexpr int kMaximumQueued = 6;

    media::PixelBufferPtr copyForWriter(const VevuExportFrame& frame);

    std::shared_ptr<VevuAssetEncoder> m_encoder;
    std::mutex m_poolMutex; // the copies' pool
    std::shared_ptr<media::PixelBufferPool> m_pool;
    double m_lastWritten = -1.0;
};
