/*
 * Defines the handles, enums and plain descriptors that the rest of the layer passes around. A
 * caller fills in a descriptor, whose fields start from usable or neutral defaults, and hands it
 * to the device, which makes the object and returns a shared pointer to it. Enums whose values are
 * TAVLO_ constants share their numbers with the shader module header; the others are numbered
 * here.
 */
#pragma once
// Shared vocabulary of the GPU layer: pixel formats, storage modes, usage
// bits, regions and the descriptors the objects are made from. The numbers
// are the ones the engine's filter code carries (BGRA8 = 80, managed = 1,
// read + write + render target = 7), so texture kinds read the same here as
// in the pool's keys.

#include "platform/gpu/ShaderModule.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gpu {

// Declarations are enough for the shared pointers below to be stored and copied, which lets the
// layer's headers refer to each other's classes without including each other. Code that creates
// one of these objects or calls into it must include that class's own header.
class BlitCommandEncoder;
class Buffer;
class CommandBuffer;
class ComputeCommandEncoder;
class CommandQueue;
class ComputePipelineState;
class Device;
class Fence;
class Function;
class Library;
class RenderCommandEncoder;
class RenderPipelineState;
class SamplerState;
class Texture;

using BufferPtr = std::shared_ptr<Buffer>;
using CommandBufferPtr = std::shared_ptr<CommandBuffer>;
using CommandQueuePtr = std::shared_ptr<CommandQueue>;
using ComputePipelineStatePtr = std::shared_ptr<ComputePipelineState>;
using DevicePtr = std::shared_ptr<Device>;
using FencePtr = std::shared_ptr<Fence>;
using FunctionPtr = std::shared_ptr<Function>;
using LibraryPtr = std::shared_ptr<Library>;
using RenderPipelineStatePtr = std::shared_ptr<RenderPipelineState>;
using SamplerStatePtr = std::shared_ptr<SamplerState>;
using TexturePtr = std::shared_ptr<Texture>;
using Fences = std::vector<FencePtr>;

// A format added here also needs a case in bytesPerPixel, or its size is 0 and Device::newTexture
// refuses it.
enum class PixelFormat : uint32_t {
    Invalid = TAVLO_PIXEL_FORMAT_INVALID,
    A8Unorm = TAVLO_PIXEL_FORMAT_A8_UNORM,
    R8Unorm = TAVLO_PIXEL_FORMAT_R8_UNORM,
    R8Uint = TAVLO_PIXEL_FORMAT_R8_UINT,
    R16Unorm = TAVLO_PIXEL_FORMAT_R16_UNORM,
    RG8Unorm = TAVLO_PIXEL_FORMAT_RG8_UNORM,
    RG8Uint = TAVLO_PIXEL_FORMAT_RG8_UINT,
    R32Float = TAVLO_PIXEL_FORMAT_R32_FLOAT,
    RG16Unorm = TAVLO_PIXEL_FORMAT_RG16_UNORM,
    RGBA8Unorm = TAVLO_PIXEL_FORMAT_RGBA8_UNORM,
    RGBA8Uint = TAVLO_PIXEL_FORMAT_RGBA8_UINT,
    BGRA8Unorm = TAVLO_PIXEL_FORMAT_BGRA8_UNORM,
    RGBA32Float = TAVLO_PIXEL_FORMAT_RGBA32_FLOAT,
};

// Bytes of one pixel of the format; 0 for an unknown format.
uint32_t bytesPerPixel(PixelFormat format);

enum class StorageMode : uint32_t { Shared = 0, Managed = 1, Private = 2, Memoryless = 3 };

// These are bits to be combined, and or-ing them gives a plain integer, which is why
// TextureDescriptor::usage is a uint32_t and not this enum.
enum TextureUsage : uint32_t {
    TextureUsageUnknown = 0,
    TextureUsageShaderRead = 1,
    TextureUsageShaderWrite = 2,
    TextureUsageRenderTarget = 4,
    TextureUsagePixelFormatView = 0x10,
};

