/*
 * Checks the node that feeds pictures into a filter chain: which format codes count as 8-bit or
 * 16-bit YUV, how pixel buffers, byte arrays and images become textures, and how those reach the
 * targets. The loading tests put a frame into a VEMetalImageInput and read back its textures, size
 * and colour space. The target tests then attach nodes and push a frame, with RecordingNode noting
 * what arrives and a real YUV converter closing the chain in the last one. An input keeps its
 * frame until another load succeeds, so the order of loads within a test matters: several checks
 * compare against textures from an earlier step.
 */
#include "MetalTestSupport.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Metal/VEMetalImageYUV2RGBFilter.h"

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace metaltest;

namespace {

// Packs four characters with the first in the top byte, so "2vuy" becomes 0x32767579. Going
// through uint8_t first keeps a negative char from spreading its sign bits over the others. The
// string must have at least four characters.
uint32_t code(const char* c)
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8
         | uint32_t(uint8_t(c[3]));
}

// A node that records what its source tells it.
class RecordingNode : public VEMetalImageOutput {
public:
    // Passed on to the base class after noting it, so the node's own state changes as it would in
    // a real chain.
    void clearTextureAtIndex(uint64_t index) override
    {
        cleared.push_back(index);
        VEMetalImageOutput::clearTextureAtIndex(index);
    }
    void setInputTexture(const gpu::TexturePtr& texture, uint64_t index, VEMetalImageOutputProtocal* from) override
    {
        received[index] = texture;
        VEMetalImageOutput::setInputTexture(texture, index, from);
    }
    // Draws nothing, answers no fences and does not call the hander, so a test must not wait for a
    // frame from this node. Overriding one overload hides the base class's others, which the using
    // declaration brings back.
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime&, const gpu::Fences&, uint64_t,
                                      const VEMetalImageHander&) override
    {
        ++renders;
        return {};
    }
    using VEMetalImageOutput::renderToTextureAtTime;
    // Kept in call order with repeats, so tests can tell a second clear from the first.
    std::vector<uint64_t> cleared;
    // Holds the latest texture for a location. Reading with [] adds an empty entry for a location
    // that got nothing, so use count() to ask whether one arrived.
    std::map<uint64_t, gpu::TexturePtr> received;
    int renders = 0;
};

std::shared_ptr<media::PixelBuffer> filled(int w, int h, media::PixelFormatType format, uint8_t value)
{
    auto buffer = media::PixelBuffer::create(w, h, format);
    // Fills whole rows, padding included, with the same byte. A 16-bit sample filled with 100
    // therefore reads 0x6464.
    for (int p = 0; p < buffer->planeCount(); ++p)
        std::memset(buffer->baseAddressOfPlane(p), value, buffer->bytesPerRowOfPlane(p) * buffer->heightOfPlane(p));
    return buffer;
}

TEST(TextureSourceTest, FormatTests)
{
    for (const char* c : {"2vuy", "420f", "420v", "422f", "422v", "444f", "444v", "a2vy", "f420", "r408", "v308",
                          "v408", "y408", "y420", "yuvf", "yuvs", "v0a8"}) {
        // The two tests must exclude each other: a code counted as both would leave the sample
        // size undecided.
        EXPECT_TRUE(VEMetalImageInput::is8BitYUVForPixelFormat(code(c))) << c;
        EXPECT_FALSE(VEMetalImageInput::is16BitYUVForPixelFormat(code(c))) << c;
    }
    for (const char* c : {"v210", "v216", "v410", "x420", "x422", "x444", "xf20", "xf22", "y416", "xf44"}) {
        EXPECT_TRUE(VEMetalImageInput::is16BitYUVForPixelFormat(code(c))) << c;
        EXPECT_FALSE(VEMetalImageInput::is8BitYUVForPixelFormat(code(c))) << c;
    }
    // Near misses: "420V" differs from "420v" in case alone and "x421" from "x420" in its last
    // character, so a match must be exact over the four bytes.
    for (const char* c : {"BGRA", "y41x", "420V", "x421"}) {
        EXPECT_FALSE(VEMetalImageInput::is8BitYUVForPixelFormat(code(c))) << c;
        EXPECT_FALSE(VEMetalImageInput::is16BitYUVForPixelFormat(code(c))) << c;
    }
    EXPECT_FALSE(VEMetalImageInput::is8BitYUVForPixelFormat(32));
}

