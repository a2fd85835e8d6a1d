#include "engine/Player/StripCellsCheck.h"
#include "engine/Render/RenderTestSupport.h"

#include "Core/Player/VEImageCache.h"
#include "Core/Player/VEThumbFileReader.h"
#include "Core/Player/VEThumbView.h"
#include "Core/Project/VEVideoSource.h"

#include "support/MediaFixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace rendertest;

namespace {

QImage solid(const QColor& colour, QSize size = QSize(12, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

std::shared_ptr<VEVideoSource> videoClip(const QString& stem)
{
    mediafixture::Options o;
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.width = 80;
    o.height = 48;
    o.frames = 50;
    o.audio = false;
    return std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(mediafixture::make(stem, "mp4", o)));
}

} // namespace

TEST(VEImageCache, NamesStayInsideTheFolderAndTheFolderStaysBounded)
{
    VEImageCache::clearCache();
    EXPECT_TRUE(VEImageCache::tempDirectory().endsWith(QStringLiteral("Cache Sources")));
    EXPECT_TRUE(VEImageCache::writeImage(solid(Qt::red), QStringLiteral("/Thumbs/k/1.5.jpg")));
    const QImage back = VEImageCache::imageWithAppendName(QStringLiteral("Thumbs/k/1.5.jpg"));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(12, 8));
    for (const char* name : {"../outside.jpg", "Thumbs/../../outside.jpg", ""}) {
        EXPECT_TRUE(VEImageCache::imagePathWithAppendName(QString::fromLatin1(name)).isEmpty()) << name;
        EXPECT_FALSE(VEImageCache::writeImage(solid(Qt::red), QString::fromLatin1(name))) << name;
    }
    EXPECT_FALSE(VEImageCache::writeImage(QImage(), QStringLiteral("empty.jpg")));
    EXPECT_TRUE(VEImageCache::imageWithPath(QStringLiteral("file:///etc/hostname")).isNull()) << "http(s) only";

