/*
 * Runs one probe on the thread pool and brings its result back to the main queue, where it is
 * stored and handed to the waiting callers. The kept answer, the running flag and the waiting list
 * live in one shared state that is used without a lock, so the public calls belong on the main
 * thread; the pool thread works on its own copy of the probe.
 */
#include "recorders/screen/ScreenRecordAccessable.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/ScreenCapture.h"

#include <vector>

namespace {

// Main thread only.
struct ProbeState {
    bool granted = false;
    bool running = false;
    std::vector<ScreenRecordAccessable::Answer> waiting;
    std::function<bool()> probe;
};

ProbeState& state()
{
    static ProbeState s;
    return s;
}

} // namespace

bool ScreenRecordAccessable::grabRootWindow()
{
    const QSize screen = media::ScreenCapture::screenSize();
    if (screen.isEmpty())
        return false;
    auto capture = media::ScreenCapture::open(QRect(QPoint(0, 0), screen.boundedTo(QSize(16, 16))), false);
    return capture && capture->grab() != nullptr;
}

void ScreenRecordAccessable::setProbe(std::function<bool()> probe)
{
    state().probe = std::move(probe);
}

void ScreenRecordAccessable::reset()
{
    state().granted = false;
}

void ScreenRecordAccessable::checkAccessableForScreenRecordWithComplention(Answer answer)
{
    ProbeState& s = state();
    if (s.granted) {
        if (answer)
            answer(true);
        return;
    }
    s.waiting.push_back(std::move(answer));
    if (s.running)
        return; // the running probe answers this request too
    s.running = true;
    std::function<bool()> probe = s.probe ? s.probe : grabRootWindow;
    foundation::startOnThreadPool([probe] {
        const bool ok = probe();
        foundation::DispatchQueue::main()->async([ok] {
            ProbeState& s = state();
            s.running = false;
            s.granted = ok;
            // The list is emptied before the first call, so an answer that asks again does not
            // change the one being walked.
            for (const Answer& a : std::exchange(s.waiting, {}))
                if (a)
                    a(ok);
        });
    });
}