TEST(TextureSourceTest, PixelBufferPlanesBecomeTextures)
{
    // y and u are the expected formats of the first two planes; v tells whether chroma comes as a
    // third plane or is interleaved in the second.
    const struct {
        media::PixelFormatType format;
        int w, h;
        gpu::PixelFormat y, u;
        bool v;
        bool fullRange;
    } cases[] = {
        {media::PixelFormatType::NV12VideoRange, 1920, 1080, gpu::PixelFormat::R8Unorm, gpu::PixelFormat::RG8Unorm,
         false, false},
        {media::PixelFormatType::P016VideoRange, 64, 36, gpu::PixelFormat::R16Unorm, gpu::PixelFormat::RG16Unorm,
         false, false},
        {media::PixelFormatType::I420FullRange, 96, 54, gpu::PixelFormat::R8Unorm, gpu::PixelFormat::R8Unorm, true,
         true},
        // Narrow 8-bit rows padded to 16 bytes: the format, not the padding, gives the sample size.
        {media::PixelFormatType::NV12FullRange, 8, 6, gpu::PixelFormat::R8Unorm, gpu::PixelFormat::RG8Unorm, false,
         true},
    };
    for (const auto& c : cases) {
        auto input = VEMetalImageInput::init();
        auto buffer = filled(c.w, c.h, c.format, 100);
        // A named matrix must win over the guess from the frame size: the 1920 × 1080 case would
        // be BT.709 if it named none.
        buffer->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_601);
        input->loadTextureWithCVPixBuffer(buffer);
        ASSERT_TRUE(input->isYUVTexture());
        ASSERT_TRUE(input->yTexture() && input->uTexture());
        EXPECT_EQ(input->yTexture()->pixelFormat(), c.y);
        EXPECT_EQ(input->yTexture()->width(), uint32_t(c.w));
        EXPECT_EQ(input->uTexture()->pixelFormat(), c.u);
        // The sizes in the table are even, so plain halving is exact here, as in 96 × 54 to 48 ×
        // 27. Odd frames round up and are tested with the plane blocks.
        EXPECT_EQ(input->uTexture()->width(), uint32_t(c.w / 2));
        EXPECT_EQ(input->uTexture()->height(), uint32_t(c.h / 2));
        EXPECT_EQ(bool(input->vTexture()), c.v);
        EXPECT_EQ(input->outputSize(), QSizeF(c.w, c.h));
        // The range follows from the pixel format; nothing else here sets it.
        EXPECT_EQ(input->colorSpace().fullRange, c.fullRange);
        EXPECT_EQ(input->colorSpace().matrix, VEYUVColorSpace::BT601);
        // Wrapped, not copied.
        EXPECT_EQ(input->yTexture()->contents(), buffer->baseAddressOfPlane(0));
        // The image and byte getters serve colour frames, so a YUV frame answers them with empty
        // values and not with a conversion.
        EXPECT_TRUE(input->image().isNull());
        EXPECT_TRUE(input->data().isEmpty());
    }
}

TEST(TextureSourceTest, SameBufferTwiceChangesNothingAndANewOneReleasesTheOld)
{
    auto input = VEMetalImageInput::init();
    auto first = filled(16, 8, media::PixelFormatType::NV12VideoRange, 50);
    input->loadTextureWithCVPixBuffer(first);
    // These copies keep the first frame's textures alive past the next load, which lets the test
    // compare them and later decide when they go.
    const auto y = input->yTexture(), u = input->uTexture();
    input->loadTextureWithCVPixBuffer(first);
    // Equal pointers show that the second load of the same buffer was skipped, not that it built
    // equal textures.
    EXPECT_EQ(input->yTexture(), y);
    EXPECT_EQ(input->uTexture(), u);
    // A weak pointer watches the buffer without keeping it alive. Once the caller's own reference
    // is dropped, what still holds the buffer is the input and its textures.
    std::weak_ptr<media::PixelBuffer> watch = first;
    first.reset();
    EXPECT_FALSE(watch.expired());
    input->loadTextureWithCVPixBuffer(filled(16, 8, media::PixelFormatType::NV12VideoRange, 60));
    EXPECT_NE(input->yTexture(), y);
    // Work still queued on the GPU could hold the old textures, so it has to finish before the
    // lifetime checks mean anything.
    drainGPU();
    EXPECT_EQ(input->yuvPixelBuffer()->width(), 16);
    // The old planes' textures still hold the first buffer until they go.
    EXPECT_FALSE(watch.expired());
    const_cast<gpu::TexturePtr&>(y).reset();
    const_cast<gpu::TexturePtr&>(u).reset();
    EXPECT_TRUE(watch.expired());
}

