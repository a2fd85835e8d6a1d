/*
 * Turns a picture clip and the current time into the texture input the reader holds. Each update
 * copies the clip's fields first and works from that copy alone. GIF clips then go through
 * gifFrameIndex and fetchGifImageWithTime, still pictures are compared by path hash, and both end
 * in load(). The cached picture, GIF index and hash carry over between updates and decide whether
 * a texture is loaded again.
 */
#include "Core/Render/VEImageSourceReader.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Render/VERenderReadLock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace {

QString expandedPath(const QString& path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    // mid(1) drops only the tilde and keeps the slash: "~/a.png" becomes the home path plus
    // "/a.png". Forms such as "~name/a.png" pass unchanged.
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

uint64_t pathHash(const QString& path)
{
    // The seed is fixed, so the same path gives the same value on each update.
    return static_cast<uint64_t>(qHash(path, 0x5eed));
}

// What one update needs of the clip, copied under the project's read lock.
struct ImageClipState {
    QString path;
    QImage image;
    bool isGif = false;
    QList<QImage> frames;
    QList<double> delays;
    double delay = 0;
    int64_t count = 0;
};

ImageClipState copyState(VEImageSource& clip)
{
    // Held until the copy is returned; reading a file or loading a texture comes after.
    VERenderReadLock hold(&clip);
    ImageClipState s;
    s.path = expandedPath(clip.filePath());
    s.image = clip.loadedImage();
    s.isGif = clip.isGif();
    s.frames = clip.gifImageArray();
    s.delays = clip.gifFrameDelayTimes();
    s.delay = clip.gifImageDeleyTime();
    s.count = clip.gifcount();
    return s;
}

// The frame of a looping animation at time t: each frame shows for its own
// delay; with no usable delays, one frame per common delay. -1 when no
// frame can be chosen.
int64_t gifFrameIndex(const ImageClipState& s, double t)
{
    t = std::max(t, 0.0);
    double total = 0;
    for (double d : s.delays)
        total += std::max(d, 0.0);
    // Delays 0.1, 0.2, 0.1 total 0.4; at t = 0.95 the remainder is 0.15, less 0.1 leaves 0.05,
    // which is below 0.2, so index 1.
    if (!s.delays.isEmpty() && total > 0 && std::isfinite(total)) {
        double at = std::fmod(t, total);
        for (qsizetype i = 0; i < s.delays.size(); ++i) {
            const double d = std::max(s.delays[i], 0.0);
            if (at < d)
                return i;
            at -= d;
        }
        // Rounding in the subtractions can carry the remainder past the last delay.
        return s.delays.size() - 1;
    }
    // With delay 0.25 and 5 frames, t = 2.0 gives step 8, and 8 mod 5 is index 3.
    if (s.delay > 0 && s.count > 0) {
        const double n = std::trunc(t / s.delay);
        if (!std::isfinite(n))
            return -1;
        return static_cast<int64_t>(std::fmod(n, double(s.count)));
    }
    return -1;
}

} // namespace

void VEImageSourceReader::setCurrentTime(double time)
{
    // Must come first: update() works from m_currentTime, not from the argument.
    VESourceReader::setCurrentTime(time);
    if (!localInput())
        update();
}

bool VEImageSourceReader::isVisiable()
{
    const auto input = localInput();
    return input && input->didInit();
}

void VEImageSourceReader::load(const QImage& image, bool makeNew)
{
    ++m_loadCount;
    // Only files reach here: a clip without one has its picture set.
    m_unreadable = image.isNull();
    const auto input = localInput();
    if (makeNew || !input)
        setLocalInput(VEMetalImageInput::initWithImage(image));
    else
        input->loadTextureWithImage(image);
}

QImage VEImageSourceReader::fetchGifImageWithTime(double time)
{
    auto* clip = dynamic_cast<VEImageSource*>(m_source.get());
    if (!clip)
        return m_currentImage;
    const ImageClipState s = copyState(*clip);
    const int64_t index = gifFrameIndex(s, time);
    // m_gifIndex starts at 0, so without the null test frame 0 would never be fetched first. An
    // index of -1 or past the list keeps the present picture.
    if (index >= 0 && index < s.frames.size() && (index != m_gifIndex || m_currentImage.isNull())) {
        m_gifIndex = index;
        m_currentImage = s.frames[index];
    }
    if (m_currentImage.isNull())
        m_currentImage = s.image.isNull() ? VEImageSource::pictureWithPath(s.path) : s.image;
    return m_currentImage;
}

void VEImageSourceReader::updateSourceWithTime(double, bool isReset)
{
    auto* clip = dynamic_cast<VEImageSource*>(m_source.get());
    if (!clip)
        return;
    const ImageClipState s = copyState(*clip);
    // A picture already in memory needs no file. When both are absent, an existing input stays as
    // it is.
    if (s.image.isNull() && !QFileInfo(s.path).isFile()) {
        if (!localInput()) {
            const int w = std::max(0, int(m_renderSize.width()));
            const int h = std::max(0, int(m_renderSize.height()));
            auto blank = VEMetalImageInput::init();
            // Four zero bytes per pixel; the product is widened before multiplying so that large
            // sizes don't overflow int.
            blank->loadTextureSize(QSizeF(w, h), QByteArray(qsizetype(w) * h * 4, '\0'));
            setLocalInput(blank);
        }
        return;
    }
    const bool makeNew = !localInput() || isReset;
    const uint64_t hash = pathHash(s.path);
    if (s.isGif) {
        if (makeNew) {
            m_tempTime = m_currentTime;
            load(fetchGifImageWithTime(m_currentTime), true);
        } else if (m_tempTime != m_currentTime) {
            m_tempTime = m_currentTime;
            // Saved before the fetch, which overwrites m_gifIndex.
            const int64_t shown = m_gifIndex;
            const QImage frame = fetchGifImageWithTime(m_currentTime);
            // A new time inside the same frame keeps the texture.
            if (m_gifIndex != shown || m_hashValue != hash)
                load(frame, false);
        }
        m_hashValue = hash;
        return;
    }
    if (!makeNew && hash == m_hashValue)
        return;
    QImage picture = s.image;
    if (picture.isNull())
        picture = VEImageSource::pictureWithPath(s.path);
    m_currentImage = picture;
    // A reset gets past the hash test above but still loads into the existing input.
    load(picture, !localInput());
    m_hashValue = hash;
}
