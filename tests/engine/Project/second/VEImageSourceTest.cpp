/*
 * Checks how image clips load still pictures and GIFs: the size they are held at, the thumbnail,
 * the frames with their timing, and what survives a copy or a dictionary. Pictures are written to
 * temporary folders first, and setting the file path on a clip is what makes it take up the file.
 * Big input is scaled down instead of refused, while missing or damaged files give as much as can
 * be read.
 */
#include "GifFixture.h"

#include "Core/Project/VEBrush.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VESource.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A one-colour picture is enough, as the tests look at sizes and not at the content.
QString picture(int width, int height, const char* name = "picture.png")
{
    const QString path = QDir(testsupport::makeTempFolder("image")).filePath(QString::fromLatin1(name));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(path));
    return path;
}

// Writes one frame per entry; the delays are in hundredths of a second, the unit GIF itself uses.
QString gif(const std::vector<int>& delays, const char* name = "anim.gif", int width = 4, int height = 4)
{
    const QString path = QDir(testsupport::makeTempFolder("gif")).filePath(QString::fromLatin1(name));
    EXPECT_TRUE(giffixture::write(path, delays, width, height));
    return path;
}

} // namespace

TEST(VEImageSource, LargePicturesAreHeldScaledDownWithAThumbnail)
{
    struct Case {
        int width, height;
        QSize held, thumbnail;
    };
    // The longer side is capped at 2160 and the other follows: 3000 × 2160 / 4000 = 1620. Small
    // pictures are not enlarged, but their thumbnail is: 100 × 50 grows to 240 × 120 to fill the
    // 240 box.
    const Case cases[] = {
        {4000, 3000, {2160, 1620}, {240, 180}},
        {2160, 2160, {2160, 2160}, {240, 240}},
        {100, 50, {100, 50}, {240, 120}},
    };
    for (const Case& c : cases) {
        VEImageSource clip;
        clip.setFilePath(picture(c.width, c.height));
        EXPECT_EQ(clip.image().size(), c.held) << c.width;
        EXPECT_EQ(clip.originalSize(), QSizeF(c.held)) << c.width;
        // A copy made before the thumbnail is first asked for has it too.
        const auto copy = std::static_pointer_cast<VEImageSource>(clip.copy());
        EXPECT_EQ(clip.thumbnail().size(), c.thumbnail) << c.width;
        EXPECT_EQ(copy->thumbnail().size(), c.thumbnail) << c.width;
        EXPECT_FALSE(clip.isGif());
        EXPECT_FALSE(clip.isFetchData()) << "loaded once";
    }
}

TEST(VEImageSource, APictureWiderThanItsReaderFirstSaysIsHeldScaledDown)
{
    // A GIF's screen far wider than its frames: the image reader gives the
    // frames' size before the read and the screen's after it.
    struct Case {
        int screenWidth;
        QSize held;
    };
    // The screen is 4 high. Width 4000 shrinks to 2160, giving 4 × 0.54 = 2.16, so 2. Width 65280
    // would give a height of about 0.13, which is held at 1 because a picture with no height would
    // be empty. Width 2000 fits and stays.
    for (const Case& c : {Case{4000, {2160, 2}}, Case{65280, {2160, 1}}, Case{2000, {2000, 4}}}) {
        QByteArray data = giffixture::bytes({10}, 4, 4);
        // Bytes 6 and 7 of a GIF hold the screen width, low byte first: 4000 is 15 × 256 + 160, so
        // 160 and then 15.
        data[6] = char(c.screenWidth & 0xff);
        data[7] = char(c.screenWidth >> 8);
        const QString path = QDir(testsupport::makeTempFolder("gif")).filePath("wide.gif");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        // Closed before the clip reads the path, since buffered bytes might not be on disk yet.
        file.close();
        VEImageSource clip;
        clip.setFilePath(path);
        EXPECT_EQ(clip.image().size(), c.held) << c.screenWidth;
        EXPECT_EQ(VEImageSource::pictureWithPath(path).size(), c.held) << c.screenWidth;
    }
}

TEST(VEImageSource, AMissingFileLeavesNoPicture)
{
    VEImageSource clip;
    clip.setFilePath(QDir(testsupport::makeTempFolder("image")).filePath("gone.png"));
    EXPECT_TRUE(clip.image().isNull());
    // Zero by zero, unlike a default QSizeF, which is -1 by -1 and would put negative numbers into
    // layout sums.
    EXPECT_EQ(clip.originalSize(), QSizeF(0, 0));
    EXPECT_TRUE(clip.thumbnail().isNull());
}

