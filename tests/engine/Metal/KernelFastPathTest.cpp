// The kernels' fast paths against their general ones on random frames: the
// same picture given as RGBA takes the general path (the fast paths read
// BGRA straight), and the outputs may differ by one level where the two
// round differently.

#include "MetalTestSupport.h"

#include "Core/Metal/VEMetalImageCanvasFilter.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/ComputePipelineState.h"
#include "platform/gpu/Library.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>

using namespace metaltest;

namespace {

struct Picture {
    uint32_t width, height;
    std::vector<uint8_t> bgra;  // premultiplied
};

// Random premultiplied pixels: mostly opaque, some translucent, some clear.
Picture randomPicture(uint32_t w, uint32_t h, uint32_t seed)
{
    std::mt19937 rng(seed);
    Picture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const uint32_t kind = rng() % 8;
        const uint8_t a = kind < 5 ? 255 : kind < 7 ? uint8_t(rng() % 256) : 0;
        for (int c = 0; c < 3; ++c)
            p.bgra[i * 4 + c] = uint8_t((rng() % 256) * a / 255);
        p.bgra[i * 4 + 3] = a;
    }
    return p;
}

// Opaque ramps along x, y and the diagonal: neighbouring texels differ by
// under a level, so a sample from the wrong place stands out.
Picture rampPicture(uint32_t w, uint32_t h)
{
    Picture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* q = &p.bgra[(size_t(y) * w + x) * 4];
            q[0] = uint8_t(x * 255 / (w - 1));
            q[1] = uint8_t(y * 255 / (h - 1));
            q[2] = uint8_t((x + y) * 255 / (w + h - 2));
            q[3] = 255;
        }
    return p;
}

// A picture as placing a turned one on a canvas leaves it: clear margins
// of another width in every row (so its opaque part starts at every x), a
// translucent pixel or two at each end of that part, and in every third row
// clear pixels whose colour bytes are not zero in the margins (which a kernel
// still writes clear).
Picture placedPicture(uint32_t w, uint32_t h, uint32_t seed)
{
    Picture p = randomPicture(w, h, seed);
    std::mt19937 rng(seed + 1);
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t lo = (y * 7 + 3) % (w / 2), hi = w - (y * 11 + 5) % (w / 3);
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* q = &p.bgra[(size_t(y) * w + x) * 4];
            if (x < lo || x >= hi) {
                const bool stray = y % 3 == 0 && rng() % 9 == 0;
                for (int c = 0; c < 3; ++c)
                    q[c] = stray ? uint8_t(1 + rng() % 255) : 0;
                q[3] = 0;
                continue;
            }
            const bool edge = x < lo + 1 + y % 2 || x + 1 + y % 2 > hi;
            const uint8_t a = edge ? uint8_t(40 + rng() % 180) : 255;
            for (int c = 0; c < 3; ++c)
                q[c] = uint8_t(uint32_t(q[c] | 1) * a / 255);
            q[3] = a;
        }
    }
    return p;
}

gpu::TexturePtr upload(const Picture& p, gpu::PixelFormat format)
{
    auto d = gpu::TextureDescriptor::texture2DDescriptor(format, p.width, p.height, false);
    d.usage = 7;
    auto t = VEMetalShared::sharedDevice()->newTexture(d);
    std::vector<uint8_t> bytes = p.bgra;
    if (format == gpu::PixelFormat::RGBA8Unorm)
        for (size_t i = 0; i < bytes.size(); i += 4)
            std::swap(bytes[i], bytes[i + 2]);
    t->replaceRegion(gpu::Region::make2D(0, 0, p.width, p.height), 0, bytes.data(), size_t(p.width) * 4);
    return t;
}

// A BGRA texture over bytes of exactly the picture's size that end where
// an unreadable page begins, so a read past its last row or column faults
// (the shaders are not built with the address sanitizer).
gpu::TexturePtr overOwnBytes(const Picture& p)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t size = p.bgra.size(), mapped = (size + page - 1) / page * page + page;
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(base, MAP_FAILED);
    if (base == MAP_FAILED)
        return nullptr;
    EXPECT_EQ(mprotect(static_cast<uint8_t*>(base) + mapped - page, page, PROT_NONE), 0);
    uint8_t* bytes = static_cast<uint8_t*>(base) + (mapped - page - size);
    std::memcpy(bytes, p.bgra.data(), size);
    auto buffer = VEMetalShared::sharedDevice()->newBufferWithBytesNoCopy(
        bytes, size, gpu::ResourceOptionsDefault, [base, mapped](void*, size_t) { munmap(base, mapped); });
    auto d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, p.width, p.height, false);
    d.usage = 7;
    return buffer->newTexture(d, 0, size_t(p.width) * 4);
}

using Bindings = std::vector<std::pair<uint32_t, gpu::TexturePtr>>;
using Params = std::vector<std::pair<uint32_t, std::vector<float>>>;
using BufferBindings = std::vector<std::pair<uint32_t, gpu::BufferPtr>>;

// Runs the pipeline over all of `out` (texture 0) with the given bindings.
void dispatchInto(const gpu::ComputePipelineStatePtr& pipeline, const gpu::TexturePtr& out, const Bindings& textures,
                  const Params& params, const BufferBindings& buffers)
{
    const uint32_t w = out->width(), h = out->height();
    auto buffer = VEMetalShared::sharedDevice()->newCommandQueue()->commandBuffer();
    auto encoder = buffer->computeCommandEncoder();
    encoder->setComputePipelineState(pipeline);
    encoder->setTexture(out, 0);
    for (const auto& [index, texture] : textures)
        encoder->setTexture(texture, index);
    for (const auto& [index, values] : params)
        encoder->setBytes(values.data(), values.size() * sizeof(float), index);
    for (const auto& [index, buffer] : buffers)
        encoder->setBuffer(buffer, 0, index);
    encoder->dispatchThreads(gpu::Threads{w, h, 1}, gpu::Threads{1, 1, 1});
    encoder->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();
}