    // Past the limit the oldest files go first.
    ASSERT_TRUE(VEImageCache::writeImage(solid(Qt::blue, QSize(64, 64)), QStringLiteral("b.jpg")));
    const QString oldest = VEImageCache::imagePathWithAppendName(QStringLiteral("Thumbs/k/1.5.jpg"));
    // Made a day older (a file's times are set through an open file): the two
    // were written within the same millisecond now and then, and either went.
    QFile older(oldest);
    ASSERT_TRUE(older.open(QIODevice::ReadWrite));
    ASSERT_TRUE(older.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    older.close();
    const quint64 total = VEImageCache::cacheFileSize();
    VEImageCache::trimToSize(qint64(total) - 1);
    EXPECT_FALSE(QFileInfo::exists(oldest));
    EXPECT_FALSE(VEImageCache::imageWithAppendName(QStringLiteral("b.jpg")).isNull());
    VEImageCache::clearCache();
    EXPECT_EQ(VEImageCache::cacheFileSize(), 0u);
}

TEST(VEThumbView, KeysFollowTrimAndSpeedAndTheMemoryCacheStaysAt51)
{
    auto clip = videoClip("thumb_keys");
    ASSERT_TRUE(clip);
    clip->setTrimLocation(2);
    clip->setSpeed(2);
    VEThumbView strip(QRectF(0, 0, 200, 30));
    strip.setSource(clip);
    EXPECT_DOUBLE_EQ(strip.mediaTimeForStripTime(3.6), 2 + 2 * double(3.6f));
    EXPECT_EQ(VEThumbView::fetchTimeString(strip.mediaTimeForStripTime(3.6)), QStringLiteral("9.2"));
    EXPECT_EQ(strip.fileNameForTime(9.2), QStringLiteral("/Thumbs/%1/9.2.jpg").arg(strip.fileMD5String()));
    EXPECT_EQ(strip.fileMD5String(), VEThumbView::fileKeyForPath(clip->filePath()));
    EXPECT_EQ(strip.fileMD5String().size(), 32);
    EXPECT_NE(VEThumbView::fileKeyForPath(QStringLiteral("/nowhere/a.mp4")), strip.fileMD5String());
    for (int i = 0; i < 60; ++i)
        strip.saveImageInCached(solid(Qt::green), VEThumbView::fetchTimeString(i));
    EXPECT_EQ(strip.memoryCacheCount(), 51);
    EXPECT_FALSE(strip.fetchImageWithTime(59).isNull()) << "the newest stays";
    EXPECT_TRUE(strip.fetchImageWithTime(0).isNull()) << "the oldest went";
}

TEST(VEThumbView, TimeKeysAreTheTimesToOneDecimalAsTheyAreStored)
{
    // The disk cache's files carry these names: a key rounds the time's own
    // binary value, halves to even, as the keys of pictures made before did.
    const struct {
        double time;
        const char* key;
    } cases[] = {
        {0, "0.0"},          {0.05, "0.1"},       {0.15, "0.1"},          {0.25, "0.2"},
        {0.35, "0.3"},       {2.45, "2.5"},       {0.3 + 0.6, "0.9"},    {9.95, "9.9"},
        {12.75, "12.8"},     {99.96, "100.0"},    {1234567.25, "1234567.2"}, {-0.04, "-0.0"},
        {3.5, "3.5"},        {1e21, "1000000000000000000000.0"},
        // Longer than a key ever is, written all the same.
        {1e70, "10000000000000000725314363815292351261583744096465219555182101554790400.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VEThumbView::fetchTimeString(c.time), QString::fromLatin1(c.key)) << c.time;
}

TEST(VEThumbView, AStripGivenAnotherClipForgetsThePicturesOfTheOneBefore)
{
    auto first = videoClip("thumb_first");
    auto second = videoClip("thumb_second");
    ASSERT_TRUE(first && second);
    QWidget window;
    window.resize(300, 40);
    auto* strip = new VEThumbView(QRectF(0, 0, 200, 30), &window);
    window.show();
    strip->setSource(first);
    strip->setWidthOfSeconds(20);
    // Pictures for the first clip at every cell's time (the keys are times alone).
    const QColor marked(250, 0, 200);
    for (const char* key : {"0.0", "2.5", "5.0", "7.5"})
        strip->saveImageInCached(solid(marked), QString::fromLatin1(key));
    strip->updateImageViewData();
    ASSERT_FALSE(strip->thumbViews().isEmpty());
    ASSERT_EQ(strip->thumbViews()[0]->image().pixelColor(0, 0), marked);

    // The second clip's own frames may arrive meanwhile; the first clip's never show.
    strip->setSource(second);
    EXPECT_EQ(strip->fileMD5String(), VEThumbView::fileKeyForPath(second->filePath()));
    auto isMarked = [&](const QImage& image) { return !image.isNull() && image.pixelColor(0, 0) == marked; };
    for (const double time : {0.0, 2.5, 5.0, 7.5})
        EXPECT_FALSE(isMarked(strip->fetchImageWithTime(time))) << time;
    strip->updateImageViewData();
    for (const VEImageView* cell : strip->thumbViews())
        EXPECT_FALSE(isMarked(cell->image())) << "a cell kept the first clip's picture";

    // A strip kept aside lets its clip and reader go, and takes a clip again afresh.
    strip->forgetSource();
    EXPECT_FALSE(strip->source());
    EXPECT_FALSE(strip->fileReader());
    EXPECT_TRUE(strip->fileMD5String().isEmpty());
    strip->setSource(first);
    EXPECT_EQ(strip->source(), first);
    ASSERT_TRUE(strip->fileReader());
    EXPECT_EQ(strip->fileReader()->path(), first->filePath());
    EXPECT_EQ(strip->fileMD5String(), VEThumbView::fileKeyForPath(first->filePath()));
}

TEST(VEThumbView, CellsCoverTheVisibleStripAndShowTheReadersFrames)
{
    VEImageCache::clearCache();
    auto clip = videoClip("thumb_cells");
    ASSERT_TRUE(clip);
    clip->setDuration(2);
    QWidget window;
    window.resize(300, 40);
    auto* strip = new VEThumbView(QRectF(0, 0, 200, 30), &window);
    window.show();
    strip->setSource(clip);
    // Cells 50 wide (80 x 48 at a height of 30); 20 points a second: 2.5 s a cell.
    EXPECT_EQ(strip->thumbSize(), QSizeF(50, 30));
    strip->setWidthOfSeconds(20);
    strip->updateImageWithState(3);
    ASSERT_EQ(strip->thumbViews().size(), 4) << "four visible, and none past the strip's end";
    EXPECT_EQ(strip->imageTimeArray().mid(0, 4),
              (QStringList{QStringLiteral("0.0"), QStringLiteral("2.5"), QStringLiteral("5.0"), QStringLiteral("7.5")}));
    EXPECT_EQ(strip->thumbViews()[3]->geometry(), QRect(150, 0, 50, 30));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !strip->thumbViews()[0]->image().isNull(); }, 60));
    EXPECT_DOUBLE_EQ(strip->thumbViews()[0]->time(), 0);
    const QString file = VEImageCache::imagePathWithAppendName(strip->fileNameForTime(0));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return QFileInfo::exists(file); }, 60)) << "written to disk";

    // Another strip of the same file shares its reader, which knows the
    // frame on disk and reads it from there: a picture put in its place shows.
    QImage stand = solid(QColor(250, 0, 200), QSize(75, 45));
    ASSERT_TRUE(VEImageCache::writeImage(stand, strip->fileNameForTime(0)));
    QWidget window2;
    window2.resize(300, 40);
    auto* other = new VEThumbView(QRectF(0, 0, 200, 30), &window2);
    window2.show();
    other->setSource(VESource::sourceWithFilePath(clip->filePath()));
    EXPECT_EQ(other->fileReader(), strip->fileReader());
    EXPECT_TRUE(other->hasThumbInfo(QStringLiteral("0.0")));
    other->setWidthOfSeconds(20);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !other->thumbViews()[0]->image().isNull(); }, 60));
    EXPECT_EQ(other->thumbViews()[0]->image().size(), other->cellPixelSize()) << "handed over at the cell's size";
    const QColor read = other->thumbViews()[0]->image().pixelColor(30, 15); // through JPEG
    EXPECT_NEAR(read.red(), 250, 12);
    EXPECT_NEAR(read.green(), 0, 12);
    EXPECT_NEAR(read.blue(), 200, 12);

    // Six cells past the visible part, up to the strip's end (cells 50 wide, the window 300).
    struct Case {
        QRectF frame;
        qsizetype cells;
        int firstX;
    } cases[] = {
        {{0, 0, 600, 30}, 12, 0},     // six visible and six more inside the strip
        {{-250, 0, 620, 30}, 8, 250}, // scrolled 250 in: cells 5 to 12, the last one partly
        {{40, 0, 10, 30}, 1, 0},      // a clip a few points wide: a part of one cell
        {{0, 0, 160, 30}, 4, 0},      // 3.2 cells: the fourth shows its part
    };
    for (const auto& c : cases) {
        strip->setFrame(c.frame);
        strip->updateImageWithState(2);
        ASSERT_EQ(strip->thumbViews().size(), c.cells) << c.frame.x() << " " << c.frame.width();
        EXPECT_EQ(strip->thumbViews()[0]->geometry().x(), c.firstX) << c.frame.width();
        EXPECT_LT(strip->thumbViews().back()->geometry().x(), c.frame.width()) << c.frame.width();
    }
    VEImageCache::clearCache();
}

