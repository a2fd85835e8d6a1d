// The filter previews: rendered once and then read from their files, a
// one-colour render asked again a bounded number of times, and a
// completion even without a renderer.
#include "resources/FilterImageManager.h"

#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The left nine columns are orange and the other eighteen blue, so a mirrored or recoloured result
// can be told from the sample by reading a single pixel.
QImage sample()
{
    // Not square, two colours, so a preview of it is not one colour.
    QImage image(27, 16, QImage::Format_ARGB32);
    image.fill(QColor(30, 140, 220));
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 16; ++y)
            image.setPixelColor(x, y, QColor(240, 90, 20));
    return image;
}

// Collects one asynchronous result. The completion captures this object by address, so a Waiter
// has to outlive every request it was handed to.
struct Waiter {
    std::optional<QImage> image;
    int calls = 0;
    FilterImageManager::Completion completion()
    {
        return [this](const QImage& i) {
            image = i;
            ++calls;
        };
    }
    // Turns the main loop until a result is there, for at most ten seconds, so a lost completion
    // fails the test instead of hanging it. A null image counts as a result, because the optional
    // is then engaged.
    bool wait()
    {
        QElapsedTimer timer;
        timer.start();
        while (!image && timer.elapsed() < 10000)
            testsupport::pumpMainOnce();
        return image.has_value();
    }
};

class FilterPreviewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<FilterImageManager>(dir.path() + "/Filter");
        manager->setRendererAvailable(true);
    }
    // Declared before the manager, so it is destroyed after it and the folder still exists while
    // the manager goes away.
    QTemporaryDir dir;
    std::unique_ptr<FilterImageManager> manager;
};

TEST_F(FilterPreviewsTest, ARenderIsSavedOnceAndReadBackWhateverTheIntensity)
{
    int renders = 0;
    // Counting the calls shows whether a later request was rendered or answered from the file.
    manager->setRenderer([&renders](const QImage& source, const QString&, const QString&, double,
                                    const FilterImageManager::Completion& done) {
        ++renders;
        done(source.mirrored(true, false));
    });
    Waiter first;
    manager->fetchImage(sample(), "Filter_Mode_270_162", "Neon", first.completion());
    ASSERT_TRUE(first.wait());
    QCoreApplication::processEvents();
    // The file name joins the filter name and the size key and carries no intensity, which is why
    // one file serves requests of differing intensity.
    const QString file = dir.path() + "/Filter/Filter_Neon_Filter_Mode_270_162";
    ASSERT_TRUE(QFileInfo::exists(file));
    Waiter second;
    manager->fetchImage(sample(), "Filter_Mode_270_162", "Neon", second.completion(), true, 0.3);
    // There is no wait here on purpose: the completion has to have run before fetchImage returned.
    ASSERT_TRUE(second.image); // from the file, at once
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(second.image->size(), QSize(27, 16));
    // Column 26 of the mirrored render is column 0 of the sample, so orange is expected; an
    // unmirrored picture would be blue there.
    EXPECT_EQ(second.image->pixelColor(26, 0).rgb(), first.image->pixelColor(26, 0).rgb());

    // With save off a fresh render is not written.
    Waiter unsaved;
    // A new size key means the file saved above cannot answer, so this request has to reach the
    // renderer.
    manager->fetchImage(sample(), "Filter_Mode_300_162", "Neon", unsaved.completion(), false);
    ASSERT_TRUE(unsaved.wait());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/Filter/Filter_Neon_Filter_Mode_300_162"));
}

TEST_F(FilterPreviewsTest, AOneColourRenderIsAskedAgainAtMostThreeTimes)
{
    struct Row {
        int plainRenders;
        int expectedRenders;
        bool deliveredPlain;
    };
    // With n one-colour renders first, the total is the smaller of n and 3, plus one. For n = 3
    // the fourth render is good; for n = 10 the fourth is still plain and is delivered as it is.
    const Row rows[] = {{0, 1, false}, {2, 3, false}, {3, 4, false}, {10, 4, true}};
    for (const Row& row : rows) {
        QTemporaryDir folder;
        // Each row gets its own folder, because the lookup path is the same in all rows and a file
        // saved by one could answer the next.
        FilterImageManager previews(folder.path() + "/Filter");
        previews.setRendererAvailable(true);
        int renders = 0;
        previews.setRenderer([&](const QImage& source, const QString&, const QString&, double,
                                 const FilterImageManager::Completion& done) {
            QImage plain(source.size(), QImage::Format_ARGB32);
            plain.fill(Qt::black);
            // The count is compared before it is raised: with 2 plain renders, calls 0 and 1 give
            // black and call 2 gives the source.
            done(renders++ < row.plainRenders ? plain : source);
        });
        Waiter waiter;
        previews.fetchImageWithLookupImagePath(sample(), "/bundle/Kodak 160_lookup.png", waiter.completion());
        ASSERT_TRUE(waiter.wait()) << row.plainRenders;
        EXPECT_EQ(renders, row.expectedRenders) << row.plainRenders;
        EXPECT_EQ(FilterImageManager::judgePureColor(*waiter.image), row.deliveredPlain) << row.plainRenders;
        // The repeats stay inside the manager; the caller hears of the final picture alone.
        EXPECT_EQ(waiter.calls, 1);
    }
}