// Runs the kernel over an output of w × h (BGRA, or RGBA for kernels that
// read their output again) and reads it back as BGRA.
std::vector<uint8_t> runKernel(const char* name, uint32_t w, uint32_t h, const Bindings& textures, const Params& params,
                               gpu::PixelFormat outFormat = gpu::PixelFormat::BGRA8Unorm,
                               const BufferBindings& buffers = {})
{
    auto device = VEMetalShared::sharedDevice();
    auto pipeline = device->newComputePipelineState(
        VEMetalShared::sharedLibrary()->newFunctionWithName(QString::fromLatin1(name)));
    EXPECT_TRUE(pipeline) << name;
    if (!pipeline)
        return {};
    // Filled ahead with bytes no kernel writes, from one buffer (a pixel at a
    // time takes longer than the kernel on a large picture).
    Picture before{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 3)};
    if (outFormat == gpu::PixelFormat::BGRA8Unorm)
        for (size_t i = 0; i < before.bgra.size(); ++i)
            before.bgra[i] = uint8_t(1 + i % 4);
    auto out = upload(before, outFormat);
    dispatchInto(pipeline, out, textures, params, buffers);
    std::vector<uint8_t> bytes = readTexture(out);
    if (outFormat == gpu::PixelFormat::RGBA8Unorm)
        for (size_t i = 0; i < bytes.size(); i += 4)
            std::swap(bytes[i], bytes[i + 2]);
    return bytes;
}

// Runs the kernel over the BGRA picture in place, the picture its input
// (texture 1) and its output, as a node writing into the picture it was
// handed, and reads it back.
std::vector<uint8_t> runKernelInPlace(const char* name, const Picture& picture, const Bindings& textures,
                                      const Params& params, const BufferBindings& buffers = {})
{
    auto pipeline = VEMetalShared::sharedDevice()->newComputePipelineState(
        VEMetalShared::sharedLibrary()->newFunctionWithName(QString::fromLatin1(name)));
    EXPECT_TRUE(pipeline) << name;
    if (!pipeline)
        return {};
    const auto out = upload(picture, gpu::PixelFormat::BGRA8Unorm);
    Bindings all = textures;
    all.emplace_back(1, out);
    dispatchInto(pipeline, out, all, params, buffers);
    return readTexture(out);
}

// Every byte within `tolerance`; answers how many differ at all.
int compareBytes(const std::vector<uint8_t>& fast, const std::vector<uint8_t>& general, int tolerance)
{
    EXPECT_EQ(fast.size(), general.size());
    int differing = 0;
    for (size_t i = 0; i < std::min(fast.size(), general.size()); ++i) {
        const int d = std::abs(int(fast[i]) - int(general[i]));
        differing += d != 0;
        if (d > tolerance) {
            ADD_FAILURE() << "byte " << i << " (pixel " << i / 4 << ", channel " << i % 4 << "): " << int(fast[i])
                          << " against " << int(general[i]);
            return differing;
        }
    }
    return differing;
}

// Runs `run` with the run-time dispatch told to pick each of `targets` this
// processor runs (and the portable loops for HWY_SCALAR), and expects every
// answer to be the first one's, byte for byte.
void expectTheSameBytesOnEveryTarget(std::initializer_list<int64_t> targets,
                                     const std::function<std::vector<uint8_t>()>& run)
{
    std::vector<uint8_t> first;
    std::string firstName;
    for (const int64_t target : targets) {
        if (target != HWY_SCALAR && (hwy::SupportedTargets() & target) == 0)
            continue;
        hwy::SetSupportedTargetsForTest(target);
        const auto bytes = [&] {
            SCOPED_TRACE(hwy::TargetName(target));
            return run();
        }();
        hwy::SetSupportedTargetsForTest(0);
        if (first.empty()) {
            first = bytes;
            firstName = hwy::TargetName(target);
            continue;
        }
        SCOPED_TRACE(testing::Message() << hwy::TargetName(target) << " against " << firstName);
        EXPECT_EQ(compareBytes(bytes, first, 0), 0);
    }
}

// Each test runs once for each instruction set the shaders' row loops are
// built for (the run-time dispatch is told to pick it), so every build of a
// loop is checked, not only the best one this processor runs.
class KernelFastPathTest : public ::testing::TestWithParam<int64_t> {
protected:
    void SetUp() override
    {
        const int64_t target = GetParam();
        if (target != HWY_SCALAR && (hwy::SupportedTargets() & target) == 0)
            GTEST_SKIP() << hwy::TargetName(target) << " is not run by this processor";
        hwy::SetSupportedTargetsForTest(target);
    }
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

INSTANTIATE_TEST_SUITE_P(Targets, KernelFastPathTest,
                         ::testing::Values(int64_t(HWY_AVX3_DL), int64_t(HWY_AVX3), int64_t(HWY_AVX2), int64_t(HWY_SSE4),
                                           int64_t(HWY_SCALAR)),
                         [](const ::testing::TestParamInfo<int64_t>& info) {
                             return std::string(hwy::TargetName(info.param));
                         });

TEST_P(KernelFastPathTest, LookupTableMatchesTheGeneralPath)
{
    // A random table (every colour maps anywhere) and an odd-sized picture.
    Picture table = randomPicture(512, 512, 7);
    for (size_t i = 3; i < table.bgra.size(); i += 4)
        table.bgra[i] = 255;
    const auto tableTexture = upload(table, gpu::PixelFormat::BGRA8Unorm);
    // Translucent pixels among opaque ones, and an opaque picture, whose runs
    // of opaque pixels take integer weights, with a clear patch.
    Picture opaque = randomPicture(83, 37, 13);
    for (size_t i = 3; i < opaque.bgra.size(); i += 4)
        opaque.bgra[i] = 255;
    for (uint32_t y = 5; y < 13; ++y)
        std::fill_n(opaque.bgra.begin() + (size_t(y) * 83 + 14) * 4, 27 * 4, uint8_t(0));
    // A run of levels that fall on the table's own cells (0, 85, 170, 255 of
    // each channel), where a weight is 0 or all of it, and white at a tile's end.
    for (uint32_t i = 0; i < 64; ++i) {
        uint8_t* p = &opaque.bgra[(size_t(20) * 83 + 3 + i) * 4];
        p[0] = uint8_t(85 * (i % 4)), p[1] = uint8_t(85 * (i / 4 % 4)), p[2] = uint8_t(85 * (i / 16));
    }
    // Runs of opaque pixels of every length up to a row, broken by a few
    // translucent ones a little further on in each row.
    Picture runs = randomPicture(61, 29, 17);
    for (uint32_t y = 0; y < runs.height; ++y)
        for (uint32_t x = 0; x < runs.width; ++x) {
            uint8_t* p = &runs.bgra[(size_t(y) * runs.width + x) * 4];
            const bool translucent = y % 3 != 0 && x >= 2 * y && x < 2 * y + 3;
            for (int c = 0; c < 3 && translucent; ++c)
                p[c] = uint8_t(p[c] * 97 / 255);
            p[3] = translucent ? 97 : 255;
        }
    // The table re-laid as the node does it once for each table: 65 tiles of
    // 63 × 63 cells of 16 bytes, a line of a tile's cells to each grid row.
    const auto cells = VEMetalShared::sharedDevice()->newBuffer(size_t(65 * 63) * 63 * 16);
    runKernel("MetalImageLookupCells", 63, 65 * 63, {{4, tableTexture}}, {}, gpu::PixelFormat::BGRA8Unorm, {{8, cells}});
    // And a placed picture, in whose rows the opaque part starts at every x.
    for (const Picture& picture : {randomPicture(77, 41, 11), opaque, runs, placedPicture(149, 37, 19)}) {
        for (const float intensity : {1.0f, 0.35f, 1.6f}) {
            SCOPED_TRACE(testing::Message() << picture.width << " x " << picture.height << ", intensity " << intensity);
            const Params params = {{7, {intensity}}};
            const uint32_t w = picture.width, h = picture.height;
            const Bindings fastBindings = {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}, {4, tableTexture}};
            const auto fast = runKernel("MetalImageLookupFilter", w, h, fastBindings, params);
            const auto general = runKernel("MetalImageLookupFilter", w, h,
                                           {{1, upload(picture, gpu::PixelFormat::RGBA8Unorm)}, {4, tableTexture}},
                                           params);
            EXPECT_LT(compareBytes(fast, general, 1), int(fast.size() / 100));
            // The cells hold the table's own texels: the same bytes as from the table.
            const auto fromCells = runKernel("MetalImageLookupFilter", w, h, fastBindings, params,
                                             gpu::PixelFormat::BGRA8Unorm, {{8, cells}});
            EXPECT_EQ(compareBytes(fromCells, fast, 0), 0);
            // Written into the picture it reads, as into a picture of its own.
            SCOPED_TRACE("in place");
            EXPECT_EQ(compareBytes(runKernelInPlace("MetalImageLookupFilter", picture, {{4, tableTexture}}, params,
                                                    {{8, cells}}),
                                   fromCells, 0),
                      0);
        }
    }
}

