// The kernels' fast paths against their general ones on random frames: the
// same picture given as RGBA takes the general path (the fast paths read
// BGRA straight), and the outputs may differ by one level where the two
// round differently.

#include "MetalTestSupport.h"

#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/ComputePipelineState.h"
#include "platform/gpu/Library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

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

using Bindings = std::vector<std::pair<uint32_t, gpu::TexturePtr>>;
using Params = std::vector<std::pair<uint32_t, std::vector<float>>>;

// Runs the kernel over a BGRA output of w × h and reads it back.
std::vector<uint8_t> runKernel(const char* name, uint32_t w, uint32_t h, const Bindings& textures, const Params& params)
{
    auto device = VEMetalShared::sharedDevice();
    auto pipeline = device->newComputePipelineState(
        VEMetalShared::sharedLibrary()->newFunctionWithName(QString::fromLatin1(name)));
    EXPECT_TRUE(pipeline) << name;
    if (!pipeline)
        return {};
    auto out = solidTexture(w, h, {1, 2, 3, 4});
    auto buffer = device->newCommandQueue()->commandBuffer();
    auto encoder = buffer->computeCommandEncoder();
    encoder->setComputePipelineState(pipeline);
    encoder->setTexture(out, 0);
    for (const auto& [index, texture] : textures)
        encoder->setTexture(texture, index);
    for (const auto& [index, values] : params)
        encoder->setBytes(values.data(), values.size() * sizeof(float), index);
    encoder->dispatchThreads(gpu::Threads{w, h, 1}, gpu::Threads{1, 1, 1});
    encoder->endEncoding();
    buffer->commit();
    buffer->waitUntilCompleted();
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

TEST(KernelFastPathTest, LookupTableMatchesTheGeneralPath)
{
    // A random table (every colour maps anywhere) and an odd-sized picture.
    Picture table = randomPicture(512, 512, 7);
    for (size_t i = 3; i < table.bgra.size(); i += 4)
        table.bgra[i] = 255;
    const auto tableTexture = upload(table, gpu::PixelFormat::BGRA8Unorm);
    const Picture picture = randomPicture(77, 41, 11);
    for (const float intensity : {1.0f, 0.35f}) {
        SCOPED_TRACE(intensity);
        const Params params = {{7, {intensity}}};
        const auto fast = runKernel("MetalImageLookupFilter", 77, 41,
                                    {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}, {4, tableTexture}}, params);
        const auto general = runKernel("MetalImageLookupFilter", 77, 41,
                                       {{1, upload(picture, gpu::PixelFormat::RGBA8Unorm)}, {4, tableTexture}}, params);
        EXPECT_LT(compareBytes(fast, general, 1), int(fast.size() / 100));
    }
}

TEST(KernelFastPathTest, AdjustMatchesTheGeneralPath)
{
    const Picture picture = randomPicture(53, 29, 5);
    // Brightness, contrast, two unused floats, then four columns of a colour matrix that mixes the channels.
    const Params params = {{0, {0.07f, 0.3f, 0, 0, 0.9f, 0.1f, -0.05f, 0, 0.2f, 0.7f, 0.1f, 0, -0.1f, 0.15f, 1.1f, 0,
                                0.02f, -0.03f, 0.01f, 1}}};
    const auto fast = runKernel("MetalImageAdjustFilter", 53, 29, {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}}, params);
    const auto general =
        runKernel("MetalImageAdjustFilter", 53, 29, {{1, upload(picture, gpu::PixelFormat::RGBA8Unorm)}}, params);
    EXPECT_LT(compareBytes(fast, general, 1), int(fast.size() / 100));
}

// The blur over bands of rows against a two-dimensional Gaussian worked out
// here, on a picture tall enough to be split into several bands.
TEST(KernelFastPathTest, GaussianBlurOverBandsMatchesTheFullConvolution)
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
    // Clamped edges: one axis, then the other.
    auto at = [&](const std::vector<double>& p, int x, int y, int c) {
        x = std::clamp(x, 0, int(w) - 1), y = std::clamp(y, 0, int(h) - 1);
        return p[(size_t(y) * w + size_t(x)) * 4 + size_t(c)];
    };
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
    // Sigma, then 1 for clamped edges (as a float's bits, the kernel reads a 32-bit word).
    uint32_t clampWord = 1;
    float clampBits;
    std::memcpy(&clampBits, &clampWord, 4);
    const auto out = runKernel("MPSImageGaussianBlur", w, h, {{1, upload(picture, gpu::PixelFormat::BGRA8Unorm)}},
                               {{0, {sigma, clampBits}}});
    EXPECT_LT(compareBytes(out, expected, 1), int(out.size() / 50));
}

} // namespace