TEST(TextureSourceTest, BGRAPixelBufferIsTheColourTexture)
{
    auto input = VEMetalImageInput::init();
    auto buffer = filled(6, 3, media::PixelFormatType::BGRA32, 77);
    input->loadTextureWithCVPixBuffer(buffer);
    EXPECT_FALSE(input->isYUVTexture());
    ASSERT_TRUE(input->imageTexture());
    EXPECT_EQ(input->imageTexture()->pixelFormat(), gpu::PixelFormat::BGRA8Unorm);
    const QByteArray bytes = input->data();
    // The bytes come out packed, 6 × 3 pixels of 4 bytes = 72, whatever row padding the buffer
    // has.
    ASSERT_EQ(bytes.size(), 6 * 3 * 4);
    EXPECT_EQ(uint8_t(bytes[5]), 77);
}

TEST(TextureSourceTest, PlaneBlocksGiveTexturesOfTheirDepth)
{
    auto input = VEMetalImageInput::init();
    // An odd frame keeps its last chroma sample: 1921 × 1081 has 961 × 541 chroma.
    const int w = 1921, h = 1081, cw = 961, ch = 541;
    QByteArray y(w * h, char(16)), u(cw * ch, char(90)), v(cw * ch, char(200));
    // 1920.6 rounds to 1921, and 1080.5 goes to the even 1080 and not up to 1081. The blocks are
    // then one luma row longer than needed, 2076601 bytes against 2074680, and are still accepted.
    input->loadTextureTextureSize(QSizeF(1920.6, 1080.5), y, u, v);
    ASSERT_TRUE(input->isYUVTexture());
    EXPECT_EQ(input->outputSize(), QSizeF(w, 1080));  // 1080.5 rounds to even
    // Loaded again at the full height, so that the chroma plane gets its odd last row: (1081 + 1)
    // / 2 = 541.
    input->loadTextureTextureSize(QSizeF(w, h), y, u, v);
    ASSERT_TRUE(input->uTexture());
    EXPECT_EQ(input->uTexture()->width(), uint32_t(cw));
    EXPECT_EQ(input->uTexture()->height(), uint32_t(ch));
    // Rows have no padding: the stride equals the width even though 961 is odd.
    EXPECT_EQ(input->uTexture()->bytesPerRow(), size_t(cw));
    EXPECT_EQ(input->yTexture()->pixelFormat(), gpu::PixelFormat::R8Unorm);
    const auto keptY = input->yTexture();
    input->loadTextureTextureSize(QSizeF(w, h), y, u, v);
    EXPECT_EQ(input->yTexture(), keptY);  // reused while size and format stay
    // The matrix of an HD frame that names none is BT.709; video range by default.
    EXPECT_EQ(input->colorSpace().matrix, VEYUVColorSpace::BT709);
    EXPECT_FALSE(input->colorSpace().fullRange);

    // 2 × w × h bytes of Y: 16-bit samples in every plane; two planes when V is empty.
    const int w2 = 10, h2 = 6;
    // Luma takes 10 × 6 × 2 = 120 bytes, and that length marks the samples as 16-bit. Interleaved
    // chroma takes 5 × 3 samples of two components of two bytes, 60 in all.
    QByteArray y16(w2 * h2 * 2, char(1)), uv16(5 * 3 * 2 * 2, char(2));
    input->loadTextureTextureSize(QSizeF(w2, h2), y16, uv16, QByteArray(),
                                  VEYUVColorSpace{VEYUVColorSpace::Unspecified, true});
    EXPECT_EQ(input->yTexture()->pixelFormat(), gpu::PixelFormat::R16Unorm);
    EXPECT_EQ(input->uTexture()->pixelFormat(), gpu::PixelFormat::RG16Unorm);
    EXPECT_FALSE(input->vTexture());
    // An unspecified matrix is filled in from the frame size, BT.601 for this small one, while the
    // range given by the caller is kept.
    EXPECT_EQ(input->colorSpace().matrix, VEYUVColorSpace::BT601);
    EXPECT_TRUE(input->colorSpace().fullRange);

    // Blocks too short for the size, and sizes of nothing, load nothing.
    const auto before = input->yTexture();
    // Four loads that must be refused: 10 chroma bytes where 60 are needed, a width of 0, a
    // negative width, and 35 colour bytes where 3 × 3 × 4 = 36 are needed. The last would also
    // have turned the source into a colour one, hence the check of the YUV flag.
    input->loadTextureTextureSize(QSizeF(w2, h2), y16, uv16.left(10), QByteArray());
    input->loadTextureTextureSize(QSizeF(0, h2), y16, uv16, QByteArray());
    input->loadTextureTextureSize(QSizeF(-4, h2), y16, uv16, QByteArray());
    input->loadTextureSize(QSizeF(3, 3), QByteArray(35, 0));
    EXPECT_EQ(input->yTexture(), before);
    EXPECT_TRUE(input->isYUVTexture());
}

