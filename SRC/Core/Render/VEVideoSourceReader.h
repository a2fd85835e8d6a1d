#pragma once
// The frame reader of a video clip. For the clip's play time it decodes the
// picture through VEMediaDecoder on its own serial queue "videoFrameDecode",
// loads it into a texture source (`localInput`) and, for YUV planes, puts a
// YUV-to-RGB converter (`localOutput`) behind it. Play time turns into media
// time through the clip's trim point and speed points.
//
// It also makes still pictures of the clip for a list of times, one after
// another, through the same decoding and GPU nodes (thumbnails).
//
// Threads: updates and time changes come from the render thread that drives
// the clip (or a thumbnail step); decoding runs on the decode queue; the
// completion runs on whichever thread finished the work.

#include "Core/Render/VESourceReader.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class VEKeyFramesPoint;
class VEMediaDecoder;
class VEPixelBufferFrame;
namespace foundation {
class DispatchQueue;
class DispatchSemaphore;
}

// The error a thumbnail request ends with when no picture came in time.
struct VEImageGeneratorError {
    QString domain;
    int64_t code = 0;
};

class VEVideoSourceReader : public VESourceReader {
public:
    // Picture (or none), finished (no time left), error, requested and actual time.
    using ImageGeneratorHander = std::function<void(const QImage& image, bool finished,
                                                    const std::optional<VEImageGeneratorError>& error,
                                                    double requestedTime, double actualTime)>;

    static std::shared_ptr<VEVideoSourceReader> create();
    ~VEVideoSourceReader() override;

    // ---- The reader ----
    // Stores the clip and opens its file.
    void setSource(const std::shared_ptr<VESource>& source) override;
    // Copies the clip's speed points; updates when nothing is shown yet.
    void updateSource() override;
    void update() override;
    void updateWithComplention(const Complention& complention) override;
    void updateReviewWithComplention(const Complention& complention) override;
    void updateEncoderWithComplention(const Complention& complention) override;
    // Moves the reader to a play time; a jump back to the start re-seeks.
    void setCurrentTime(double time) override;
    bool isVisiable() override;
    void freeSource() override;
    void clear() override { freeSource(); }

    void syncRunDecodeVideoQueue(const std::function<void()>& work);
    void asyncRunDecodeVideoQueue(const std::function<void()>& work);

    // ---- Time mapping ----
    double videoTimeForPlayTime(double playTime) const;
    double playTimeForVideoTime(double videoTime) const;
    float speedForVideoTime(float videoTime) const;
    float speedForPlayTime(float playTime) const;
    void setSpeeds(const std::vector<std::shared_ptr<VEKeyFramesPoint>>& speeds);
    std::vector<std::shared_ptr<VEKeyFramesPoint>> speeds() const;
    double trimTime() const;
    float speed() const;

    // ---- Thumbnails ----
    // Pictures for the clip play times, in order, through the handler (on
    // background threads); the last is marked finished. When no picture
    // arrives within 10 s the handler gets the time-out error once.
    void generateCGImagesAsynchronouslyForTimes(const QList<double>& times, ImageGeneratorHander handler);
    void cancelAllCGImageGeneration();

    // ---- State ----
    VEMediaDecoder* videoDecode() const { return m_videoDecode; }
    double videoTime() const { return m_videoTime.load(); }
    double decodeVideoEndTime() const { return m_decodeVideoEndTime.load(); }
    double videoDuration() const { return m_videoDuration.load(); }
    bool isUpdating() const { return m_isUpdating.load(); }
    bool willFree() const { return m_willFree.load(); }
    QString label() const;

private:
    VEVideoSourceReader() = default;
    void openFFmpeg(const QString& path, bool hardware);
    void decoderStep(double vt, int32_t status, const Complention& complention);
    // Puts the converter behind a YUV texture source (or drops it for colour).
    void wireConverter();
    void imageGeneratorStep();
    void deliverPicture(const QImage& image, float time);

    VEMediaDecoder* m_videoDecode = nullptr;
    std::shared_ptr<foundation::DispatchQueue> m_decodeVideoQueue;
    std::shared_ptr<foundation::DispatchSemaphore> m_decodeVideoSemaphore;
    std::atomic<double> m_videoTime{0};
    std::atomic<double> m_decodeVideoEndTime{0};
    std::atomic<double> m_videoDuration{0};
    std::atomic<bool> m_isUpdating{false};
    std::atomic<bool> m_willFree{false};
    std::atomic<bool> m_isPreviewSeek{false};
    QSizeF m_preSize;
    QByteArray m_luma;
    QByteArray m_chromaB;
    QByteArray m_chromaR;
    std::shared_ptr<VEPixelBufferFrame> m_currentFrame;
    mutable std::mutex m_speedsMutex;
    std::vector<std::shared_ptr<VEKeyFramesPoint>> m_speeds;

    // Thumbnails: the step and the handler of the running sequence.
    struct Generation {
        std::mutex mutex;
        QList<double> pending;
        bool delivered = false;
        bool timedOut = false;
    };
    std::mutex m_generatorMutex;
    std::shared_ptr<Generation> m_generation;
    ImageGeneratorHander m_imageGeneratorHander;
};