TEST_P(KernelFastPathTest, AdjustMatchesTheGeneralPath)
{
    const Picture random = randomPicture(53, 29, 5);
    // A placed picture, wider than the step's longest stretch of clear
    // pixels it leaves in place, which it writes into as into one of its own.
    const Picture placed = placedPicture(157, 31, 23);
    // Brightness, contrast, two unused floats, then four columns of a colour
    // matrix that mixes the channels. The byte loop keeps each output's
    // coefficients in 16 bits at the finest scale they fit: coefficients
    // under 2 (a scale of 2^14), a strong contrast that takes them past 4
    // (2^12), and one past 32 that no scale holds, which takes floats.
    const std::vector<float> matrix = {0.9f, 0.1f, -0.05f, 0, 0.2f, 0.7f, 0.1f, 0, -0.1f, 0.15f, 1.1f, 0,
                                       0.02f, -0.03f, 0.01f, 1};
    for (const auto& [brightness, contrast] : {std::pair{0.07f, 0.3f}, std::pair{-0.11f, 4.5f}, std::pair{0.01f, 40.0f}}) {
        SCOPED_TRACE(testing::Message() << "brightness " << brightness << ", contrast " << contrast);
        std::vector<float> layout = {brightness, contrast, 0, 0};
        layout.insert(layout.end(), matrix.begin(), matrix.end());
        const Params params = {{0, layout}};
        for (const Picture& picture : {random, placed}) {
            SCOPED_TRACE(testing::Message() << picture.width << " x " << picture.height);
            const uint32_t w = picture.width, h = picture.height;
            const auto fast =
                runKernel("MetalImageAdjustFilter", w, h, {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}}, params);
            const auto general =
                runKernel("MetalImageAdjustFilter", w, h, {{1, upload(picture, gpu::PixelFormat::RGBA8Unorm)}}, params);
            EXPECT_LT(compareBytes(fast, general, 1), int(fast.size() / 100));
            SCOPED_TRACE("in place");
            EXPECT_EQ(compareBytes(runKernelInPlace("MetalImageAdjustFilter", picture, {}, params), fast, 0), 0);
        }
    }
}

// A picture whose input and output together outrun the last-level cache has
// its output stored past the cache, in whole vectors where the destination's
// rows place them: here the rows (2101 pixels apart) start at every offset
// from a vector's edge, and each must come out as the same row does alone.
TEST_P(KernelFastPathTest, AdjustPastTheCacheGivesEachRowsBytes)
{
    // The largest cache the kernel reports, as the shaders read it.
    size_t cache = 0;
    for (int index = 0; index < 8; ++index) {
        const std::string path = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/size";
        FILE* file = std::fopen(path.c_str(), "re");
        if (!file)
            break;
        unsigned long size = 0;
        if (std::fscanf(file, "%luK", &size) == 1)
            cache = std::max(cache, size_t(size) << 10);
        std::fclose(file);
    }
    if (cache == 0 || cache > (128u << 20))
        GTEST_SKIP() << "no last-level cache of a size a test picture outruns";
    if (GetParam() == HWY_SCALAR)
        GTEST_SKIP() << "the scalar build of the step has no stores past the cache";
    const uint32_t w = 2101, h = uint32_t(size_t(cache) / (size_t(w) * 4 * 2) + 9);
    const Picture row = randomPicture(w, 1, 31);
    Picture large{w, h, {}};
    large.bgra.reserve(row.bgra.size() * h);
    for (uint32_t y = 0; y < h; ++y)
        large.bgra.insert(large.bgra.end(), row.bgra.begin(), row.bgra.end());
    const std::vector<float> layout = {0.04f, 0.35f, 0, 0, 0.81f, 0.12f, -0.06f, 0, 0.14f, 0.77f, 0.09f, 0,
                                       -0.03f, 0.08f, 1.06f, 0, 0.01f, -0.02f, 0.03f, 1};
    const Params params = {{0, layout}};
    const auto alone = runKernel("MetalImageAdjustFilter", w, 1, {{1, upload(row, gpu::PixelFormat::BGRA8Unorm)}}, params);
    const auto all = runKernel("MetalImageAdjustFilter", w, h, {{1, upload(large, gpu::PixelFormat::BGRA8Unorm)}}, params);
    ASSERT_EQ(all.size(), alone.size() * h);
    for (uint32_t y = 0; y < h; ++y)
        if (!std::equal(alone.begin(), alone.end(), all.begin() + ptrdiff_t(alone.size()) * y)) {
            SCOPED_TRACE(testing::Message() << "row " << y << " of " << h);
            compareBytes(std::vector<uint8_t>(all.begin() + ptrdiff_t(alone.size()) * y,
                                              all.begin() + ptrdiff_t(alone.size()) * (y + 1)),
                         alone, 0);
            break;
        }
}