// After a scroll or a zoom the cells stand for other times. A cell shows the
// picture of its own time (or, until that comes, one of the half second
// before it, as the picture it stands in for), never the picture it showed
// at its old place; and once the pictures asked for have come, every cell
// shows its own, at the cell's size.
TEST(VEThumbView, AfterAScrollOrAZoomEveryCellShowsThePictureOfItsOwnTime)
{
    VEImageCache::clearCache();
    // 10 s at 25 fps.
    auto clip = VESource::sourceWithFilePath(stripcheck::patternMovie(QStringLiteral("moves"), 80, 48, 250));
    ASSERT_TRUE(clip);
    clip->setDuration(10);
    QWidget window;
    window.resize(300, 40);
    // Cells 50 x 30; 100 points a second: half a second a cell, 20 cells.
    auto* strip = new VEThumbView(QRectF(0, 0, 1000, 30), &window);
    window.show();
    strip->setSource(clip);
    strip->setWidthOfSeconds(100);
    const auto check = [&](const char* when, bool settled) {
        const QStringList problems = stripcheck::problems(*strip, 25, settled);
        EXPECT_TRUE(problems.isEmpty()) << when << "\n" << problems.join('\n').toStdString();
    };
    const auto settle = [&](const char* when) {
        strip->updateImageWithState(3);
        // Until the pictures asked for have come: a cell may show a stand-in
        // of the half second before its time a while longer on a slow machine.
        testsupport::pumpMainUntil([&] { return stripcheck::problems(*strip, 25, true).isEmpty(); }, 120);
        check(when, true);
    };
    settle("at the start");
    // Scrolled 600 in: cells 12 to 19, whose times nothing has shown yet.
    strip->setFrame(QRectF(-600, 0, 1000, 30));
    check("scrolled, before the pictures are asked for", false);
    settle("scrolled");
    // Zoomed in twice: a quarter second a cell.
    strip->setWidthOfSeconds(200, false);
    strip->setFrame(QRectF(-1300, 0, 2000, 30));
    check("zoomed, before the pictures are asked for", false);
    settle("zoomed");
    // And back out, where the pictures of the first place are still held.
    strip->setWidthOfSeconds(100, false);
    strip->setFrame(QRectF(0, 0, 1000, 30));
    check("zoomed out again", false);
    settle("zoomed out again");
    VEImageCache::clearCache();
}