// The bytes of a texture's rows, packed.
QByteArray textureBytes(const gpu::TexturePtr& t)
{
    // The row length is worked out from the width and pixel size, so getBytes leaves out any
    // padding in the texture's own stride and the result compares directly with a packed array.
    const size_t row = size_t(t->width()) * t->pixelBytes();
    QByteArray bytes(qsizetype(row * t->height()), Qt::Uninitialized);
    t->getBytes(bytes.data(), row, gpu::Region::make2D(0, 0, t->width(), t->height()), 0);
    return bytes;
}

// Since 7 and 251 share no factor, the values do not repeat within 251 bytes, so a picture read
// one byte or one row off cannot match. Different seeds tell the planes apart.
QByteArray ramp(qsizetype n, int seed)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = char((i * 7 + seed) % 251);
    return bytes;
}

TEST(TextureSourceTest, PlanesAreTakenOverTheCallersBytesAndKeptAsHandedOn)
{
    auto input = VEMetalImageInput::init();
    // Both sides are odd, so chroma rounds up: 7 × 5 luma has 4 × 3 chroma.
    const int w = 7, h = 5, cw = 4, ch = 3;
    QByteArray y = ramp(w * h, 3), u = ramp(cw * ch, 40), v = ramp(cw * ch, 90);
    // Built from pointer and length, these are real copies. A plain QByteArray copy would share
    // storage with y and u and so add another holder to the bytes under test.
    const QByteArray yBefore = QByteArray(y.constData(), y.size()), uBefore(u.constData(), u.size());
    input->loadTextureTextureSize(QSizeF(w, h), y, u, v);
    ASSERT_TRUE(input->yTexture());
    // No copy: the luma texture reads the array's own bytes.
    EXPECT_EQ(input->yTexture()->contents(), reinterpret_cast<const uint8_t*>(y.constData()));
    EXPECT_EQ(input->yTexture()->bytesPerRow(), size_t(w));
    EXPECT_EQ(input->uTexture()->width(), uint32_t(cw));

    // The caller writes to its arrays: the frame handed on stays as it was.
    y[0] = char(1);
    // The write before this one made y detach, because the input still shares the old storage.
    // From then on y writes to its own copy, and the texture keeps reading the bytes it was given.
    y[w * h - 1] = char(2);
    u.fill(char(77));
    EXPECT_EQ(textureBytes(input->yTexture()), yBefore);
    EXPECT_EQ(textureBytes(input->uTexture()), uBefore);

    // Bytes the array does not own are copied: changing them later changes nothing.
    std::vector<char> raw(size_t(w * h), char(60));
    // fromRawData wraps the vector without owning it, so sharing cannot protect the frame: a write
    // through raw detaches nothing. The input has to take a copy while loading.
    input->loadTextureTextureSize(QSizeF(w, h), QByteArray::fromRawData(raw.data(), qsizetype(raw.size())), u, v);
    std::fill(raw.begin(), raw.end(), char(61));
    EXPECT_EQ(textureBytes(input->yTexture()), QByteArray(w * h, char(60)));
    // u was filled with 77 above and loaded again here, so the new chroma texture shows the
    // changed bytes.
    EXPECT_EQ(textureBytes(input->uTexture()), QByteArray(cw * ch, char(77)));

    // 16-bit samples off their alignment are copied too, and read the same.
    QByteArray y16 = ramp(w * h * 2 + 1, 5), uv16 = ramp(cw * ch * 4 + 1, 9);
    // One spare byte was made at the front. Removing it leaves exactly 7 × 5 × 2 = 70 luma bytes,
    // and 4 × 3 × 4 = 48 chroma bytes, both starting one byte later.
    y16.remove(0, 1);
    uv16.remove(0, 1);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(y16.constData()) % 2, 1u);  // removing the first byte moves the start
    input->loadTextureTextureSize(QSizeF(w, h), y16, uv16, QByteArray());
    EXPECT_EQ(input->yTexture()->pixelFormat(), gpu::PixelFormat::R16Unorm);
    EXPECT_EQ(textureBytes(input->yTexture()), y16);
    EXPECT_EQ(textureBytes(input->uTexture()), uv16);
}

