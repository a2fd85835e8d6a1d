#pragma once
// What the editor drives every recorder window through, without knowing its
// kind. All on the main thread; the result callback is called there too,
// once per finished recording, or once with nothing when the window is left
// without one.

#include <QString>
#include <QUrl>

#include <functional>

class Recorder {
public:
    // (video file, separate sound file or empty, error text or empty)
    using Complention = std::function<void(const QUrl& video, const QUrl& audio, const QString& error)>;
    using TimeHander = std::function<void(double seconds)>;

    virtual ~Recorder() = default;

    // Shows the window and readies it; never starts recording by itself.
    virtual void start() = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
    // Ends the window's work: a running recording is stopped and its files
    // reach complention(); without one, complention() and then `hander` are
    // called with nothing.
    virtual void finishWithComplention(Complention hander) = 0;
    virtual bool isRecording() const = 0;
    virtual bool isPausing() const = 0;

    // Carried for the owner; the windows never call it.
    const TimeHander& timeHander() const { return m_timeHander; }
    void setTimeHander(TimeHander hander) { m_timeHander = std::move(hander); }
    const Complention& complention() const { return m_complention; }
    void setComplention(Complention hander) { m_complention = std::move(hander); }

private:
    TimeHander m_timeHander;
    Complention m_complention;
};
