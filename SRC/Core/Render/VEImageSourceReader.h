#pragma once
// The frame reader of image clips, stickers and GIFs: one texture source
// holding the clip's still picture, or the GIF frame of the clip time. A
// still picture is loaded again only when the clip's file path changes, a
// GIF frame only when the clip time changes. A clip whose file is missing
// shows a transparent picture of the render size.
//
// GIF frames follow each frame's own delay. The reader keeps the frame it
// shows itself: the clip, which the interface shares, is only read.

#include "Core/Render/VESourceReader.h"

#include <QImage>

#include <atomic>
#include <cstdint>

class VEImageSourceReader : public VESourceReader {
public:
    VEImageSourceReader() = default;

    // As the base; the first time set produces the picture at once.
    void setCurrentTime(double time) override;
    void update() override { updateSourceWithTime(m_currentTime, false); }
    void updateSource() override { updateSourceWithTime(m_currentTime, false); }
    void resetSource() override { updateSourceWithTime(m_currentTime, true); }
    bool isVisiable() override;
    bool isUnreadable() override { return m_unreadable; }

    // Works from the current time whatever the time given.
    void updateSourceWithTime(double time, bool isReset);
    // The GIF frame for a clip time (also remembered as the frame shown).
    QImage fetchGifImageWithTime(double time);

    uint64_t hashValue() const { return m_hashValue; }
    int64_t gifIndex() const { return m_gifIndex; }
    double tempTime() const { return m_tempTime; }
    // How many pictures the reader has put into its texture source.
    int64_t loadCount() const { return m_loadCount; }

private:
    void load(const QImage& image, bool makeNew);

    uint64_t m_hashValue = 0;
    int64_t m_gifIndex = 0;
    double m_tempTime = 0;
    QImage m_currentImage;
    int64_t m_loadCount = 0;
    // The file is there but gave no picture.
    std::atomic<bool> m_unreadable{false};
};