TEST_F(FilterPreviewsTest, WithoutARendererTheCompletionStillRuns)
{
    manager->setRendererAvailable(false);
    Waiter named, lookup, mosaic;
    manager->fetchImage(sample(), "Filter_Mode_270_162", "Neon", named.completion());
    manager->fetchImageWithLookupImagePath(sample(), "/bundle/Legacy_lookup.png", lookup.completion());
    manager->setMosaicType(2, sample(), mosaic.completion());
    // The results are checked without turning the loop, so all three entry points must complete
    // before they return, with a null image.
    for (Waiter* w : {&named, &lookup, &mosaic}) {
        ASSERT_TRUE(w->image);
        EXPECT_TRUE(w->image->isNull());
    }
}

TEST_F(FilterPreviewsTest, UniformColourTestAndLookupCopies)
{
    QImage plain(50, 30, QImage::Format_ARGB32);
    plain.fill(QColor(10, 20, 30, 255));
    EXPECT_TRUE(FilterImageManager::judgePureColor(plain));
    // One step of blue in the very last pixel is enough to fail, so the check has no tolerance and
    // must reach the far corner.
    plain.setPixelColor(49, 29, QColor(10, 20, 31));
    EXPECT_FALSE(FilterImageManager::judgePureColor(plain));

    // A deleted copy comes back from the bundle at the next request.
    const QString copy = manager->libraryPathForLookupImage("Kodak 160_lookup");
    EXPECT_EQ(copy, dir.path() + "/Filter/lookup/Kodak 160_lookup.png");
    ASSERT_TRUE(QFileInfo::exists(copy));
    QFile::remove(copy);
    // Called for its effect on the disk; the returned path is already known.
    manager->libraryPathForLookupImage("Kodak 160_lookup");
    EXPECT_TRUE(QFileInfo::exists(copy));
    // A name that would climb out of the lookup folder gives an empty path, which callers have to
    // expect.
    EXPECT_TRUE(manager->libraryPathForLookupImage("../Kodak").isEmpty());
}

TEST_F(FilterPreviewsTest, KyotoNormalSizeIsRenderedAfreshOnce)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // User defaults are shared state, and a value left from an earlier run would stop the one-time
    // refresh this test waits for.
    defaults.removeObject("jingduzhezhaoUpdateKey");
    QFile old(dir.path() + "/Filter/Filter_Kyoto_Filter_Mode_270_162");
    // Opening a file for writing creates no folders, so this also relies on the manager having
    // made its folder during SetUp.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();
    int renders = 0;
    manager->setRenderer([&renders](const QImage& source, const QString&, const QString&, double,
                                    const FilterImageManager::Completion& done) {
        ++renders;
        done(source);
    });
    Waiter waiter;
    manager->fetchImage(sample(), "Filter_Mode_270_162", "Kyoto", waiter.completion());
    ASSERT_TRUE(waiter.wait());
    // The render happened although a file of the right name was on disk. The key set afterwards
    // records that the refresh is done.
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(defaults.stringForKey("jingduzhezhaoUpdateKey"), QStringLiteral("YES"));
}

// No renderer function is set here, unlike in the fixture's tests, so the picture comes from the
// manager's own rendering.
TEST(FilterPreviewsEngineTest, TheEngineRendersALookupPreviewOffTheMainThread)
{
    QTemporaryDir dir;
    FilterImageManager previews(dir.path() + "/Filter");
    const QString table = FilterImageManager::bundleLookupPath("TealOrange_lookup");
    ASSERT_FALSE(table.isEmpty());
    previews.setRendererAvailable(true);
    Waiter waiter;
    previews.fetchImageWithLookupImagePath(sample(), table, waiter.completion());
    ASSERT_TRUE(waiter.wait());
    EXPECT_EQ(waiter.image->size(), QSize(27, 16));
    // Column 20 lies in the blue part. The test asks merely that the table changed the colour, not
    // for an exact value.
    EXPECT_NE(waiter.image->pixelColor(20, 8).rgb(), sample().pixelColor(20, 8).rgb());
}

} // namespace