// The affine step's byte loop is integer arithmetic, so every instruction set
// it is built for gives the same bytes: the sums by dot products, by
// multiply-adds on 512, 256 or 128 bits, over whole vectors and a row's last
// few pixels, at each output's own scale (2^15 for coefficients under 1,
// 2^14, 2^12 past 4), on translucent and clear pixels among opaque ones.
TEST(KernelFastPathTargets, AdjustGivesTheSameBytesOnEveryTarget)
{
    const Picture picture = randomPicture(83, 7, 29);
    const std::vector<float> matrix = {0.62f, 0.21f, -0.07f, 0, 0.33f, 0.58f, 0.12f, 0, -0.04f, 0.17f, 0.93f, 0,
                                       0.015f, -0.025f, 0.035f, 1};
    for (const auto& [brightness, contrast] :
         {std::pair{0.0f, 0.0f}, std::pair{0.09f, 0.55f}, std::pair{-0.13f, 4.5f}}) {
        SCOPED_TRACE(testing::Message() << "brightness " << brightness << ", contrast " << contrast);
        std::vector<float> layout = {brightness, contrast, 0, 0};
        layout.insert(layout.end(), matrix.begin(), matrix.end());
        const Params params = {{0, layout}};
        expectTheSameBytesOnEveryTarget({HWY_AVX3_DL, HWY_AVX3, HWY_AVX2, HWY_SSE4}, [&] {
            return runKernel("MetalImageAdjustFilter", picture.width, picture.height,
                             {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}}, params);
        });
    }
}

// The colour nodes and looks that run on bytes (an affine step, or the
// white balance's own row loop), inside a look's rectangle and out of it.
TEST_P(KernelFastPathTest, ColourStepsMatchTheGeneralPath)
{
    const std::vector<float> matrix = {0.9f, 0.1f, -0.05f, 0, 0.2f, 0.7f, 0.1f, 0, -0.1f, 0.15f, 1.1f, 0, 0.02f, -0.03f, 0.01f, 1};
    std::vector<float> adjustLayout = {0.06f, -0.2f, 0, 0};
    adjustLayout.insert(adjustLayout.end(), matrix.begin(), matrix.end());
    const std::vector<float> rect = {0.15f, 0.3f, 0.6f, 0.45f};
    struct Case {
        const char* kernel;
        Params params;
    };
    const Case cases[] = {
        {"MetalImageHSBFilter", {{0, matrix}, {7, {0.7f}}}},
        {"MetalImageWhiteBalanceFilter", {{0, {0.4f}}, {1, {-0.6f}}}},
        {"MetalImageWhiteBalanceFilter", {{0, {-0.3f}}, {1, {0.8f}}}},
        {"MetalImageContrastFilter", {{0, {1.4f}}}},
        {"MetalImageCustomFilter01", {{1, rect}, {7, {0.8f}}}},
        {"MetalImageCustomFilter02", {{0, adjustLayout}, {1, rect}, {7, {0.55f}}}},
        {"MetalImageCustomFilter03", {{0, {0.05f, 0.3f}}, {1, rect}, {7, {1.0f}}}},
        {"MetalImageBrightnessFilter", {{0, {0.13f}}}},
        {"MetalImageBrightnessFilter", {{0, {-0.27f}}}},
        {"VEMetalImageHighLightShadowFilter", {{0, {0.65f}}, {1, {0.3f}}}},
        {"VEMetalImageHighLightShadowFilter", {{0, {0.1f}}, {1, {0.9f}}}},
    };
    const Picture picture = randomPicture(61, 35, 17);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kernel);
        const auto fast = runKernel(c.kernel, 61, 35, {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}}, c.params);
        const auto general = runKernel(c.kernel, 61, 35, {{1, upload(picture, gpu::PixelFormat::RGBA8Unorm)}}, c.params);
        EXPECT_LT(compareBytes(fast, general, 1), int(fast.size() / 100));
    }
}

// The iOS-style blur's colour step runs in place on the blurred bytes of a
// BGRA output; an RGBA output takes the general path. The blur is one tap
// (a copy), so the step alone is compared, over a picture split into bands.
TEST_P(KernelFastPathTest, IOSBlurColourStepMatchesTheGeneralPath)
{
    const uint32_t w = 47, h = 301;
    const Picture picture = randomPicture(w, h, 23);
    for (const auto& [saturation, range] : {std::pair{0.8f, 0.6f}, std::pair{1.7f, 0.15f}}) {
        SCOPED_TRACE(testing::Message() << "saturation " << saturation << ", range " << range);
        int32_t oneTap = 0;
        float radiusBits;
        std::memcpy(&radiusBits, &oneTap, 4);
        const Params params = {{0, {radiusBits, 0, 1, 1, saturation, range}}};
        const auto fast = runKernel("MetalImageiOSBlurFilter", w, h, {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}},
                                    params);
        const auto general = runKernel("MetalImageiOSBlurFilter", w, h,
                                       {{1, upload(picture, gpu::PixelFormat::RGBA8Unorm)}}, params,
                                       gpu::PixelFormat::RGBA8Unorm);
        EXPECT_LT(compareBytes(fast, general, 1), int(fast.size() / 100));
    }
}

// The blur over bands of rows against a two-dimensional Gaussian worked out
// here, on a picture tall enough to be split into several bands.
TEST_P(KernelFastPathTest, GaussianBlurOverBandsMatchesTheFullConvolution)
{
    const uint32_t w = 61, h = 530;
    Picture picture = randomPicture(w, h, 3);
    for (size_t i = 3; i < picture.bgra.size(); i += 4)
        picture.bgra[i] = 255;
    const float sigma = 1.5f;
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> weights;
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        weights.push_back(std::exp(-double(i * i) / (2.0 * sigma * sigma)));
        sum += weights.back();
    }
    for (double& v : weights)
        v /= sum;
    // Edges clamped, or transparent black outside the picture.
    for (const bool clamped : {true, false}) {
        SCOPED_TRACE(clamped ? "clamped edges" : "transparent edges");
        auto at = [&](const std::vector<double>& p, int x, int y, int c) {
            if (!clamped && (x < 0 || x >= int(w) || y < 0 || y >= int(h)))
                return 0.0;
            x = std::clamp(x, 0, int(w) - 1), y = std::clamp(y, 0, int(h) - 1);
            return p[(size_t(y) * w + size_t(x)) * 4 + size_t(c)];
        };
        // One axis, then the other.
        std::vector<double> source(picture.bgra.begin(), picture.bgra.end()), across(source.size()), both(source.size());
        for (int y = 0; y < int(h); ++y)
            for (int x = 0; x < int(w); ++x)
                for (int c = 0; c < 4; ++c) {
                    double v = 0;
                    for (int i = -radius; i <= radius; ++i)
                        v += weights[size_t(i + radius)] * at(source, x + i, y, c);
                    across[(size_t(y) * w + size_t(x)) * 4 + size_t(c)] = v;
                }
        for (int y = 0; y < int(h); ++y)
            for (int x = 0; x < int(w); ++x)
                for (int c = 0; c < 4; ++c) {
                    double v = 0;
                    for (int i = -radius; i <= radius; ++i)
                        v += weights[size_t(i + radius)] * at(across, x, y + i, c);
                    both[(size_t(y) * w + size_t(x)) * 4 + size_t(c)] = v;
                }
        std::vector<uint8_t> expected(both.size());
        for (size_t i = 0; i < both.size(); ++i)
            expected[i] = uint8_t(std::clamp(std::lround(both[i]), 0L, 255L));
        // Sigma, then the edge mode, 1 for clamped (as a float's bits, the kernel reads a 32-bit word).
        uint32_t clampWord = clamped ? 1 : 0;
        float clampBits;
        std::memcpy(&clampBits, &clampWord, 4);
        const auto out = runKernel("MPSImageGaussianBlur", w, h, {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}},
                                   {{0, {sigma, clampBits}}});
        EXPECT_LT(compareBytes(out, expected, 1), int(out.size() / 50));
    }
}

