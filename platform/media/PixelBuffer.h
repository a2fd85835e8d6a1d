#pragma once
// A pixel buffer: one picture in main memory, as the decoders, readers,
// writers and capture sessions hand pictures around. BGRA (one plane), NV12
// (a luma plane and an interleaved chroma plane, 8 or 16 bits a sample) or
// I420 (luma and two chroma planes), reference counted through
// std::shared_ptr, optionally recycled by a PixelBufferPool. YCbCr buffers
// carry their range in the format and their colour matrix as a tag.

#include <QSize>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace media {

// Format numbers as four-character codes, so logs read as in the media frameworks.
enum class PixelFormatType : uint32_t {
    BGRA32 = 0x42475241,        // 'BGRA'
    ARGB32 = 0x00000020,        // 32: bytes A, R, G, B
    NV12VideoRange = 0x34323076, // '420v'
    NV12FullRange = 0x34323066,  // '420f'
    I420 = 0x79343230,          // 'y420', video range
    I420FullRange = 0x66343230, // 'f420'
    // 16-bit samples (little-endian, significant bits at the top), video range.
    P016VideoRange = 0x78343230, // 'x420'
};

// How a buffer's YCbCr values turn into RGB; producers that know it tag the buffer.
enum class YCbCrMatrix : uint8_t { Unspecified = 0, ITU_R_601 = 1, ITU_R_709 = 2, ITU_R_2020 = 3 };

// The matrix of a picture that names none, as players choose it: BT.709 from
// HD sizes up (1280 wide or 720 high), BT.601 below. Every path that turns
// YCbCr into RGB takes this one rule, so a file looks the same whichever
// decoder reads it.
YCbCrMatrix untaggedYCbCrMatrix(int width, int height);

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
    // True for the full-range YCbCr formats ('420f', 'f420'); false for video range and BGRA.
    bool isFullRange() const;
    YCbCrMatrix yCbCrMatrix() const { return matrix_; }
    void setYCbCrMatrix(YCbCrMatrix matrix) { matrix_ = matrix; }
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
    YCbCrMatrix matrix_ = YCbCrMatrix::Unspecified;
    int planeCount_ = 1;
    std::array<int, 3> planeWidth_{};
    std::array<int, 3> planeHeight_{};
    std::array<size_t, 3> planeBytesPerRow_{};
    std::array<size_t, 3> planeOffset_{};
    size_t size_ = 0;
    size_t capacity_ = 0;
    std::unique_ptr<uint8_t[]> memory_;
    Recycler recycler_;
    std::atomic<int> locks_{0}; // locked and unlocked from any thread
};

} // namespace media
