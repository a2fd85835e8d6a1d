#pragma once
// Fixtures of the render tests: small projects of image and text clips on a
// non-square canvas, picture files made in the sandbox, and a waiter for
// the render's frame completions.

#include "engine/Metal/MetalTestSupport.h"
#include "support/TestSupport.h"

#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Render/VERenderTypes.h"

#include <QColor>
#include <QDir>
#include <QImage>

#include <condition_variable>
#include <mutex>

namespace rendertest {

using metaltest::Pixel;

// A picture file of one colour (or of a painter's drawing) in a fresh folder.
inline QString pictureFile(const QImage& image, const QString& name = QStringLiteral("picture.png"))
{
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("render"))).filePath(name);
    image.save(path);
    return path;
}

inline QString solidPicture(int w, int h, const QColor& colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return pictureFile(image);
}

// An image clip of the file, placed over the given frame (the whole canvas by default).
inline std::shared_ptr<VEImageSource> imageClip(const std::shared_ptr<VEProject>& project, const QString& path,
                                                double start, double duration, int64_t track = 0,
                                                const QRectF& frame = QRectF())
{
    auto clip = std::make_shared<VEImageSource>();
    clip->setProject(project);
    clip->setFilePath(path);
    clip->setIsFillMode(true);
    clip->setBaseFrame(frame.isEmpty() ? QRectF(QPointF(0, 0), project->videoSize()) : frame);
    clip->setDuration(duration);
    VEProject::EditLock edit(*project);
    project->addSource(clip, start, track, VEProject::kHandleTypeOverwrite, nullptr);
    clip->setDuration(duration);
    clip->setStartTime(start);
    return clip;
}

inline std::shared_ptr<VETransition> transition(int32_t type, double duration, int64_t location)
{
    auto t = std::make_shared<VETransition>();
    t->setTransitionType(type);
    t->setDuration(duration);
    t->setSourceLocationType(location);
    return t;
}

// Collects frame completions.
class CompletionWaiter {
public:
    VEFrameComplention complention()
    {
        return [this](const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture, double time) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_calls;
            m_node = node;
            m_time = time;
            m_bytes.clear();
            m_width = 0;
            if (texture) {
                m_bytes = metaltest::readTexture(texture);
                m_width = texture->width();
                m_height = texture->height();
            }
            m_y = node ? node->yData() : QByteArray();
            m_u = node ? node->uData() : QByteArray();
            m_cv.notify_all();
        };
    }
    bool wait(int count = 1, double seconds = 10)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_calls >= count; });
    }
    int calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    Pixel pixel(uint32_t x, uint32_t y)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return metaltest::pixelAt(m_bytes, m_width, x, y);
    }
    std::vector<uint8_t> bytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }
    uint32_t width() { return m_width; }
    uint32_t height() { return m_height; }
    double time() { return m_time; }
    VEMetalImageOutputPtr node() { return m_node; }
    QByteArray yData() { return m_y; }
    QByteArray uData() { return m_u; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_calls = 0;
    VEMetalImageOutputPtr m_node;
    double m_time = -1;
    std::vector<uint8_t> m_bytes;
    uint32_t m_width = 0, m_height = 0;
    QByteArray m_y, m_u;
};

// Whether two stored pixels differ by at most `tolerance` in every channel.
inline bool near(const Pixel& a, const Pixel& b, int tolerance = 3)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance)
            return false;
    return true;
}

} // namespace rendertest