// The blurs' fixed-point band loops (mirrored taps, and taps off centre)
// against the float path an RGBA picture takes, on pictures of odd widths
// and unequal heights, reaches past the picture's edges, both edge modes and
// a picture tall enough for bands that start on odd rows.
TEST_P(KernelFastPathTest, GaussianBlurBandsMatchTheFloatPath)
{
    auto bits = [](uint32_t v) {
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    };
    // A table of taps on a grid: horizontal weights at offsets −2, 0, 1 and vertical ones at −1, 0, 3.
    std::vector<float> table;
    const float hw[3] = {0.5f, 0.3f, 0.2f}, ho[3] = {-2, 0, 1}, vw[3] = {0.15f, 0.6f, 0.25f}, vo[3] = {-1, 0, 3};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            table.insert(table.end(), {ho[i], vo[j], hw[i] * vw[j], 0});
    struct Case {
        const char* name;
        const char* kernel;
        uint32_t w, h;
        Params params;
    };
    const Case cases[] = {
        {"sigma 2, clamped", "MPSImageGaussianBlur", 37, 23, {{0, {2.0f, bits(1)}}}},
        {"sigma 2, transparent outside", "MPSImageGaussianBlur", 37, 23, {{0, {2.0f, bits(0)}}}},
        // Radius 11 over a picture of 13 × 9: most taps fall outside.
        {"reach past the picture, clamped", "MPSImageGaussianBlur", 13, 9, {{0, {3.5f, bits(1)}}}},
        {"reach past the picture, transparent", "MPSImageGaussianBlur", 13, 9, {{0, {3.5f, bits(0)}}}},
        {"one row", "MPSImageGaussianBlur", 29, 1, {{0, {1.5f, bits(0)}}}},
        // Rows of 172 bytes give bands of 191 rows.
        {"bands from odd rows", "MPSImageGaussianBlur", 43, 450, {{0, {1.25f, bits(1)}}}},
        {"the node's blur", "MetalImageGaussianBlurFilter", 61, 17, {{0, {bits(6), 2.0f, 1.0f, 1.0f}}}},
        // Reaches of 7, 3 and 8, each with its own loops; rows of 45 pixels
        // end in two vectors of a 512-bit row loop's tail, and each height
        // has a step whose last new row is the picture's last.
        {"reach of 7, clamped", "MPSImageGaussianBlur", 45, 38, {{0, {2.25f, bits(1)}}}},
        {"reach of 3, transparent", "MPSImageGaussianBlur", 45, 34, {{0, {0.75f, bits(0)}}}},
        {"reach of 8, transparent", "MPSImageGaussianBlur", 26, 39, {{0, {2.5f, bits(0)}}}},
        {"taps off centre", "MetalImageBlurAnimationFilter", 31, 19, {{1, table}, {2, {bits(9)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = randomPicture(c.w, c.h, c.w * 7 + c.h);
        const auto fast = runKernel(c.kernel, c.w, c.h, {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}}, c.params);
        const auto general = runKernel(c.kernel, c.w, c.h, {{1, upload(picture, gpu::PixelFormat::RGBA8Unorm)}},
                                       c.params, gpu::PixelFormat::RGBA8Unorm);
        EXPECT_LT(compareBytes(fast, general, 1), int(fast.size() / 50));
    }
}

// Where a picture is clear (the rest of a canvas a turned or smaller clip
// leaves, a title's surround).
enum class ClearParts {
    none,
    rowsAboveAndBelow,  // whole rows at the top and the bottom
    turned,             // outside a turned rectangle: each row's ends differ
    atOneEdge,          // but for a band against the right edge
    onePixel,           // but for one pixel near the top right corner
    apartWithinReach,   // but for two small blocks, the rows and columns between within the reach
};

// Bright pixels (so that the blur's last taps still carry a level) with a
// few clear ones among them, clear where `parts` says.
Picture partlyClearPicture(uint32_t w, uint32_t h, ClearParts parts, uint32_t seed)
{
    std::mt19937 rng(seed);
    Picture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    auto inside = [&](double x, double y) {
        switch (parts) {
        case ClearParts::none:
            return true;
        case ClearParts::rowsAboveAndBelow:
            return y >= 9 && y < h - 6;
        case ClearParts::turned: {
            const double c = std::cos(0.35), s = std::sin(0.35), dx = x - w * 0.47, dy = y - h * 0.55;
            return std::fabs(dx * c + dy * s) < w * 0.3 && std::fabs(dy * c - dx * s) < h * 0.28;
        }
        case ClearParts::atOneEdge:
            return x >= w - 11 && y >= 5 && y < h - 3;
        case ClearParts::onePixel:
            return x == w - 2 && y == 3;
        case ClearParts::apartWithinReach:
            return (x >= 37 && x < 45 && y >= 12 && y < 15) || (x >= 48 && x < 52 && y >= 17 && y < 19);
        }
        return true;
    };
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            if (!inside(x, y) || (parts != ClearParts::onePixel && rng() % 8 == 0))
                continue;
            uint8_t* q = &p.bgra[(size_t(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c)
                q[c] = uint8_t(192 + rng() % 64);
            q[3] = 255;
        }
    return p;
}

// The picture set inside a larger one, its edge pixels repeated (or, with
// transparent edges, clear) out past the blur's reach on every side and a
// column of opaque pixels beyond that on the left and the right: the middle
// of its blur is the picture's blur, and as each of its rows starts and ends
// with a pixel that is not clear, the blur has nothing of it to leave out.
Picture framedPicture(const Picture& p, int reach, bool clamped)
{
    const uint32_t padX = uint32_t(reach) + 1, padY = uint32_t(reach);
    Picture framed{p.width + 2 * padX, p.height + 2 * padY, {}};
    framed.bgra.assign(size_t(framed.width) * framed.height * 4, 0);
    for (uint32_t y = 0; y < framed.height; ++y)
        for (uint32_t x = 0; x < framed.width; ++x) {
            uint8_t* q = &framed.bgra[(size_t(y) * framed.width + x) * 4];
            const int sx = int(x) - int(padX), sy = int(y) - int(padY);
            if (x == 0 || x == framed.width - 1) {
                const uint8_t frame[4] = {40, 90, 160, 255};
                std::memcpy(q, frame, 4);
            } else if (clamped || (sx >= 0 && sx < int(p.width) && sy >= 0 && sy < int(p.height))) {
                const size_t at = size_t(std::clamp(sy, 0, int(p.height) - 1)) * p.width
                                + size_t(std::clamp(sx, 0, int(p.width) - 1));
                std::memcpy(q, &p.bgra[at * 4], 4);
            }
        }
    return framed;
}

// The blur's band loops are integer arithmetic, so every instruction set they
// are built for gives the same bytes: the loops spelled out for each reach
// along the rows (up to 7) and down the columns (up to 8) and the general
// ones past them, a band's last four rows or fewer, rows that end inside a
// vector or two, both edge modes. The source lies against an unreadable
// page, so a loop that reads past the picture's last byte fails here.
// A blur of clear pixels is clear, and the loops leave them out: a picture
// with clear parts gives, on every target, the bytes of its blur inside a
// frame that leaves nothing out.
TEST(KernelFastPathTargets, GaussianBlurGivesTheSameBytesOnEveryTarget)
{
    struct Case {
        float sigma;  // a reach of ceil(3 sigma)
        bool clamped;
        uint32_t w, h;
        ClearParts clear = ClearParts::none;
    };
    const Case cases[] = {
        {0.3f, true, 45, 36},   // reach 1, the band's last four rows
        {1.0f, false, 56, 41},  // reach 3, a last row alone, two vectors past the loop's turns
        {2.0f, true, 61, 38},   // reach 6, as the editor's blur
        {2.25f, false, 45, 33}, // reach 7
        {2.5f, true, 26, 39},   // reach 8: the general row loop
        {3.5f, false, 37, 29},  // reach 11: the general loops both ways
        // Pictures of 150 pixels, many vectors a row, with clear parts.
        {0.3f, false, 150, 37, ClearParts::turned},
        {1.0f, true, 150, 43, ClearParts::turned},
        {2.0f, true, 150, 38, ClearParts::rowsAboveAndBelow},
        {3.5f, false, 150, 45, ClearParts::rowsAboveAndBelow},
        {2.0f, true, 150, 30, ClearParts::atOneEdge},
        {1.0f, false, 150, 31, ClearParts::atOneEdge},
        {0.3f, true, 150, 21, ClearParts::onePixel},
        {1.0f, false, 150, 33, ClearParts::apartWithinReach},
        {2.5f, true, 150, 35, ClearParts::apartWithinReach},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sigma " << c.sigma << (c.clamped ? ", clamped" : ", transparent") << ", "
                                        << c.w << " x " << c.h << ", clear parts " << int(c.clear));
        const Picture picture = c.clear == ClearParts::none ? randomPicture(c.w, c.h, c.w * 3 + c.h)
                                                            : partlyClearPicture(c.w, c.h, c.clear, c.w * 3 + c.h);
        const int reach = int(std::ceil(3 * c.sigma));
        const Picture framed = framedPicture(picture, reach, c.clamped);
        uint32_t clampWord = c.clamped ? 1 : 0;
        float clampBits;
        std::memcpy(&clampBits, &clampWord, 4);
        auto blur = [&](const Picture& p) {
            return runKernel("MPSImageGaussianBlur", p.width, p.height, {{1, overOwnBytes(p)}},
                             {{0, {c.sigma, clampBits}}});
        };
        expectTheSameBytesOnEveryTarget({HWY_AVX3, HWY_AVX2, HWY_SSE4, HWY_SCALAR}, [&] {
            const auto bytes = blur(picture);
            if (c.clear != ClearParts::none) {
                const auto whole = blur(framed);
                std::vector<uint8_t> middle;
                for (uint32_t y = 0; y < c.h; ++y) {
                    const auto row = whole.begin() + ptrdiff_t((size_t(y + uint32_t(reach)) * framed.width
                                                                + uint32_t(reach) + 1) * 4);
                    middle.insert(middle.end(), row, row + ptrdiff_t(c.w) * 4);
                }
                SCOPED_TRACE("against the picture framed");
                EXPECT_EQ(compareBytes(bytes, middle, 0), 0);
            }
            return bytes;
        });
    }
}

// Placement on the canvas: the byte spans (straight copies, the separable
// resampler of unturned pictures, the vector sampler of turned ones) against
// the general sampler, which an RGBA picture takes. Canvases and frames are
// of odd sizes; the frame may reach past the canvas.
TEST_P(KernelFastPathTest, PlacementMatchesTheGeneralPath)
{
    struct Case {
        const char* name;
        uint32_t canvasW, canvasH, pictureW, pictureH;
        QRectF frame;
        float degrees, alpha;
        bool fill;
        int64_t mirror;
        bool ramp = false;  // a ramp instead of noise
    };
    const Case cases[] = {
        {"copy", 97, 61, 97, 61, QRectF(0, 0, 97, 61), 0, 1, true, 0},
        {"copy at opacity", 97, 61, 97, 61, QRectF(0, 0, 97, 61), 0, 0.6f, true, 0},
        {"shifted copy", 97, 61, 97, 61, QRectF(13, -7, 97, 61), 0, 1, true, 0},
        {"picture in picture", 211, 133, 300, 170, QRectF(130, 70, 67, 41), 0, 0.6f, true, 0},
        {"down by three", 211, 133, 633, 399, QRectF(0, 0, 211, 133), 0, 1, true, 0},
        {"enlarged", 211, 133, 31, 17, QRectF(5, 9, 150, 91), 0, 1, true, 0},
        {"enlarged past the edges", 101, 77, 40, 25, QRectF(-30, -20, 170, 121), 0, 0.85f, true, 0},
        {"fitted", 120, 90, 64, 20, QRectF(7, 3, 100, 80), 0, 1, false, 0},
        {"mirrored both ways", 130, 70, 90, 55, QRectF(10, 5, 100, 57), 0, 0.9f, true, 3},
        {"turned", 160, 100, 90, 50, QRectF(20, 15, 120, 70), 10, 0.8f, true, 0},
        {"turned a quarter", 160, 100, 90, 50, QRectF(20, 15, 120, 70), 90, 1, true, 0},
        {"turned, wider than a strip", 613, 97, 200, 60, QRectF(20, 5, 560, 80), 4, 0.7f, true, 0},
        // Pictures of few rows, where most pixels read the last row (whose
        // pair of rows starts one row up) and a picture of one row.
        {"turned and enlarged", 150, 110, 23, 9, QRectF(10, 12, 130, 85), 7, 1, true, 0},
        {"turned, two rows", 160, 100, 90, 2, QRectF(20, 15, 120, 70), 10, 0.8f, true, 0},
        {"turned, one row", 160, 100, 90, 1, QRectF(20, 15, 120, 70), 10, 0.8f, true, 0},
        // The corner of a picture of over 2^23 texels, past the indices a float
        // holds exactly. A ramp: this far out the two samplers' positions differ
        // by a hundredth of a texel, which on noise is more than a level.
        {"turned, past 2^23 texels", 61, 37, 4099, 2300, QRectF(-4020, -13, 4099, 2300), 1, 1, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture =
            c.ramp ? rampPicture(c.pictureW, c.pictureH) : randomPicture(c.pictureW, c.pictureH, c.canvasW + c.pictureH);
        auto place = [&](gpu::PixelFormat format) {
            auto node = VEMetalImageOutput::create<VEMetalImageCanvasFilter>();
            node->setProjectSize(QSizeF(c.canvasW, c.canvasH));
            node->setRenderTransform(QTransform());
            node->setAnchor(QPointF(0.5, 0.5));
            node->setAlpha(c.alpha);
            node->setIsFill(c.fill);
            node->setMirrorType(c.mirror);
            node->setFrame(c.frame);
            node->setRotate(c.degrees);
            FrameWaiter waiter;
            // The fast paths read the picture over bytes of its exact size.
            const auto texture = format == gpu::PixelFormat::BGRA8Unorm ? overOwnBytes(picture) : upload(picture, format);
            EXPECT_TRUE(renderOnce(node, texture, waiter));
            return waiter.bytes();
        };
        const auto fast = place(gpu::PixelFormat::BGRA8Unorm);
        const auto general = place(gpu::PixelFormat::RGBA8Unorm);
        ASSERT_EQ(fast.size(), size_t(c.canvasW) * c.canvasH * 4);
        // Straight copies are exact. The resampler's row weight is kept to
        // 1/256, which on noise rounds a few bytes in a hundred the other way.
        const bool copy = c.frame.size() == QSizeF(c.pictureW, c.pictureH) && c.degrees == 0 && c.alpha == 1;
        EXPECT_LT(compareBytes(fast, general, copy ? 0 : 1), copy ? 1 : int(fast.size() / 10));
    }
}

// The clip's first node (crop and orientation, no mask) on bytes against the
// general sampler, for each orientation, whole and cropped, at the
// picture's size and scaled.
TEST_P(KernelFastPathTest, TailoringMatchesTheGeneralPath)
{
    struct Case {
        int32_t orientation;
        std::vector<float> crop;
        uint32_t outW, outH;
    };
    const Case cases[] = {
        {1, {0, 0, 1, 1}, 67, 43},         {1, {0.1f, 0.25f, 0.7f, 0.5f}, 67, 43},
        {1, {0.1f, 0.25f, 0.7f, 0.5f}, 29, 50}, {2, {0, 0, 1, 1}, 67, 43},
        {2, {0.2f, 0, 0.5f, 0.9f}, 40, 31},  {3, {0, 0, 1, 1}, 43, 67},
        {4, {0.05f, 0.1f, 0.9f, 0.8f}, 38, 60},
        // Turned rows longer than the span loop takes in one piece (256 pixels).
        {3, {0.1f, 0.05f, 0.8f, 0.9f}, 283, 31},
    };
    const Picture picture = randomPicture(67, 43, 21);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", crop width " << c.crop[2] << ", "
                                        << c.outW << " x " << c.outH);
        float orientationBits;
        std::memcpy(&orientationBits, &c.orientation, 4);
        const Params params = {{0, c.crop}, {2, {orientationBits}}};
        const auto fast = runKernel("MetalTailoringFilter", c.outW, c.outH,
                                    {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}}, params);
        const auto general = runKernel("MetalTailoringFilter", c.outW, c.outH,
                                       {{1, upload(picture, gpu::PixelFormat::RGBA8Unorm)}}, params);
        const bool copy = c.orientation == 1 && c.crop[2] == 1 && c.outW == picture.width;
        EXPECT_LT(compareBytes(fast, general, copy ? 0 : 1), copy ? 1 : int(fast.size() / 10));
    }
}

void checkYCbCrRows(uint32_t w, uint32_t h);

// YCbCr planes of the output's size take the row loop for their layout; the
// same planes into an RGBA output take the general path. Random samples,
// odd sizes (the last chroma sample covers one pixel), every matrix and range.
TEST_P(KernelFastPathTest, YCbCrRowsMatchTheGeneralPath)
{
    // A narrow frame (the row loops' first vector and a tail) and a wide one (many vectors).
    for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{45, 23}, std::pair<uint32_t, uint32_t>{203, 9}})
        checkYCbCrRows(w, h);
}

