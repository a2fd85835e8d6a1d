#pragma once
// A decoded unit of media handed from a decoder to its consumers: the base of
// the audio, planar YUV and pixel-buffer frames. Plain, unlocked properties:
// the producer fills a frame on its own thread and then hands it over.
//
// `data` and `isAutoRelease`: when `isAutoRelease` is true, `data` points
// into memory another object owns (the frame's own payload, or a decoder's
// buffer) and nobody frees it; when false, the consumer that finishes with
// the frame frees `data` with free(). The frame never frees `data` itself.

#include <cstdint>
#include <memory>

class VEFrame {
public:
    virtual ~VEFrame() = default;

    bool isAutoRelease() const { return m_isAutoRelease; }
    void setIsAutoRelease(bool value) { m_isAutoRelease = value; }
    // 0 plain, 1 audio samples, 2 Y, U and V planes, 4 pixel buffer.
    int32_t type() const { return m_type; }
    void setType(int32_t value) { m_type = value; }
    // Length of `data` in 16-bit sample values (all channels), 0 without a raw buffer.
    int32_t dataLength() const { return m_dataLength; }
    void setDataLength(int32_t value) { m_dataLength = value; }
    float width() const { return m_width; }
    void setWidth(float value) { m_width = value; }
    float height() const { return m_height; }
    void setHeight(float value) { m_height = value; }
    // 0 undetermined, 1 upright, 2 rotated 180°, 3 rotated 90°, 4 rotated 270°.
    int32_t orientation() const { return m_orientation; }
    void setOrientation(int32_t value) { m_orientation = value; }
    // Video: the picture's time in the media file (seconds); 0 for audio.
    double framePosition() const { return m_framePosition; }
    void setFramePosition(double value) { m_framePosition = value; }
    // The time the frame is shown or played: the play time a picture was
    // decoded for, the start of a sample block.
    double position() const { return m_position; }
    void setPosition(double value) { m_position = value; }
    double duration() const { return m_duration; }
    void setDuration(double value) { m_duration = value; }
    void* data() const { return m_data; }
    void setData(void* value) { m_data = value; }
    // An optional owner of the payload, released with the frame.
    std::shared_ptr<void> content() const { return m_content; }
    void setContent(std::shared_ptr<void> value) { m_content = std::move(value); }

    // Drops the payload at once, so large buffers return to their pools
    // early; sizes, times and orientation stay.
    virtual void manualRelease() {}

protected:
    explicit VEFrame(int32_t type = 0) : m_type(type) {}

public:
    static std::shared_ptr<VEFrame> frame() { return std::shared_ptr<VEFrame>(new VEFrame()); }

private:
    bool m_isAutoRelease = false;
    int32_t m_type = 0;
    int32_t m_dataLength = 0;
    float m_width = 0;
    float m_height = 0;
    int32_t m_orientation = 0;
    double m_framePosition = 0;
    double m_position = 0;
    double m_duration = 0;
    void* m_data = nullptr;
    std::shared_ptr<void> m_content;
};