TEST(VEImageSource, GifTimingCountsEveryDelayWithoutAMinimum)
{
    VEImageSource clip;
    // The delays add up to 20 hundredths, 0.2 s. The last frame's 0 adds nothing and is not raised
    // to a minimum, yet the frame itself counts.
    clip.setFilePath(gif({10, 10, 0}));
    ASSERT_TRUE(clip.isGif());
    EXPECT_EQ(clip.gifcount(), 3);
    EXPECT_DOUBLE_EQ(clip.gifDuration(), 0.2);
    EXPECT_EQ(clip.gifImageDeleyTime(), 0);
    ASSERT_EQ(clip.gifImageArray().size(), 3);
    EXPECT_EQ(clip.gifImageArray()[0].size(), QSize(4, 4));
    EXPECT_EQ(QColor(clip.gifImageArray()[1].pixel(1, 1)), QColor(Qt::white));
    EXPECT_EQ(clip.thumbnail().size(), QSize(240, 240)) << "the last frame, in the thumbnail box";

    VEImageSource still;
    // With no delays at all the duration is 0, so code that divides by it has to allow for that.
    still.setFilePath(gif({0, 0}));
    EXPECT_EQ(still.gifDuration(), 0);
}

TEST(VEImageSource, GifExtensionsAreRecognisedInAnyCase)
{
    VEImageSource clip;
    clip.setFilePath(gif({5, 5}, "anim.GIF"));
    EXPECT_TRUE(clip.isGif());
    EXPECT_EQ(clip.gifcount(), 2);

    // The file factory makes a GIF clip last as long as the animation.
    const auto made = VESource::sourceWithFilePath(gif({25, 25, 50}, "dance.Gif"));
    const auto image = std::dynamic_pointer_cast<VEImageSource>(made);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isGif());
    EXPECT_DOUBLE_EQ(image->duration(), 1.0);
}

TEST(VEImageSource, GifFramesStayWithinTheMemoryBudget)
{
    // 40 frames of 2000 × 1000 would take 320 MB decoded.
    VEImageSource clip;
    clip.setFilePath(gif(std::vector<int>(40, 4), "large.gif", 2000, 1000));
    EXPECT_EQ(clip.gifcount(), 40);
    ASSERT_EQ(clip.gifImageArray().size(), 40) << "every frame is kept, smaller";
    qint64 bytes = 0;
    for (const QImage& frame : clip.gifImageArray())
        bytes += frame.sizeInBytes();
    EXPECT_LE(bytes, VEImageSource::kGifFrameMemoryBudget);
    EXPECT_LT(clip.gifImageArray()[0].width(), 2000);
    // The tolerance covers the rounding of the reduced frames to whole pixels.
    EXPECT_NEAR(double(clip.gifImageArray()[0].width()) / clip.gifImageArray()[0].height(), 2.0, 0.01);
}

TEST(VEImageSource, DamagedGifsGiveWhatTheyHold)
{
    // The last frame loses its end (and the trailer goes).
    QByteArray data = giffixture::bytes({10, 20, 30});
    // The third frame is incomplete and is dropped with its delay: two frames remain, lasting 10 +
    // 20 hundredths, 0.3 s.
    data.chop(4);
    const QString path = QDir(testsupport::makeTempFolder("gif")).filePath("cut.gif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    VEImageSource clip;
    clip.setFilePath(path);
    EXPECT_EQ(clip.gifcount(), 2);
    EXPECT_DOUBLE_EQ(clip.gifDuration(), 0.3);
}

TEST(VEImageSource, DictionaryCopyAndSketchSettings)
{
    VEImageSource clip;
    clip.setFilePath(gif({10, 10}));
    clip.setIsFillMode(true);
    clip.sketchParameter()->brushSize = 12;
    const QVariantMap d = clip.dictionaryOfParameter();
    EXPECT_TRUE(d.value("isFillMode").toBool());
    EXPECT_EQ(d.value("sketchParameter").toMap().value("brushSize").toDouble(), 12);
    // The type number 2 stands for an image clip; the dictionary at the end of this test uses it
    // to get one back.
    EXPECT_EQ(d.value("type").toInt(), 2);

    const auto copy = std::dynamic_pointer_cast<VEImageSource>(clip.copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isFillMode());
    EXPECT_EQ(copy->gifImageArray().size(), 2) << "a copy draws like the original";
    // The copy has sketch settings of its own, so changing them must leave the original at 12.
    copy->sketchParameter()->brushSize = 3;
    EXPECT_EQ(clip.sketchParameter()->brushSize, 12);

    // Only the type is given, so the other settings have to come from their defaults.
    const auto read = VESource::sourceWithParameterDictionary({{"type", 2}}, QString());
    const auto readImage = std::dynamic_pointer_cast<VEImageSource>(read);
    ASSERT_NE(readImage, nullptr);
    EXPECT_FALSE(readImage->isFillMode());
    EXPECT_EQ(readImage->sketchParameter()->brushSize, 32) << "the sketch defaults";
}
