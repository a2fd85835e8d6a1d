#pragma once
// What an export writes its file through: the asset writer, the FFmpeg codec
// session or the GIF writer, each behind one adapter. The export picks one
// when it starts; from then on its loop talks to this interface alone, so a
// frame, a sound block, the end and a cancel take the same path whatever
// the file is.
//
// Threads: the questions and begin come from the thread that starts the
// export; the hand-offs, drain, finish and abandon from the export's loop
// thread, in that order; copyPicture from the thread that finished a frame's
// render; cancel from any thread, at any time, once.

#include "Core/Export/VevuExportFrame.h"

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A rendered picture as a writer keeps it until the loop hands it over (the
// render reuses its memory for a later frame). Each writer fills its own part.
struct VevuExportPicture {
    // The asset writer's copy, on pooled memory.
    media::PixelBufferPtr buffer;
    // The session's planes: Y, U and V at half size, rows of the picture's width.
    std::shared_ptr<std::vector<uint8_t>> planes;
    int width = 0;
    int height = 0;
    // The GIF's picture.
    QImage image;
    // Planes still readable after the handler (see VevuExportFrame::planesLease),
    // read by the loop once the next frame is asked for, so the copy overlaps
    // that frame's render instead of holding it up.
    VevuExportFrame leased;
};

class VevuExportWriter {
public:
    struct Settings {
        QString path; // the partial file, beside the destination
        QSizeF size;
        float fps = 25;
        QString videoCodec; // empty: sound only
        int videoBitRate = 0;
        QString audioCodec;
        int audioBitRate = 0; // kbit/s
        int sampleRate = 0;
        QString channel; // the layout's name
        int channels = 2;
        float keyFrameInterval = 0;
        QString encoderPreset;
    };
    // Why the file did not open: the export's error (domain, message), told
    // from the main queue when `later` is set.
    struct Refusal {
        QString domain;
        QString message;
        bool later = false;
    };
    // Where the export writes the sound: not at all, on a thread of its own
    // while the pictures render, between the frames (each block once the
    // first frame after its start is written), or after the last frame.
    enum class SoundPlacement { None, BesidePictures, BetweenFrames, AfterPictures };

    virtual ~VevuExportWriter() = default;

    // ---- Before the file opens ------------------------------------------------------------
    // The picture size this writer codes for a request (see VevuVideoExport::fitSize).
    virtual QSizeF codedSize(const QSizeF& projectSize, const QSizeF& requested, const QString& videoCodec,
                             bool disableAutoSize) const = 0;
    // Whether the render hands this writer 4:2:0 planes (else BGRA) at the size.
    virtual bool takesPlanes(const QSize& size) const = 0;
    virtual SoundPlacement soundPlacement() const = 0;

    // ---- Writing -------------------------------------------------------------------------
    // Opens the file; nothing when it is open.
    virtual std::optional<Refusal> begin(const Settings& settings) = 0;
    // The writer's sound block length once open; 0 when it takes any.
    virtual int audioFrameLength() const { return 0; }
    // Just before the first frame is asked for, and before the sound beside
    // the pictures starts.
    virtual void startPictures() {}
    virtual void startSound() {}
    // Copies what the writer keeps of a rendered frame (the frame's memory
    // is valid only during the call).
    virtual void copyPicture(const VevuExportFrame& frame, VevuExportPicture& into) = 0;
    // Reads a leased picture into the writer's own copy, on the loop's
    // thread (the loop lets the lease go after it).
    virtual void settlePicture(VevuExportPicture&) {}
    // Writes the picture of time t (times only grow); true when a picture
    // was written, false when it was left out (none, or the frame limit met).
    // Waits (bounded) while the writer's queue is full.
    virtual bool appendPicture(VevuExportPicture& picture, double t) = 0;
    // Writes `frames` interleaved float frames of sound starting at `time`.
    virtual void appendSound(const float* samples, int frames, int channels, int sampleRate, double time) = 0;
    // The first failure so far, empty when none.
    virtual QString failure() const = 0;
    // Waits (for at most the seconds given) until what was handed over is
    // written; false when the writer stalled.
    virtual bool drain(double) { return true; }
    // Ends the file and calls `done` once, from any thread, with the failure
    // text (empty when complete); `progress` hears of a join from 0 to 1.
    virtual void finish(std::function<void(const QString& error)> done, std::function<void(float)> progress) = 0;

    // ---- Stopping ------------------------------------------------------------------------
    // Stops the writing before anything more is written; the export removes the file.
    virtual void cancel() = 0;
    // After a failure: stops as cancel does and lets the file go.
    virtual void abandon() { cancel(); }
};
