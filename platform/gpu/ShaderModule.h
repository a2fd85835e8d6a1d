#pragma once
// The binary interface between the GPU layer and a shader module such as
// "default.metallib": a shared object that exports one C function describing
// its functions by name. The layer loads the module by file name, looks the
// functions up by name and calls them with the resources an encoder bound.
//
// Kernels run on the CPU. A compute kernel is called for a band of rows of its
// dispatch grid (the layer splits the grid's rows across the cores), and walks
// whole rows so the compiler can vectorise it. A render pipeline is a vertex
// function, called once per vertex, and a fragment function, called once per
// covered span of a scanline with the interpolated varyings; the layer does
// the rasterising, blending and multisample bookkeeping.
//
// Plain C types only, so that a module built by another compiler, or in
// another build mode, keeps working.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAVLO_SHADER_ABI_VERSION 2u
#define TAVLO_SHADER_MODULE_SYMBOL "tavlo_shader_module"

enum {
    TAVLO_MAX_TEXTURES = 16,
    TAVLO_MAX_BUFFERS = 16,
    TAVLO_MAX_SAMPLERS = 4,
    TAVLO_MAX_VARYINGS = 16,
};

enum TavloFunctionKind {
    TAVLO_FUNCTION_KERNEL = 0,
    TAVLO_FUNCTION_VERTEX = 1,
    TAVLO_FUNCTION_FRAGMENT = 2,
};

// Pixel-format numbers as the layer's textures carry them.
enum TavloPixelFormat {
    TAVLO_PIXEL_FORMAT_INVALID = 0,
    TAVLO_PIXEL_FORMAT_A8_UNORM = 1,
    TAVLO_PIXEL_FORMAT_R8_UNORM = 10,
    TAVLO_PIXEL_FORMAT_R8_UINT = 13,
    TAVLO_PIXEL_FORMAT_R16_UNORM = 20,
    TAVLO_PIXEL_FORMAT_RG8_UNORM = 30,
    TAVLO_PIXEL_FORMAT_RG8_UINT = 33,
    TAVLO_PIXEL_FORMAT_R32_FLOAT = 55,
    TAVLO_PIXEL_FORMAT_RG16_UNORM = 60,
    TAVLO_PIXEL_FORMAT_RGBA8_UNORM = 70,
    TAVLO_PIXEL_FORMAT_RGBA8_UINT = 73,
    TAVLO_PIXEL_FORMAT_BGRA8_UNORM = 80,
    TAVLO_PIXEL_FORMAT_RGBA32_FLOAT = 125,
};

enum TavloAddressMode {
    TAVLO_ADDRESS_CLAMP_TO_EDGE = 0,
    TAVLO_ADDRESS_MIRROR_CLAMP_TO_EDGE = 1,
    TAVLO_ADDRESS_REPEAT = 2,
    TAVLO_ADDRESS_MIRROR_REPEAT = 3,
    TAVLO_ADDRESS_CLAMP_TO_ZERO = 4,
};

enum TavloFilter {
    TAVLO_FILTER_NEAREST = 0,
    TAVLO_FILTER_LINEAR = 1,
};

// One bound texture (mip level 0). `bytes` is NULL when nothing is bound at the slot.
// A multisample texture stores `sampleCount` samples per pixel, side by side.
typedef struct TavloTexture {
    uint8_t* bytes;
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerRow;
    uint32_t bytesPerPixel;
    uint32_t pixelFormat;
    uint32_t sampleCount;
} TavloTexture;

// What a render pass that cleared its target to transparent black drew:
// every pixel it wrote lies in the columns [x0, x1) of the rows [y0, y1), and
// every pixel outside is zero bytes. `known` is 0 when the pass cannot say so
// (it kept or coloured the target, or its target has several samples).
typedef struct TavloDrawnArea {
    uint32_t known;
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
} TavloDrawnArea;

// One bound buffer; `bytes` already includes the binding offset.
typedef struct TavloBuffer {
    uint8_t* bytes;
    uint64_t length;
} TavloBuffer;

typedef struct TavloSampler {
    uint8_t bound;
    uint8_t normalizedCoordinates;
    uint8_t sAddressMode;
    uint8_t tAddressMode;
    uint8_t rAddressMode;
    uint8_t minFilter;
    uint8_t magFilter;
    uint8_t mipFilter;
} TavloSampler;