TEST(TextureSourceTest, RGBABytesAndImages)
{
    auto input = VEMetalImageInput::init();
    QByteArray rgba(5 * 3 * 4, 0);
    // Sets red and alpha of the first pixel. It is opaque, so converting to or from premultiplied
    // colour cannot change the 10 read back below.
    rgba[0] = char(10), rgba[3] = char(255);
    // Colour bytes cut the fraction off where plane blocks round: 5.9 becomes 5. Rounded to 6 the
    // frame would need 72 bytes, and the array has 60.
    input->loadTextureSize(QSizeF(5.9, 3.2), rgba);
    ASSERT_TRUE(input->imageTexture());
    EXPECT_EQ(input->imageTexture()->pixelFormat(), gpu::PixelFormat::RGBA8Unorm);
    EXPECT_EQ(input->outputSize(), QSizeF(5, 3));
    const auto kept = input->imageTexture();
    input->loadTextureSize(QSizeF(5, 3), rgba);
    EXPECT_EQ(input->imageTexture(), kept);
    EXPECT_EQ(input->data(), rgba);
    EXPECT_EQ(input->image().pixelColor(0, 0).red(), 10);

    // A file, then a path where none is: the second load changes nothing.
    QTemporaryDir dir;
    // PNG is lossless and the colour is opaque, so the green of 200 must come back exactly.
    QImage picture(7, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(qRgba(0, 200, 0, 255));
    const QString path = dir.filePath("p.png");
    ASSERT_TRUE(picture.save(path));
    auto fromFile = VEMetalImageInput::initWithPath(path);
    ASSERT_TRUE(fromFile->didInit());
    EXPECT_EQ(fromFile->outputSize(), QSizeF(7, 4));
    // A failed load keeps the earlier picture, and both its size and its pixels are checked.
    fromFile->loadTextureWithImagePath(dir.filePath("missing.png"));
    EXPECT_EQ(fromFile->outputSize(), QSizeF(7, 4));
    EXPECT_EQ(fromFile->image().pixelColor(6, 3).green(), 200);
    fromFile->loadTextureWithImage(QImage());
    EXPECT_FALSE(fromFile->isYUVTexture());
    EXPECT_TRUE(VEMetalImageInput::init()->image().isNull());
}

TEST(TextureSourceTest, OneTargetALocation)
{
    // The image's pixels are never set, which is fine here: this test looks at sizes and wiring,
    // not at colours.
    auto input = VEMetalImageInput::initWithImage(QImage(8, 4, QImage::Format_ARGB32_Premultiplied));
    auto a = VEMetalImageOutput::create<RecordingNode>();
    auto b = VEMetalImageOutput::create<RecordingNode>();
    ASSERT_TRUE(a && b);
    input->addTarget(a);
    EXPECT_EQ(input->textureLocationForTarget(a), 0);
    // Adding without a location takes 0 and has the target clear it. Adding b with an explicit
    // location below clears nothing.
    EXPECT_EQ(a->cleared, (std::vector<uint64_t>{0}));
    EXPECT_EQ(a->outputSize(), QSizeF(8, 4));  // auto-sized from the source
    input->addTarget(a);  // already listed
    EXPECT_EQ(input->targets().size(), 1u);

    // B at A's location takes A's place; neither is told to clear.
    input->addTarget(b, 0);
    EXPECT_EQ(input->targets(), (std::vector<VEMetalImageOutputPtr>{b}));
    // -1 means that the node is not a target, so 0 must not be read as "none".
    EXPECT_EQ(input->textureLocationForTarget(a), -1);
    EXPECT_TRUE(b->cleared.empty());
    EXPECT_EQ(a->cleared.size(), 1u);

    // A listed target moved to a new location clears the old one first.
    input->addTarget(b, 1);
    EXPECT_EQ(b->cleared, (std::vector<uint64_t>{0}));
    EXPECT_EQ(input->textureLocationForTarget(b), 1);
    // RecordingNode never calls a hander, so none is passed, and the counts can be read as soon as
    // the call returns.
    input->processImageWithHander(nullptr);
    EXPECT_TRUE(b->received.count(1));
    EXPECT_EQ(b->renders, 1);
    EXPECT_EQ(a->renders, 0);  // displaced: no frames

    input->removeTarget(b);
    // Removal clears the location the target holds now, 1; the 0 is left from the earlier move.
    EXPECT_EQ(b->cleared, (std::vector<uint64_t>{0, 1}));
    EXPECT_EQ(input->textureLocationForTarget(b), -1);
    EXPECT_EQ(input->textureLocationForTarget(nullptr), -1);
}

TEST(TextureSourceTest, PushHandsPlanesAndFences)
{
    auto input = VEMetalImageInput::init();
    QByteArray y(6 * 4, char(30)), u(3 * 2, char(40)), v(3 * 2, char(50));
    input->loadTextureTextureSize(QSizeF(6, 4), y, u, v);
    auto waiting = VEMetalImageOutput::create<RecordingNode>();
    auto rendering = VEMetalImageOutput::create<RecordingNode>();
    // With auto render off a node is handed its textures and fences but is not told to render.
    waiting->setAutoRender(false);
    input->addTarget(waiting, 0);
    // A three-plane frame takes three locations in a row from the target's own: 0, 1, 2 for the
    // first node and 3, 4, 5 for this one.
    input->addTarget(rendering, 3);
    const gpu::Fences fences{VEMetalShared::sharedDevice()->newFence()};
    const gpu::Fences answered = input->informTargetsAboutNewFrameAtTime(foundation::MediaTime::invalid(), fences,
                                                                         nullptr);
    // Fences come from targets that render. One node here does not render and the other answers
    // none, so the fence passed in must not come back.
    EXPECT_TRUE(answered.empty());
    EXPECT_EQ(waiting->received[0], input->yTexture());
    EXPECT_EQ(waiting->received[1], input->uTexture());
    EXPECT_EQ(waiting->received[2], input->vTexture());
    EXPECT_EQ(rendering->received[3], input->yTexture());
    EXPECT_EQ(rendering->received[5], input->vTexture());
    EXPECT_EQ(waiting->renders, 0);
    // The fence is left with the idle node, so a later render of it can still wait for the work
    // before it.
    EXPECT_EQ(waiting->waitFences(), fences);
    EXPECT_EQ(rendering->renders, 1);

    // A push to no targets answers nothing and gives the frame back: a load after it goes through.
    auto lone = VEMetalImageInput::init();
    EXPECT_TRUE(lone->informTargetsAboutNewFrameAtTime(foundation::MediaTime::invalid(), fences, nullptr).empty());
    // 2 × 2 pixels of 4 bytes need exactly these 16 bytes.
    lone->loadTextureSize(QSizeF(2, 2), QByteArray(16, char(9)));
    EXPECT_TRUE(lone->didInit());
}

TEST(TextureSourceTest, TellsTheConverterTheFramesColourSpace)
{
    auto input = VEMetalImageInput::init();
    // Luma and chroma are both 128. Neutral chroma gives grey under any matrix, and full range
    // keeps 128 as 128. Read as video range it would be (128 - 16) × 255 / 219, about 130, outside
    // the tolerance of 1 below.
    auto buffer = filled(16, 8, media::PixelFormatType::NV12FullRange, 128);
    buffer->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_2020);
    input->loadTextureWithCVPixBuffer(buffer);
    auto converter = VEMetalImageOutput::create<VEMetalImageYUV2RGBFilter>();
    ASSERT_TRUE(converter);
    // The converter starts without a matrix, so the BT.2020 found after the frame must have come
    // from the source.
    EXPECT_EQ(converter->yuvColorSpace().matrix, VEYUVColorSpace::Unspecified);
    input->addTarget(converter);
    EXPECT_EQ(input->textureLocationForTarget(converter), 0);
    FrameWaiter waiter;
    input->processImageWithHander(waiter.hander());
    ASSERT_TRUE(waiter.wait());
    EXPECT_EQ(converter->yuvColorSpace(), (VEYUVColorSpace{VEYUVColorSpace::BT2020, true}));
    // The last pixel of the 16 × 8 frame, the corner farthest from the origin, so the picture must
    // be covered to its end.
    const Pixel grey = pixelAt(waiter.bytes(), 16, 15, 7);
    EXPECT_NEAR(grey[0], 128, 1);
    EXPECT_NEAR(grey[2], 128, 1);
    EXPECT_EQ(grey[3], 255);
}

} // namespace
