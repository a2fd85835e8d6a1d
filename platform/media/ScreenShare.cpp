/*
 * Chains the portal's grant, the opening of the stream and the wait for its first picture into one
 * answer. The first picture and a timer both lead to the same check on the main thread, and
 * whichever comes first hands the result to the stored callback. Callbacks test a weak pointer to
 * m_alive before they touch the object, so one that arrives after it is gone does nothing.
 */
#include "platform/media/ScreenShare.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/PipeWireScreenStream.h"
#include "platform/media/ScreenCastPortal.h"

#include <QTimer>

namespace media {

ScreenShare::ScreenShare() : m_portal(std::make_unique<ScreenCastPortal>()) {}

ScreenShare::~ScreenShare()
{
    *m_alive = false;
    // The stream goes before the session it belongs to.
    m_stream.reset();
    m_portal.reset();
}

void ScreenShare::finish(const QString& error)
{
    // A failure drops the stream first, so stream() is already empty when the callback runs.
    if (!error.isEmpty())
        m_stream.reset();
    // Emptied before the call, so the later of picture and timer finds no callback left and
    // returns.
    if (Ready ready = std::exchange(m_ready, {}))
        ready(error);
}

void ScreenShare::start(bool showCursor, Ready ready, double firstFrameSeconds)
{
    if (m_ready || m_stream) {
        if (ready)
            ready(QStringLiteral("The screen sharing has already been asked for."));
        return;
    }
    m_ready = std::move(ready);
    std::weak_ptr<bool> alive = m_alive;
    m_portal->start(showCursor, [this, alive, firstFrameSeconds](ScreenCastGrant grant) {
        if (!alive.lock())
            return;
        if (grant.response != 0) {
            finish(grant.error);
            return;
        }
        QString error;
        m_stream = PipeWireScreenStream::open(grant.pipeWireFd, grant.node, &error);
        if (!m_stream) {
            finish(error);
            return;
        }
        // Weak, so the portal's handler does not keep alive a stream this object has dropped.
        std::weak_ptr<PipeWireScreenStream> weakStream = m_stream;
        m_portal->setClosedHander([weakStream] {
            if (auto stream = weakStream.lock())
                stream->end(QStringLiteral("The desktop stopped sharing the screen."));
        });
        // The first picture (or the end) comes on the stream's thread; the answer goes to the main thread.
        auto answer = [this, alive] {
            if (!alive.lock() || !m_ready || !m_stream)
                return;
            if (m_stream->framesReceived() > 0 && m_stream->endReason().isEmpty()) {
                finish({});
                return;
            }
            const QString reason = m_stream->endReason();
            finish(reason.isEmpty() ? QStringLiteral("The shared screen sent no picture.") : reason);
        };
        // The wait starts once the stream is open, so time spent in the dialog does not count; 5.0
        // gives 5000 ms.
        QTimer::singleShot(int(firstFrameSeconds * 1000), [alive, answer] {
            if (alive.lock())
                answer();
        });
        m_stream->setFirstFrameHander([answer] { foundation::DispatchQueue::main()->async(answer); });
    });
}

} // namespace media
