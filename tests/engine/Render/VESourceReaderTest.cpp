/*
 * Exercises the readers that turn a clip into a picture: the choice of reader by kind of clip, the
 * limits on clip time, and when image and text readers load or draw again. A test sets up a clip,
 * gets its reader from the factory, sets a time and reads the picture back. Reader and test hold
 * the same clip, so a change made to the clip reaches the reader at its next update(). The load
 * and draw counters tell real work from calls that found nothing new.
 */
#include "engine/Render/RenderTestSupport.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Render/VEImageSourceReader.h"
#include "Core/Render/VESourceReader.h"
#include "Core/Render/VETextSourceReader.h"
#include "Core/Render/VEVideoSourceReader.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace rendertest;

namespace {

const QSizeF kRenderSize(48, 20);

// A looping GIF of 1 × 1 frames, frame i of palette colour i, each with its
// own delay in hundredths of a second (each frame's code stream is a clear
// code, the pixel and the end code, so no compression is needed).
QString gifFile(const std::vector<int>& delays, const std::vector<QColor>& colours)
{
    QByteArray g("GIF89a");
    // Two bytes, low byte first, as GIF stores its numbers: a delay of 300 would go out as 2C 01.
    auto u16 = [&](int v) {
        g.append(char(v & 0xFF));
        g.append(char((v >> 8) & 0xFF));
    };
    // Width and height of the logical screen, one pixel each.
    u16(1);
    u16(1);
    g.append(char(0xF1)); // global table of 4 entries
    g.append(char(0));
    g.append(char(0));
    for (int i = 0; i < 4; ++i) {
        // The header byte above promises four entries, so missing colours are filled with black;
        // with a shorter table the decoder would take the following blocks for colours.
        const QColor c = i < int(colours.size()) ? colours[size_t(i)] : QColor(Qt::black);
        g.append(char(c.red()));
        g.append(char(c.green()));
        g.append(char(c.blue()));
    }
    g.append(QByteArray::fromHex("21FF0B4E45545343415045322E300301000000"));
    for (size_t i = 0; i < delays.size(); ++i) {
        g.append(QByteArray::fromHex("21F904"));
        g.append(char(0x04));
        u16(delays[i]);
        g.append(char(0));
        g.append(char(0));
        g.append(QByteArray::fromHex("2C0000000001000100"));
        g.append(char(0)); // no local table
        g.append(char(2)); // LZW minimum code size
        // Three codes of three bits, packed from the lowest bit up: clear code 4, palette index i,
        // end code 5. Frame 3 gives 4 + 24 + 320 = 348, written as 5C 01. An index of 4 would read
        // as the clear code, so delays may hold at most four entries.
        const int codes = 4 | (int(i) << 3) | (5 << 6);
        // Length of the data block: nine bits of codes need two bytes. The zero byte after them
        // ends the frame's data.
        g.append(char(2));
        g.append(char(codes & 0xFF));
        g.append(char(codes >> 8));
        g.append(char(0));
    }
    g.append(char(0x3B));
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("gif"))).filePath(QStringLiteral("a.gif"));
    // The file object is destroyed on return, which flushes and closes the file, so the caller can
    // read the path at once.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(g);
    return path;
}