typedef struct TavloComputeArgs {
    TavloTexture textures[TAVLO_MAX_TEXTURES];
    TavloBuffer buffers[TAVLO_MAX_BUFFERS];
    TavloSampler samplers[TAVLO_MAX_SAMPLERS];
    // Threads of the dispatch (threadgroups × threads per threadgroup); may
    // exceed the output texture, as on a GPU, so kernels clip to it.
    uint32_t gridWidth;
    uint32_t gridHeight;
    // Multi-pass kernels run pass 0 over every row, then pass 1, ...; the
    // scratch block (scratchBytesPerPixel × gridWidth × gridHeight bytes)
    // carries the intermediate picture between passes.
    uint32_t pass;
    uint8_t* scratch;
    uint64_t scratchLength;
    // Memory of the calling thread for one of eight slots, at least `bytes`
    // long, kept between calls; contents are undefined. Modules keep no
    // thread-local storage of their own.
    void* (*threadScratch)(int slot, uint64_t bytes);
} TavloComputeArgs;

// Processes the grid rows [rowBegin, rowEnd) of the given pass.
typedef void (*TavloKernelFunction)(const TavloComputeArgs* args, uint32_t rowBegin, uint32_t rowEnd);

typedef struct TavloVertexArgs {
    TavloBuffer buffers[TAVLO_MAX_BUFFERS];
} TavloVertexArgs;

// Writes the clip-space position (x, y, z, w) and `varyingCount` varyings of one vertex.
typedef void (*TavloVertexFunction)(const TavloVertexArgs* args, uint32_t vertexId, float* position, float* varyings);

typedef struct TavloFragmentArgs {
    TavloTexture textures[TAVLO_MAX_TEXTURES];
    TavloBuffer buffers[TAVLO_MAX_BUFFERS];
    TavloSampler samplers[TAVLO_MAX_SAMPLERS];
    // Size of the colour attachment, in pixels.
    uint32_t targetWidth;
    uint32_t targetHeight;
} TavloFragmentArgs;

// Shades `count` pixels of one scanline: `varyings` holds the varyings at the
// first pixel's centre and `step` their change from one pixel to the next,
// then, from step[TAVLO_MAX_VARYINGS] on, their change from one row to the
// next (which a function may use to read ahead).
// Writes premultiplied RGBA floats in 0...1, four per pixel, into `rgba`.
typedef void (*TavloFragmentFunction)(const TavloFragmentArgs* args, const float* varyings, const float* step,
                                      uint32_t count, float* rgba);

// The same shading written straight as premultiplied 8-bit B, G, R, A into
// `bgra`, each channel rounded as clamp(v, 0, 1) × 255 + 0.5 cut to an
// integer. The layer calls it, when a fragment function has one, for a
// single-sample BGRA target without blending.
typedef void (*TavloFragmentBytesFunction)(const TavloFragmentArgs* args, const float* varyings, const float* step,
                                           uint32_t count, uint8_t* bgra);

// Kernel flags.
enum {
    // Writes every pixel of its output (texture 0) when dispatched over it, so
    // the output need not be cleared first.
    TAVLO_KERNEL_WRITES_EVERY_PIXEL = 1u,
};

typedef struct TavloShaderFunction {
    const char* name;               // the function's name as the library spells it
    uint32_t kind;                  // TavloFunctionKind
    void* entry;                    // TavloKernelFunction, TavloVertexFunction or TavloFragmentFunction
    uint32_t passes;                // kernels: number of passes (1 for most)
    uint32_t scratchBytesPerPixel;  // kernels: scratch per grid pixel shared by the passes
    uint32_t varyingCount;          // vertex functions: varyings written per vertex
    uint32_t flags;                 // kernels: TAVLO_KERNEL_* bits
    void* bytesEntry;               // fragment functions: a TavloFragmentBytesFunction, or NULL
} TavloShaderFunction;

typedef struct TavloShaderModule {
    uint32_t abiVersion;            // TAVLO_SHADER_ABI_VERSION
    uint32_t functionCount;
    const TavloShaderFunction* functions;
} TavloShaderModule;

// Exported by every shader module.
typedef const TavloShaderModule* (*TavloShaderModuleProc)(void);

#ifdef __cplusplus
}
#endif
