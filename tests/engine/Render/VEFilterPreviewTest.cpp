/*
 * Runs still pictures through the filters manager's preview and checks what comes back. Each test
 * builds a PreviewWaiter, passes its handler to filterWithImage, blocks in wait and then compares
 * the result with sample() through samePicture, or reads the progress the manager holds. The
 * waiter is the only link between the callback and the test, so it must outlive the callback.
 */
#include "engine/Metal/MetalTestSupport.h"

#include "Core/Metal/VEMetalImageCustomFilter01.h"
#include "Core/Metal/VEMetalImageMosaicFilter.h"
#include "Core/Metal/VEMetalImageProgressEffectFilter.h"
#include "Core/Metal/VEMetalImageShakeFilter.h"
#include "Core/Render/VEFiltersManager.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Waits for one preview picture.
struct PreviewWaiter {
    // Guards image, which the handler may write on another thread while wait reads it.
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<QImage> image;
    VEFiltersManager::PreviewHandler handler()
    {
        // Captures this, so the handler is usable only while the waiter exists.
        return [this](const QImage& i) {
            std::lock_guard<std::mutex> lock(mutex);
            image = i;
            cv.notify_all();
        };
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is tested before sleeping, so a picture delivered ahead of this call is
        // not missed. Returns false if none arrives within 10 seconds.
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return image.has_value(); });
    }
};

QImage sample()
{
    // Not square, and not one colour, so a changed picture shows.
    QImage image(24, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 24; ++x)
            image.setPixelColor(x, y, QColor(x * 10, 200 - y * 15, 90));
    return image;
}

// Compares red, green and blue with a small allowance for rounding on the way through the GPU;
// alpha is not compared. Sizes are checked first, so the pixel loop stays inside both images.
bool samePicture(const QImage& a, const QImage& b, int tolerance = 2)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance
                || std::abs(p.blue() - q.blue()) > tolerance)
                return false;
        }
    return true;
}

TEST(FilterPreviewTest, ATypeWithoutANodeOrThatCannotApplyGivesThePictureUnfiltered)
{
    VEFiltersManager manager;
    // The handler must still be called in all three forms: without a usable filter the caller gets
    // its own picture back rather than silence.
    for (int form = 0; form < 3; ++form) {
        PreviewWaiter waiter;
        if (form == 0)
            manager.filterWithImage(sample(), 25, 0.5, waiter.handler());
        else if (form == 1)
            manager.filterWithImage(sample(), 25, waiter.handler());
        else
            manager.filterWithImage(sample(), 21, 0.5, waiter.handler()); // never applied in the intensity form
        ASSERT_TRUE(waiter.wait()) << form;
        EXPECT_TRUE(samePicture(*waiter.image, sample())) << form;
    }
}

TEST(FilterPreviewTest, ALookFiltersThePreviewPicture)
{
    VEFiltersManager manager;
    PreviewWaiter waiter;
    manager.filterWithImage(sample(), 1, 1.0, waiter.handler());
    ASSERT_TRUE(waiter.wait());
    EXPECT_EQ(waiter.image->size(), QSize(24, 10));
    EXPECT_FALSE(samePicture(*waiter.image, sample()));
    // The factory is static and has two forms, one taking an intensity and one taking the type
    // alone.
    EXPECT_TRUE(std::dynamic_pointer_cast<VEMetalImageCustomFilter01>(VEFiltersManager::cutsomFilterWithFilterType(1, 0.3f)));
    EXPECT_TRUE(std::dynamic_pointer_cast<VEMetalImageMosaicFilter>(VEFiltersManager::cutsomFilterWithFilterType(28)));
}

TEST(FilterPreviewTest, VideoEffectsTakeTheirProgress)
{
    VEFiltersManager manager;
    struct Row {
        bool intensityForm;
        double value;
        float progress;
    };
    // The form without a value plays the effect to its end, progress 1. In the intensity form the
    // value is the progress, limited to 1, so 1.7 becomes 1 and 0.4 stays. One manager serves all
    // rows, so the last one also shows that an earlier progress is replaced.
    for (const Row& row : {Row{false, 1.0, 1.0f}, Row{true, 1.7, 1.0f}, Row{true, 0.4, 0.4f}}) {
        PreviewWaiter waiter;
        if (row.intensityForm)
            manager.filterWithImage(sample(), 49, row.value, waiter.handler());
        else
            manager.filterWithImage(sample(), 49, waiter.handler());
        ASSERT_TRUE(waiter.wait());
        EXPECT_FLOAT_EQ(manager.videoEffectProgress(49), row.progress) << row.value;
    }
    // The manager keeps one node per effect.
    EXPECT_EQ(manager.animationVideoEffectWithAspect(0.3f, 48), manager.animationVideoEffectWithAspect(0.6f, 48));
}

TEST(FilterPreviewTest, EveryVideoEffectPreviewsItsOwnNode)
{
    // Wipe down, wipe right, closing, vertical open and shaking: each plays
    // its own node with the preview's progress, never a pass-through.
    VEFiltersManager manager;
    for (const int32_t type : {47, 48, 49, 50, 51}) {
        SCOPED_TRACE(type);
        const auto node = std::dynamic_pointer_cast<VEMetalImageProgressEffectFilter>(manager.animationVideoEffectWithAspect(0.3f, type));
        ASSERT_TRUE(node);
        EXPECT_FLOAT_EQ(node->aspectRatio(), 0.3f);
        // The second call returns the node already held and moves its progress, so the earlier
        // pointer reads 0.6 afterwards.
        EXPECT_EQ(manager.animationVideoEffectWithAspect(0.6f, type), node);
        EXPECT_FLOAT_EQ(node->aspectRatio(), 0.6f);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<VEMetalImageShakeFilter>(manager.animationVideoEffectWithAspect(0.5f, 51))->isHorizental());
}

} // namespace
