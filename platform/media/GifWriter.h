#pragma once
// An animated GIF destination: frames added one at a time, each with its own
// palette and the same delay, repeating for ever (loop count 0) or a given
// number of times. Written through FFmpeg's GIF encoder and muxer; pictures
// are reduced to 256 colours with Qt's quantiser.

#include <QImage>
#include <QString>

#include <memory>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;

namespace media {

class GifWriter {
public:
    // A destination for `frameCount` frames of `size`; none when the file
    // cannot be made. `loopCount` 0 repeats for ever.
    static std::unique_ptr<GifWriter> create(const QString& path, QSize size, int loopCount = 0);
    ~GifWriter();

    // Adds one frame shown for `delaySeconds` (rounded to the format's
    // hundredths, at least one). The picture is scaled to the writer's size
    // when it differs. False when it could not be written.
    bool addImage(const QImage& image, double delaySeconds);
    // Writes the end of the file and closes it; true only for a complete file.
    bool finalize();
    int frameCount() const { return m_frames; }
    QString errorText() const { return m_error; }

private:
    GifWriter() = default;
    bool fail(const QString& text);

    QString m_path;
    QSize m_size;
    AVFormatContext* m_output = nullptr;
    AVCodecContext* m_encoder = nullptr;
    AVStream* m_stream = nullptr;
    int64_t m_nextPts = 0;
    int m_frames = 0;
    bool m_finished = false;
    bool m_headerWritten = false;
    QString m_error;
};

} // namespace media
