#pragma once
// The frame reader of a video clip. Here it makes pictures of the clip's file
// at given media times, for thumbnails.

#include "Core/Render/VESourceReader.h"

#include <QImage>
#include <QList>

#include <atomic>
#include <functional>

class VEVideoSourceReader : public VESourceReader {
public:
    VEVideoSourceReader(std::shared_ptr<VESource> source, const QSizeF& renderSize);

    // One picture per time (seconds in the file), produced on a background
    // queue; the completion gets each picture, or a null image when none can
    // be made.
    void generateCGImagesAsynchronouslyForTimes(const QList<double>& times,
                                                std::function<void(const QImage&)> completionHandler);
    void clear() override;

    // The picture at one time, made on the calling thread.
    static QImage imageAtTime(const QString& path, double seconds, const QSizeF& renderSize);

private:
    std::atomic<bool> m_cleared{false};
};
