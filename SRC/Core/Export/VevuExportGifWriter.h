#pragma once
// The export's writer of an animated GIF: the project's BGRA pictures, each
// shown 1 / fps s, up to the export's frame count, repeating for ever; no sound.

#include "Core/Export/VevuExportWriter.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace media {
class GifWriter;
}

class VevuExportGifWriter : public VevuExportWriter {
public:
    // `frameCount`: the pictures the file holds at most.
    explicit VevuExportGifWriter(int64_t frameCount);
    ~VevuExportGifWriter() override;

    QSizeF codedSize(const QSizeF& projectSize, const QSizeF& requested, const QString& videoCodec,
                     bool disableAutoSize) const override;
    bool takesPlanes(const QSize&) const override { return false; }
    SoundPlacement soundPlacement() const override { return SoundPlacement::None; }

    std::optional<Refusal> begin(const Settings& settings) override;
    void copyPicture(const VevuExportFrame& frame, VevuExportPicture& into) override;
    bool appendPicture(VevuExportPicture& picture, double t) override;
    void appendSound(const float*, int, int, int, double) override {}
    QString failure() const override;
    void finish(std::function<void(const QString& error)> done, std::function<void(float)> progress) override;
    void cancel() override;

private:
    const int64_t m_frameCount;
    double m_delay = 0.04;
    mutable std::mutex m_mutex; // the writer, against a cancel
    std::unique_ptr<media::GifWriter> m_gif;
    int64_t m_written = 0;
    QString m_failure;
};