void checkYCbCrRows(uint32_t w, uint32_t h)
{
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const uint32_t cw = (w + 1) / 2, ch = (h + 1) / 2;
    std::mt19937 rng(29 + w);
    auto plane = [&](uint32_t pw, uint32_t ph, gpu::PixelFormat format, uint32_t bytesPerPixel) {
        std::vector<uint8_t> bytes(size_t(pw) * ph * bytesPerPixel);
        for (auto& b : bytes)
            b = uint8_t(rng());
        auto d = gpu::TextureDescriptor::texture2DDescriptor(format, pw, ph, false);
        d.usage = 7;
        auto t = VEMetalShared::sharedDevice()->newTexture(d);
        t->replaceRegion(gpu::Region::make2D(0, 0, pw, ph), 0, bytes.data(), size_t(pw) * bytesPerPixel);
        return t;
    };
    auto run = [&](gpu::PixelFormat outFormat, const Bindings& planes, int32_t matrix, int32_t full) {
        auto device = VEMetalShared::sharedDevice();
        auto pipeline = device->newComputePipelineState(
            VEMetalShared::sharedLibrary()->newFunctionWithName(QStringLiteral("MetalImageYUV2RGBFilter")));
        auto d = gpu::TextureDescriptor::texture2DDescriptor(outFormat, w, h, false);
        d.usage = 7;
        auto out = device->newTexture(d);
        auto buffer = device->newCommandQueue()->commandBuffer();
        auto encoder = buffer->computeCommandEncoder();
        encoder->setComputePipelineState(pipeline);
        encoder->setTexture(out, 0);
        for (const auto& [index, texture] : planes)
            encoder->setTexture(texture, index);
        const int32_t space[2] = {matrix, full};
        encoder->setBytes(space, sizeof(space), 1);
        encoder->dispatchThreads(gpu::Threads{w, h, 1}, gpu::Threads{1, 1, 1});
        encoder->endEncoding();
        buffer->commit();
        buffer->waitUntilCompleted();
        std::vector<uint8_t> bytes(size_t(w) * h * 4);
        out->getBytes(bytes.data(), size_t(w) * 4, gpu::Region::make2D(0, 0, w, h), 0);
        if (outFormat == gpu::PixelFormat::RGBA8Unorm)
            for (size_t i = 0; i < bytes.size(); i += 4)
                std::swap(bytes[i], bytes[i + 2]);
        return bytes;
    };
    for (const bool sixteen : {false, true})
        for (const bool planar : {false, true}) {
            const uint32_t k = sixteen ? 2 : 1;
            const auto one = sixteen ? gpu::PixelFormat::R16Unorm : gpu::PixelFormat::R8Unorm;
            const auto two = sixteen ? gpu::PixelFormat::RG16Unorm : gpu::PixelFormat::RG8Unorm;
            Bindings planes = {{1, plane(w, h, one, k)}};
            if (planar) {
                planes.push_back({2, plane(cw, ch, one, k)});
                planes.push_back({3, plane(cw, ch, one, k)});
            } else {
                planes.push_back({2, plane(cw, ch, two, 2 * k)});
            }
            for (const int32_t matrix : {601, 709, 2020, 0})
                for (const int32_t full : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << (sixteen ? "16-bit" : "8-bit") << (planar ? " planar" : " interleaved")
                                                    << ", matrix " << matrix << (full ? " full" : " video") << " range");
                    const auto fast = run(gpu::PixelFormat::BGRA8Unorm, planes, matrix, full);
                    const auto general = run(gpu::PixelFormat::RGBA8Unorm, planes, matrix, full);
                    EXPECT_LT(compareBytes(fast, general, 1), int(fast.size() / 100));
                }
        }
}

