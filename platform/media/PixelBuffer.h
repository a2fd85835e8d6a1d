#pragma once
// A pixel buffer: one picture in main memory, as the decoders, readers,
// writers and capture sessions hand pictures around. BGRA (one plane), NV12
// (a luma plane and an interleaved chroma plane) or I420 (luma and two
// chroma planes), reference counted through std::shared_ptr, optionally
// recycled by a PixelBufferPool.

#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace media {

// Format numbers as four-character codes, so logs read as in the media frameworks.
enum class PixelFormatType : uint32_t {
    BGRA32 = 0x42475241,        // 'BGRA'
    NV12VideoRange = 0x34323076, // '420v'
    NV12FullRange = 0x34323066,  // '420f'
    I420 = 0x79343230,          // 'y420'
};

class PixelBuffer;
using PixelBufferPtr = std::shared_ptr<PixelBuffer>;

class PixelBuffer {
public:
    // A new zero-filled buffer; none for a zero size, an odd size of a 4:2:0
    // format, or a size above 16384 pixels on a side. Rows are padded to a
    // multiple of `bytesPerRowAlignment` (at least 1).
    static PixelBufferPtr create(int width, int height, PixelFormatType format, int bytesPerRowAlignment = 16);
    ~PixelBuffer();
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    QSize size() const { return QSize(width_, height_); }
    PixelFormatType pixelFormatType() const { return format_; }
    bool isPlanar() const { return planeCount_ > 1; }
    int planeCount() const { return planeCount_; }
    int widthOfPlane(int plane) const;
    int heightOfPlane(int plane) const;
    size_t bytesPerRowOfPlane(int plane) const;
    uint8_t* baseAddressOfPlane(int plane) const;
    // Plane 0.
    uint8_t* baseAddress() const { return baseAddressOfPlane(0); }
    size_t bytesPerRow() const { return bytesPerRowOfPlane(0); }
    size_t dataSize() const { return size_; }

    // Lock bracket around CPU access; counted, so unbalanced unlocks are visible.
    enum LockFlags : uint32_t { LockReadWrite = 0, LockReadOnly = 1 };
    void lockBaseAddress(uint32_t flags = LockReadWrite);
    void unlockBaseAddress(uint32_t flags = LockReadWrite);
    int lockCount() const { return locks_; }

    // Layer-internal: a buffer whose memory is handed back to its pool when it goes away.
    using Recycler = std::function<void(std::unique_ptr<uint8_t[]> memory, size_t size)>;
    static PixelBufferPtr create(int width, int height, PixelFormatType format, int bytesPerRowAlignment,
                                 std::unique_ptr<uint8_t[]> memory, size_t capacity, Recycler recycler);
    // Bytes the buffer's planes need for this shape.
    static size_t bytesNeeded(int width, int height, PixelFormatType format, int bytesPerRowAlignment);

private:
    PixelBuffer() = default;
    bool layOut(int width, int height, PixelFormatType format, int bytesPerRowAlignment);

    int width_ = 0;
    int height_ = 0;
    PixelFormatType format_ = PixelFormatType::BGRA32;
    int planeCount_ = 1;
    std::array<int, 3> planeWidth_{};
    std::array<int, 3> planeHeight_{};
    std::array<size_t, 3> planeBytesPerRow_{};
    std::array<size_t, 3> planeOffset_{};
    size_t size_ = 0;
    size_t capacity_ = 0;
    std::unique_ptr<uint8_t[]> memory_;
    Recycler recycler_;
    int locks_ = 0;
};

} // namespace media