// A clip filmed on its side gets cells of the picture as shown, upright:
// as high as an upright clip's, narrower, and filled with its pictures at
// the cells' size.
TEST(VEThumbView, TurnedClipsGetCellsOfTheirUprightShape)
{
    VEImageCache::clearCache();
    struct Case {
        int rotation;
        QSizeF cell;
    };
    for (const Case c : {Case{0, {55, 30}}, Case{90, {16.3636, 30}}, Case{180, {55, 30}}, Case{270, {16.3636, 30}}}) {
        SCOPED_TRACE(c.rotation);
        auto clip = VESource::sourceWithFilePath(stripcheck::patternMovie(QStringLiteral("turned_strip"), 176, 96, 25, c.rotation));
        ASSERT_TRUE(clip);
        clip->setDuration(1);
        QWidget window;
        window.resize(300, 40);
        auto* strip = new VEThumbView(QRectF(0, 0, 200, 30), &window);
        window.show();
        strip->setSource(clip);
        EXPECT_NEAR(strip->thumbSize().width(), c.cell.width(), 1e-3);
        EXPECT_EQ(strip->thumbSize().height(), c.cell.height());
        strip->setWidthOfSeconds(100);
        strip->updateImageWithState(3);
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !strip->thumbViews().isEmpty() && !strip->thumbViews()[0]->image().isNull(); }, 60));
        EXPECT_EQ(strip->thumbViews()[0]->image().size(), strip->cellPixelSize());
    }
    VEImageCache::clearCache();
}