// BGRA and RGBA pictures into Y, Cb and Cr planes through a matrix bound as
// numbers (not one libyuv converts), against the matrix worked out here in
// doubles: luma per pixel, chroma from the mean of each 2 × 2 block (the
// last column and row of odd sizes repeated).
TEST_P(KernelFastPathTest, YCbCrEncodingMatchesTheMatrix)
{
    const uint32_t w = 53, h = 31, cw = (w + 1) / 2, ch = (h + 1) / 2;
    // Columns for red, green and blue of (Y, Cb, Cr, offset); the offsets of the first two are the luma's and
    // the chroma centre, the third's is not read.
    const float m[12] = {0.18f, -0.1f, 0.44f, 16.0f / 255, 0.61f, -0.34f, -0.4f, 128.0f / 255, 0.06f, 0.44f, -0.04f, 0};
    const Picture picture = randomPicture(w, h, 37);
    for (const bool rgba : {false, true}) {
        SCOPED_TRACE(rgba ? "RGBA" : "BGRA");
        auto device = VEMetalShared::sharedDevice();
        auto pipeline = device->newComputePipelineState(
            VEMetalShared::sharedLibrary()->newFunctionWithName(QStringLiteral("MetalImageRGB2YUVFilter")));
        ASSERT_TRUE(pipeline);
        auto plane = [&](uint32_t pw, uint32_t ph) {
            auto d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::R8Unorm, pw, ph, false);
            d.usage = 7;
            return device->newTexture(d);
        };
        auto Y = plane(w, h), U = plane(cw, ch), V = plane(cw, ch);
        auto buffer = device->newCommandQueue()->commandBuffer();
        auto encoder = buffer->computeCommandEncoder();
        encoder->setComputePipelineState(pipeline);
        encoder->setTexture(Y, 0);
        encoder->setTexture(U, 1);
        encoder->setTexture(V, 2);
        encoder->setTexture(upload(picture, rgba ? gpu::PixelFormat::RGBA8Unorm : gpu::PixelFormat::BGRA8Unorm), 4);
        encoder->setBytes(m, sizeof(m), 0);
        const int32_t space[2] = {709, 0};
        encoder->setBytes(space, sizeof(space), 1);
        encoder->dispatchThreads(gpu::Threads{cw, ch, 1}, gpu::Threads{1, 1, 1});
        encoder->endEncoding();
        buffer->commit();
        buffer->waitUntilCompleted();
        auto read = [](const gpu::TexturePtr& t) {
            std::vector<uint8_t> bytes(size_t(t->width()) * t->height());
            t->getBytes(bytes.data(), t->width(), gpu::Region::make2D(0, 0, t->width(), t->height()), 0);
            return bytes;
        };
        const auto ys = read(Y), us = read(U), vs = read(V);
        // Picture bytes are B, G, R, A.
        auto rgb = [&](uint32_t x, uint32_t y, int c) {
            x = std::min(x, w - 1), y = std::min(y, h - 1);
            return double(picture.bgra[(size_t(y) * w + x) * 4 + size_t(2 - c)]);
        };
        auto level = [&](int row, double r, double g, double b) {
            // Both chroma rows are centred on the second column's offset.
            const double v = m[row] * r + m[4 + row] * g + m[8 + row] * b + (row == 0 ? m[3] : m[7]) * 255;
            return std::clamp(v, 0.0, 255.0);
        };
        int far = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                far += std::fabs(ys[size_t(y) * w + x] - level(0, rgb(x, y, 0), rgb(x, y, 1), rgb(x, y, 2))) > 1.0;
        for (uint32_t cy = 0; cy < ch; ++cy)
            for (uint32_t cx = 0; cx < cw; ++cx) {
                double mean[3] = {};
                for (int c = 0; c < 3; ++c)
                    mean[c] = (rgb(cx * 2, cy * 2, c) + rgb(cx * 2 + 1, cy * 2, c) + rgb(cx * 2, cy * 2 + 1, c)
                               + rgb(cx * 2 + 1, cy * 2 + 1, c)) / 4;
                far += std::fabs(us[size_t(cy) * cw + cx] - level(1, mean[0], mean[1], mean[2])) > 1.0;
                far += std::fabs(vs[size_t(cy) * cw + cx] - level(2, mean[0], mean[1], mean[2])) > 1.0;
            }
        EXPECT_EQ(far, 0);
    }
}

} // namespace