// The numbers are type codes: 4 does not mean four samples, which TextureDescriptor::sampleCount
// tells.
enum class TextureType : uint32_t { Type2D = 2, Type2DMultisample = 4 };

// Resource options of buffers; all storage lives in main memory, the bits are kept for their meaning.
enum ResourceOptions : uint32_t {
    ResourceOptionsDefault = 0,
    ResourceStorageModeShared = 0,
    // A storage mode is its StorageMode number shifted up four bits, so managed is 16 and private
    // is 32.
    ResourceStorageModeManaged = 1 << 4,
    ResourceStorageModePrivate = 2 << 4,
};

struct Origin {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
};

// Depth starts at 1 so that a flat area needs only width and height; left at its defaults the size
// still covers nothing.
struct Size3 {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
};

struct Region {
    Origin origin;
    Size3 size;
    // Takes a corner and a size, not two corners: make2D(10, 20, 30, 40) covers x 10 to 39 and y
    // 20 to 59. Nothing is checked against a texture here.
    static Region make2D(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
    {
        return Region{{x, y, 0}, {width, height, 1}};
    }
};

// Left alone, this describes a single BGRA8 pixel with one level that shaders may only read, so a
// texture to be written or drawn into needs its usage set.
struct TextureDescriptor {
    TextureType textureType = TextureType::Type2D;
    PixelFormat pixelFormat = PixelFormat::BGRA8Unorm;
    uint32_t width = 1;
    uint32_t height = 1;
    // Counts the full-size level too, so 1 means there are no smaller ones.
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;
    StorageMode storageMode = StorageMode::Managed;
    uint32_t usage = TextureUsageShaderRead;

    // A 2D texture; with `mipmapped` the full chain of levels down to 1 × 1.
    static TextureDescriptor texture2DDescriptor(PixelFormat format, uint32_t width, uint32_t height, bool mipmapped);
};

enum class SamplerAddressMode : uint8_t {
    ClampToEdge = TAVLO_ADDRESS_CLAMP_TO_EDGE,
    MirrorClampToEdge = TAVLO_ADDRESS_MIRROR_CLAMP_TO_EDGE,
    Repeat = TAVLO_ADDRESS_REPEAT,
    MirrorRepeat = TAVLO_ADDRESS_MIRROR_REPEAT,
    ClampToZero = TAVLO_ADDRESS_CLAMP_TO_ZERO,
};
enum class SamplerMinMagFilter : uint8_t { Nearest = TAVLO_FILTER_NEAREST, Linear = TAVLO_FILTER_LINEAR };
enum class SamplerMipFilter : uint8_t { NotMipmapped = 0, Nearest = 1, Linear = 2 };

// By default coordinates run from 0 to 1 across the texture, whatever its size, and reads outside
// it take the edge pixel. The s, t and r modes apply to the x, y and z axes separately.
struct SamplerDescriptor {
    bool normalizedCoordinates = true;
    SamplerAddressMode sAddressMode = SamplerAddressMode::ClampToEdge;
    SamplerAddressMode tAddressMode = SamplerAddressMode::ClampToEdge;
    SamplerAddressMode rAddressMode = SamplerAddressMode::ClampToEdge;
    SamplerMinMagFilter minFilter = SamplerMinMagFilter::Nearest;
    SamplerMinMagFilter magFilter = SamplerMinMagFilter::Nearest;
    SamplerMipFilter mipFilter = SamplerMipFilter::NotMipmapped;
};

// Serves for counts of threads and of threadgroups alike. With dispatchThreadgroups the two
// arguments multiply: 4 × 2 groups of 32 × 32 threads make a grid of 128 × 64. Sides left out stay
// 1 and do not change the product.
struct Threads {
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
};

struct Viewport {
    double originX = 0;
    double originY = 0;
    double width = 0;
    double height = 0;
    double znear = 0;
    double zfar = 1;
};

// Transparent black unless set; it matters only when the load action is Clear.
struct ClearColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
};

