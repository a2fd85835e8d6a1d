#pragma once
// The file output of a capture session: an area of the X screen (or of a
// screen the desktop shares as a stream) at a frame rate and any number of
// sound sources, mixed into one track, written as they come into one movie
// (or, without an area, one sound file). The movie is written in fragments,
// so a recording whose process is killed still plays up to its last second
// or so.
//
// Every start that returns true ends in exactly one call of its finished
// block, on a thread of the output's, whose error text covers the picture
// and the sound side (a refused grab, a failed append, a file that could
// not be completed); a start that returns false calls nothing. A picture
// that can no longer be taken (the shared screen's stream ended), a picture
// or block of sound the file cannot take (a full disk) and a sound source
// that ends by itself (its server died) each end the recording at once: the
// file keeps what came before, and the error says why.

#include "platform/media/AssetWriter.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace media {

class PipeWireScreenStream;

struct CaptureSettings {
    // The grabbed area in the X screen's top-left pixels; empty: sound only.
    QRect area;
    // Set: the pictures come from this shared screen instead of the X
    // server, `area` being in its pictures' pixels (the whole picture: an
    // area of the picture's size at 0, 0).
    std::shared_ptr<PipeWireScreenStream> screenStream;
    bool captureCursor = true;
    // A mark where the pointer is while a button is down (X server only).
    bool captureClicks = false;
    int fps = 30;
    // The picture track; a zero width or height takes the area's size
    // (rounded down to even sides, as 4:2:0 needs).
    VideoSettings video;
    // Sound server source names ("" the default source, the system-sound
    // monitor name of the audio layer), mixed in the process.
    QStringList audioSources;
    // Linear gain of each source, by index; missing entries are 1.
    std::vector<float> audioVolumes;
    AudioSettings audio;
    FileType fileType = FileType::MPEG4;
    double fragmentSeconds = 1.0;
    // Kept with the file's record of being unfinished (the project it is
    // made for), so that a recording cut off by a kill can go back there.
    QString unfinishedNote;
};

class CaptureFileOutput {
public:
    using Finished = std::function<void(const QString& path, const QString& error)>;
    // The mixed sound as it is written: interleaved float frames of the track's channels.
    using SampleObserver = std::function<void(const float* samples, int frames, int channels)>;

    virtual ~CaptureFileOutput() = default;

    // The real output on the X server and the sound server.
    static std::unique_ptr<CaptureFileOutput> create(const CaptureSettings& settings);

    // Opens the sources and the file and starts writing; false with the
    // reason in `error` when any of them cannot be opened (nothing is left
    // running and no file is left behind).
    virtual bool startRecording(const QString& path, Finished finished, QString* error) = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
    virtual bool isRecordingPaused() const = 0;
    virtual bool isRecording() const = 0;
    // Ends the recording; the finished block follows once the file is complete.
    virtual void stopRecording() = 0;
    // Seconds recorded so far by the clock, pauses left out (not the pictures
    // or samples written, which fall behind on a busy machine).
    virtual double recordedDuration() const = 0;
    // The linear gain of one sound source, while recording too.
    virtual void setAudioVolume(int source, float volume) = 0;
    // Set before starting; called on the sound server's threads.
    virtual void setSampleObserver(SampleObserver observer) = 0;
    // A sound source of the default input or monitor whose device went while
    // recording (the server would move it to another source): the recording
    // goes on with the other sources and the picture, and this is called once
    // for it, with the reason naming it. Set before starting; called on the
    // sound server's threads.
    using SourceLeft = std::function<void(const QString& reason)>;
    virtual void setSourceLeftObserver(SourceLeft observer) { (void)observer; }
};

} // namespace media
