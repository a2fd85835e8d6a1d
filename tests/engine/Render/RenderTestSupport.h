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
#include <memory>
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

// Collects frame completions. The completion keeps what it writes alive: a
// frame that comes after a wait timed out must not write into a later test.
class CompletionWaiter {
public:
    VEFrameComplention complention()
    {
        return [state = m_state](const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture, double time) {
            std::lock_guard<std::mutex> lock(state->mutex);
            ++state->calls;
            state->node = node;
            state->time = time;
            state->bytes.clear();
            state->width = 0;
            if (texture) {
                state->bytes = metaltest::readTexture(texture);
                state->width = texture->width();
                state->height = texture->height();
            }
            state->y = node ? node->yData() : QByteArray();
            state->u = node ? node->uData() : QByteArray();
            state->cv.notify_all();
        };
    }
    bool wait(int count = 1, double seconds = 10)
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        return m_state->cv.wait_for(lock, std::chrono::duration<double>(seconds),
                                    [&] { return m_state->calls >= count; });
    }
    int calls() { return read(&Seen::calls); }
    Pixel pixel(uint32_t x, uint32_t y)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return metaltest::pixelAt(m_state->bytes, m_state->width, x, y);
    }
    std::vector<uint8_t> bytes() { return read(&Seen::bytes); }
    uint32_t width() { return read(&Seen::width); }
    uint32_t height() { return read(&Seen::height); }
    double time() { return read(&Seen::time); }
    VEMetalImageOutputPtr node() { return read(&Seen::node); }
    QByteArray yData() { return read(&Seen::y); }
    QByteArray uData() { return read(&Seen::u); }

private:
    struct Seen {
        int calls = 0;
        VEMetalImageOutputPtr node;
        double time = -1;
        std::vector<uint8_t> bytes;
        uint32_t width = 0, height = 0;
        QByteArray y, u;
    };
    struct State : Seen {
        std::mutex mutex;
        std::condition_variable cv;
    };
    // One value the last completion left, read under the lock.
    template <class T>
    T read(T Seen::*field)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return static_cast<Seen&>(*m_state).*field;
    }
    std::shared_ptr<State> m_state = std::make_shared<State>();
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