TEST(SourceReaderTest, TheFactoryChoosesTheReaderByKindAndLeavesTheStatusOfTheShortForm)
{
    auto text = std::make_shared<VETextSource>();
    auto image = std::make_shared<VEImageSource>();
    EXPECT_TRUE(std::dynamic_pointer_cast<VETextSourceReader>(VESourceReader::sourceReaderForSource(text, kRenderSize)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VEImageSourceReader>(VESourceReader::sourceReaderForSource(image, kRenderSize)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(std::make_shared<VEVideoSource>(), kRenderSize)));
    // Audio and filter clips get a null reader, so whoever calls the factory has to test the
    // result.
    EXPECT_FALSE(VESourceReader::sourceReaderForSource(std::make_shared<VEAudioSource>(), kRenderSize));
    EXPECT_FALSE(VESourceReader::sourceReaderForSource(std::make_shared<VEFilterSource>(), kRenderSize));
    // The form with three arguments is given a status of 1, yet the reader reports 0; the form
    // with four hands its 2 on to the reader.
    EXPECT_EQ(VESourceReader::sourceReaderForSource(text, kRenderSize, 1)->readerStatus(), 0);
    auto full = VESourceReader::sourceReaderForSource(text, kRenderSize, 2, true);
    EXPECT_EQ(full->readerStatus(), 2);
    EXPECT_TRUE(full->isUseFFmpegDecoder());
    EXPECT_EQ(full->renderSize(), kRenderSize);
    EXPECT_EQ(full->source(), text);
}

TEST(SourceReaderTest, ClipTimesAreHeldToTheMediaLength)
{
    auto video = std::make_shared<VEVideoSource>();
    video->info()->setOriginalDuration(10);
    video->setSpeed(2);
    auto image = std::make_shared<VEImageSource>();
    image->setDuration(4);
    struct Row {
        std::shared_ptr<VESource> clip;
        double time, expected;
    };
    // The video ends at 10 / 2 = 5, its media length over its speed, and the image at its duration
    // of 4. Negative times go to 0 and times inside the range pass unchanged.
    const std::vector<Row> rows = {
        {video, 7, 5}, {video, -1, 0}, {video, 2.5, 2.5}, {image, 30, 4}, {image, 3.5, 3.5},
    };
    for (const auto& row : rows) {
        // A new reader for each row, so that no time is carried over from the row before.
        auto reader = VESourceReader::sourceReaderForSource(row.clip, kRenderSize);
        reader->setCurrentTime(row.time);
        EXPECT_DOUBLE_EQ(reader->currentTime(), row.expected) << row.clip->sourceType() << " " << row.time;
    }
    // Unknown media length: the clip's duration.
    video->info()->setOriginalDuration(0);
    video->setDuration(3);
    // The speed divides the clip's duration as it does the media length: 3 / 2 = 1.5.
    EXPECT_DOUBLE_EQ(VESourceReader::timeLimitForSource(*video), 3.0 / 2);
}

TEST(ImageSourceReaderTest, AGifShowsEachFrameForItsOwnDelay)
{
    const std::vector<QColor> colours = {QColor(250, 0, 0), QColor(0, 250, 0), QColor(0, 0, 250), QColor(250, 250, 0)};
    auto clip = std::make_shared<VEImageSource>();
    // Delays of 0.1, 0.3, 0.2 and 0.4 s put the frame ends at 0.1, 0.4, 0.6 and 1.0 s.
    clip->setFilePath(gifFile({10, 30, 20, 40}, colours));
    ASSERT_TRUE(clip->isGif());
    ASSERT_EQ(clip->gifImageArray().size(), 4);
    auto reader = std::dynamic_pointer_cast<VEImageSourceReader>(VESourceReader::sourceReaderForSource(clip, kRenderSize));
    // 0.15 must give frame 1, where equal shares of 0.25 s would still give frame 0. 1.05 and 1.45
    // lie in the second round, at 0.05 and 0.45, so they give frames 0 and 2.
    const std::vector<std::pair<double, int>> rows = {{0, 0},    {0.05, 0}, {0.15, 1}, {0.39, 1},
                                                      {0.41, 2}, {0.65, 3}, {1.05, 0}, {1.45, 2}};
    for (const auto& [time, frame] : rows)
        EXPECT_EQ(reader->fetchGifImageWithTime(time).pixelColor(0, 0).rgb(), colours[size_t(frame)].rgb()) << time;
    // The clip, which the interface shares, is only read.
    EXPECT_EQ(clip->loadedImage().pixelColor(0, 0).rgb(), colours[0].rgb());
}

TEST(ImageSourceReaderTest, LoadsAGifFrameOnlyWhenTheFrameChanges)
{
    auto clip = std::make_shared<VEImageSource>();
    // Four frames of 0.25 s make a loop of 1 s, so 0.3 falls in frame 1.
    clip->setFilePath(gifFile({25, 25, 25, 25}, {Qt::red, Qt::green, Qt::blue, Qt::white}));
    auto reader = std::dynamic_pointer_cast<VEImageSourceReader>(VESourceReader::sourceReaderForSource(clip, kRenderSize));
    reader->setCurrentTime(0.3);
    // Setting the time is enough to load the frame. The calls below repeat the same time and must
    // leave the count at one.
    EXPECT_EQ(reader->loadCount(), 1);
    EXPECT_TRUE(reader->isVisiable());
    reader->update();
    reader->setCurrentTime(0.3);
    reader->update();
    EXPECT_EQ(reader->loadCount(), 1);
    // Going from frame 1 to frame 3 costs one load; the frame between them is skipped.
    reader->setCurrentTime(0.99);
    reader->update();
    EXPECT_EQ(reader->gifIndex(), 3);
    EXPECT_EQ(reader->loadCount(), 2);
    // The end of the loop belongs to the next round: 1.0 is frame 0 again.
    reader->setCurrentTime(1.0);
    reader->update();
    EXPECT_EQ(reader->gifIndex(), 0);
}

TEST(ImageSourceReaderTest, AStillPictureReloadsOnANewPathOrAReset)
{
    auto clip = std::make_shared<VEImageSource>();
    clip->setFilePath(solidPicture(6, 4, QColor(10, 200, 30)));
    auto reader = VESourceReader::sourceReaderForSource(clip, kRenderSize);
    // The same reader under its own type, which gives access to loadCount().
    auto image = std::dynamic_pointer_cast<VEImageSourceReader>(reader);
    reader->setCurrentTime(1);
    ASSERT_TRUE(reader->localInput());
    EXPECT_EQ(reader->localInput()->outputSize(), QSizeF(6, 4));
    // The path is unchanged, so neither call loads the picture again.
    reader->update();
    reader->updateSource();
    EXPECT_EQ(image->loadCount(), 1);
    // A reset loads again although the path is the same, and does so without waiting for update().
    reader->resetSource();
    EXPECT_EQ(image->loadCount(), 2);
    // After update() the input has the size of the new picture, 8 × 2, and not the render size.
    clip->setFilePath(solidPicture(8, 2, QColor(200, 10, 30)));
    reader->update();
    EXPECT_EQ(image->loadCount(), 3);
    EXPECT_EQ(reader->localInput()->outputSize(), QSizeF(8, 2));
}

TEST(ImageSourceReaderTest, AMissingFileShowsATransparentPictureOfTheRenderSize)
{
    auto clip = std::make_shared<VEImageSource>();
    clip->setFilePath(QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("gone.png")));
    auto reader = VESourceReader::sourceReaderForSource(clip, kRenderSize);
    reader->setCurrentTime(0);
    // A file that cannot be read still gives an input and a visible reader; the render size stands
    // in for the unknown picture size.
    ASSERT_TRUE(reader->localInput());
    EXPECT_TRUE(reader->isVisiable());
    EXPECT_EQ(reader->localInput()->outputSize(), kRenderSize);
    // With every byte zero the alpha is zero as well, whatever the order of the channels.
    const QByteArray bytes = reader->localInput()->data();
    EXPECT_EQ(bytes.count('\0'), bytes.size());
}

