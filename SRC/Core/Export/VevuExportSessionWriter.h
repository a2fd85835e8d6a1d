#pragma once
// The export's writer for every file the asset writer does not serve: the
// FFmpeg codec session, fed 4:2:0 planes and 16-bit sound on a queue of its
// own ("videoWriteQueue"), so encoding overlaps the next frame's render.
// Matroska and FLV take their sound between the frames, the rest after them.

#include "Core/Export/VevuExportWriter.h"

#include <atomic>
#include <memory>

struct VECodecSession;

namespace foundation {
class DispatchQueue;
}

class VevuExportSessionWriter : public VevuExportWriter,
                                public std::enable_shared_from_this<VevuExportSessionWriter> {
public:
    // `soundBetweenFrames`: the container interleaves sound between the frames (Matroska, FLV).
    explicit VevuExportSessionWriter(bool soundBetweenFrames);
    ~VevuExportSessionWriter() override;

    QSizeF codedSize(const QSizeF& projectSize, const QSizeF& requested, const QString& videoCodec,
                     bool disableAutoSize) const override;
    bool takesPlanes(const QSize&) const override { return true; }
    SoundPlacement soundPlacement() const override;

    std::optional<Refusal> begin(const Settings& settings) override;
    int audioFrameLength() const override;
    void copyPicture(const VevuExportFrame& frame, VevuExportPicture& into) override;
    bool appendPicture(VevuExportPicture& picture, double t) override;
    void appendSound(const float* samples, int frames, int channels, int sampleRate, double time) override;
    QString failure() const override;
    bool drain(double seconds) override;
    void finish(std::function<void(const QString& error)> done, std::function<void(float)> progress) override;
    void cancel() override;
    void abandon() override;

private:
    // Frames copied and waiting for the session.
    static constexpr int kMaximumInFlight = 4;
    // Seconds a full queue or a stopping session is waited for.
    static constexpr double kQueueWait = 30.0;

    const bool m_soundBetweenFrames;
    std::unique_ptr<VECodecSession> m_session;
    std::shared_ptr<foundation::DispatchQueue> m_writeQueue;
    std::atomic<int> m_inFlight{0};
    std::atomic<bool> m_cancelled{false};
    double m_lastWritten = -1.0;
};
