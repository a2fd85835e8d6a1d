#pragma once
// The volume control of an edit tool strip: the speaker pictures and the
// volume it starts at (0 to 1).

#include "Core/Player/VEEditToolItem.h"

class VEEditToolVolumeItem : public VEEditToolItem {
public:
    static constexpr int64_t kType = 3;
    VEEditToolVolumeItem() { setType(kType); }

    QPixmap muteImage() const { return m_muteImage; }
    void setMuteImage(const QPixmap& image) { m_muteImage = image; }
    float volume() const { return m_volume; }
    void setVolume(float volume) { m_volume = volume; }

private:
    QPixmap m_muteImage;
    float m_volume = 0;
};