enum class LoadAction : uint32_t { DontCare = 0, Load = 1, Clear = 2 };
enum class StoreAction : uint32_t { DontCare = 0, Store = 1, MultisampleResolve = 2, StoreAndMultisampleResolve = 3 };

// Both actions start as DontCare, so a pass that must keep what was in the target asks for Load,
// and one whose result is read later asks for Store. The resolve texture belongs to the two
// resolving store actions.
struct RenderPassColorAttachment {
    TexturePtr texture;
    TexturePtr resolveTexture;
    LoadAction loadAction = LoadAction::DontCare;
    StoreAction storeAction = StoreAction::DontCare;
    ClearColor clearColor;
    // When set, the pass writes a TavloDrawnArea here as it runs, so a later
    // pass reading the target can leave out what it knows to be clear.
    BufferPtr drawnArea;
};

struct RenderPassAttachment {
    LoadAction loadAction = LoadAction::DontCare;
    StoreAction storeAction = StoreAction::DontCare;
};

struct RenderPassDescriptor {
    // There is one colour target, and RenderPipelineDescriptor has an array of the same length;
    // the two have to grow together.
    std::array<RenderPassColorAttachment, 1> colorAttachments;
    // Depth and stencil attachments carry their actions only: passes draw without depth.
    RenderPassAttachment depthAttachment;
    RenderPassAttachment stencilAttachment;
};

// Factors come in pairs, each even number followed by its complement.
enum class BlendFactor : uint32_t {
    Zero = 0,
    One = 1,
    SourceColor = 2,
    OneMinusSourceColor = 3,
    SourceAlpha = 4,
    OneMinusSourceAlpha = 5,
    DestinationColor = 6,
    OneMinusDestinationColor = 7,
    DestinationAlpha = 8,
    OneMinusDestinationAlpha = 9,
};
// Subtract takes the destination from the source, and ReverseSubtract the source from the
// destination.
enum class BlendOperation : uint32_t { Add = 0, Subtract = 1, ReverseSubtract = 2, Min = 3, Max = 4 };

struct RenderPipelineColorAttachment {
    PixelFormat pixelFormat = PixelFormat::Invalid;
    bool blendingEnabled = false;
    BlendOperation rgbBlendOperation = BlendOperation::Add;
    BlendOperation alphaBlendOperation = BlendOperation::Add;
    BlendFactor sourceRGBBlendFactor = BlendFactor::One;
    BlendFactor sourceAlphaBlendFactor = BlendFactor::One;
    BlendFactor destinationRGBBlendFactor = BlendFactor::Zero;
    BlendFactor destinationAlphaBlendFactor = BlendFactor::Zero;
};

// Both functions are required: Device::newRenderPipelineState returns null if either is absent or
// of the wrong type.
struct RenderPipelineDescriptor {
    FunctionPtr vertexFunction;
    FunctionPtr fragmentFunction;
    std::array<RenderPipelineColorAttachment, 1> colorAttachments;
    uint32_t sampleCount = 1;
};

// Six vertices make two triangles as Triangle but four as TriangleStrip, where each vertex after
// the second adds one.
enum class PrimitiveType : uint32_t { Point = 0, Line = 1, LineStrip = 2, Triangle = 3, TriangleStrip = 4 };

// Bits, so 3 names both stages.
enum RenderStages : uint32_t { RenderStageVertex = 1, RenderStageFragment = 2 };

// Numbers rise as a buffer advances, and Error lies above Completed, so a test for at least
// Completed also takes in failed buffers.
enum class CommandBufferStatus : uint32_t {
    NotEnqueued = 0,
    Enqueued = 1,
    Committed = 2,
    Scheduled = 3,
    Completed = 4,
    Error = 5,
};

} // namespace gpu