// Gives each test its own text clip and a reader on it. The tests change the clip through the
// shared pointer and then call update() on the reader to see what it makes of the change.
class TextSourceReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clip = std::make_shared<VETextSource>();
        clip->setText(QStringLiteral("Hi"));
        clip->setDuration(5);
        clip->setBaseFrame(QRectF(10, 5, 40, 12));
        clip->textParameter()->setThickness(0);
        reader = std::dynamic_pointer_cast<VETextSourceReader>(VESourceReader::sourceReaderForSource(clip, kRenderSize));
    }
    std::shared_ptr<VETextSource> clip;
    std::shared_ptr<VETextSourceReader> reader;
};

TEST_F(TextSourceReaderTest, DrawsOnlyWhenWhatItShowsChanges)
{
    reader->setCurrentTime(1);
    reader->update();
    reader->setCurrentTime(1);
    reader->update();
    // Two rounds at the same time with the same text cost a single drawing.
    EXPECT_EQ(reader->drawCount(), 1);
    EXPECT_EQ(reader->textSize(), QSizeF(40, 12));
    EXPECT_EQ(reader->localInput()->outputSize(), QSizeF(40, 12));

    // A background colour with no alpha differs from the clear colour but fills nothing.
    clip->textParameter()->setFieldColor(QColor(255, 0, 0, 0));
    reader->update();
    EXPECT_EQ(reader->drawCount(), 2);
    // (39, 11) is the last pixel of the 40 × 12 frame, a corner the short text leaves to the
    // background.
    EXPECT_EQ(reader->bitmap().pixelColor(39, 11).alpha(), 0);

    clip->textParameter()->setFieldColor(QColor(0, 0, 255));
    reader->update();
    EXPECT_EQ(reader->bitmap().pixelColor(39, 11).rgba(), QColor(0, 0, 255).rgba());

    clip->setBaseFrame(QRectF(0, 0, 30, 16));
    reader->update();
    // Four drawings so far: the first one, one for each of the two background colours and one for
    // the new frame.
    EXPECT_EQ(reader->drawCount(), 4);
    EXPECT_EQ(reader->localInput()->outputSize(), QSizeF(30, 16));
}

TEST_F(TextSourceReaderTest, DrawsTheTextInItsColourFromTheTopLeft)
{
    clip->textParameter()->setTextColor(QColor(255, 200, 40));
    const QString family = testsupport::testFontFamily();
    ASSERT_FALSE(family.isEmpty()) << "DejaVuSans.ttf (fonts-dejavu-core) cannot be loaded";
    QFont font = clip->fetchAtttribute().font;
    font.setFamily(family);
    // At 30 points the blocks are taller than the frame's 12, and eight of them run past its width
    // of 40, so they fill much of the picture.
    font.setPointSizeF(30);
    clip->textParameter()->setTextFont(font);
    clip->setText(QString(8, QChar(0x2588))); // full blocks
    reader->update();
    const QImage bitmap = reader->bitmap();
    int lit = 0;
    int otherColour = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const QColor c = bitmap.pixelColor(x, y);
            // Soft edge pixels are left out by the alpha limit, since their colour may be off by
            // rounding. rgb() ignores alpha, so the next line compares the colour alone.
            lit += c.alpha() > 200;
            otherColour += c.alpha() > 200 && c.rgb() != QColor(255, 200, 40).rgb();
        }
    // In a 40 × 12 picture this asks for more than 120 of the 480 pixels.
    EXPECT_GT(lit, bitmap.width() * bitmap.height() / 4);
    EXPECT_EQ(otherColour, 0);
    // The first block starts at the frame's left edge.
    int litInFirstColumns = 0;
    // Text that was indented or centred with a margin would leave column 1 empty.
    for (int y = 0; y < bitmap.height(); ++y)
        litInFirstColumns += bitmap.pixelColor(1, y).alpha() > 200;
    EXPECT_GT(litInFirstColumns, 0);
    // A frame of zero size still gives a picture: one transparent pixel.
    clip->setBaseFrame(QRectF(0, 0, 0, 0));
    reader->update();
    EXPECT_EQ(reader->localInput()->outputSize(), QSizeF(1, 1));
}

TEST_F(TextSourceReaderTest, ABoxMeasuredToItsTextDrawsEveryLetterAtFractionalSizes)
{
    const QString family = testsupport::testFontFamily();
    ASSERT_FALSE(family.isEmpty()) << "DejaVuSans.ttf (fonts-dejavu-core) cannot be loaded";
    QFont font = clip->fetchAtttribute().font;
    font.setFamily(family);
    font.setPointSizeF(18);
    clip->textParameter()->setTextFont(font);
    clip->textParameter()->setTextColor(QColor(250, 250, 250));
    clip->setText(QStringLiteral("TEXT"));
    // The box as the editor fits it: the text measured at a canvas scale, in canvas points.
    int drawnWhole = 0, tried = 0;
    for (const double scale : {1.0, 1.37, 1.9, 2.25, 3.375}) {
        // Dividing by the scale usually leaves a fractional box: a width of 70 measured at 1.37
        // would become about 51.09 points. The drawing must not lose the last letter to such a
        // fraction.
        const QSizeF box = clip->textSizeWithScale(scale) / scale;
        clip->setBaseFrame(QRectF(QPointF(7.5, 3.25), box));
        reader->update();
        const QImage bitmap = reader->bitmap();
        // The last letter lies in the right quarter of the box.
        int ink = 0;
        // The scan starts at a whole column, 37 for a width of 50. If the last letter were wrapped
        // or dropped, no ink would be found from there on.
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = bitmap.width() * 3 / 4; x < bitmap.width(); ++x)
                ink += bitmap.pixelColor(x, y).alpha() > 128;
        ++tried;
        drawnWhole += ink > 0;
        EXPECT_GT(ink, 0) << "scale " << scale << ", box " << box.width() << " x " << box.height();
    }
    EXPECT_EQ(drawnWhole, tried);
}

} // namespace
