/*
 * Checks the render node of a clip, which joins the clip's source reader with a filters manager
 * and builds the chain that ends in output(). Tests make a node from a clip, then either set a
 * time or size and read it back, or append the pipeline and render it. The pipeline has to be
 * appended before the node is asked for its output.
 */
#include "engine/Render/RenderTestSupport.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Render/VEFiltersManager.h"
#include "Core/Render/VESourceReader.h"
#include "Core/Render/VESourceRender.h"

#include <gtest/gtest.h>

using namespace rendertest;

namespace {

TEST(SourceRenderTest, HoldsTheClipTimeToTheMediaLengthAndRoundsTheSize)
{
    auto video = std::make_shared<VEVideoSource>();
    // 20 of media at speed 2 lasts 10, so a time of 30 comes back as 10.
    video->info()->setOriginalDuration(20);
    video->setSpeed(2);
    video->setDuration(10);
    // An image without a media length is held to its own duration.
    auto image = std::make_shared<VEImageSource>();
    image->setDuration(4);
    auto node = VESourceRender::renderForSource(video, QSizeF(64, 36));
    auto still = VESourceRender::renderForSource(image, QSizeF(64, 36));
    ASSERT_TRUE(node && still);
    struct Row {
        std::shared_ptr<VESourceRender> render;
        double time, expected;
    };
    const Row rows[] = {{node, -1, 0}, {node, 30, 10}, {node, 4.5, 4.5}, {still, -1, 0}, {still, 30, 4}, {still, 2.5, 2.5}};
    for (const Row& row : rows) {
        row.render->setCurrentTime(row.time);
        EXPECT_DOUBLE_EQ(row.render->currentTime(), row.expected) << (row.render == node ? "video " : "image ") << row.time;
    }
    // Each side goes to the nearest whole pixel, and reader and filters manager receive the same
    // rounded size, so the parts of the chain agree.
    node->setRenderSize(QSizeF(1279.5, 720.4));
    EXPECT_EQ(node->renderSize(), QSizeF(1280, 720));
    EXPECT_EQ(node->sourceReader()->renderSize(), QSizeF(1280, 720));
    EXPECT_EQ(node->filtersManager()->renderSize(), QSizeF(1280, 720));
    // The same whole pixels again change nothing.
    node->setRenderSize(QSizeF(1280.2, 719.9));
    EXPECT_EQ(node->renderSize(), QSizeF(1280, 720));
    EXPECT_EQ(node->sourceReader()->renderSize(), QSizeF(1280, 720));
    EXPECT_FALSE(VESourceRender::renderForSource(nullptr, QSizeF(64, 36)));
}

TEST(SourceRenderTest, PushesItsFrameAtTheTimelineTime)
{
    // 14.5 × 2147483647 is 31138512881.5, cut to 31138512881. That is past 32 bits, hence the
    // 64-bit value.
    EXPECT_EQ(VESourceRender::frameTime(14.5).value, int64_t(14.5 * 2147483647.0));
    EXPECT_EQ(VESourceRender::frameTime(14.5).timescale, 2147483647);

    auto project = VEProject::init();
    project->setVideoSize(QSizeF(64, 36));
    auto clip = imageClip(project, solidPicture(8, 6, QColor(90, 120, 30)), 12.5, 5);
    auto node = VESourceRender::renderForSource(clip, QSizeF(64, 36));
    // No input is passed in: an image clip brings its own picture.
    node->appendRenderPipelForTime(2, nullptr);
    ASSERT_TRUE(node->output());
    // The chain's end reports the frame with the clip's picture.
    metaltest::FrameWaiter waiter;
    node->renderWithComplention(waiter.hander());
    ASSERT_TRUE(waiter.wait());
    EXPECT_EQ(waiter.node(), node->output());
}

TEST(SourceRenderTest, AFilterClipFiltersThePictureBelowAndHasNoneOfItsOwn)
{
    auto filter = std::make_shared<VEFilterSource>();
    filter->setDuration(3);
    auto node = VESourceRender::renderForSource(filter, QSizeF(64, 36));
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->sourceReader());
    // With nothing below there is nothing to filter, so the result is null.
    EXPECT_EQ(node->appendRenderPipelForInput(nullptr), nullptr);
    auto below = VEMetalImageInput::init();
    EXPECT_TRUE(node->appendRenderPipelForInput(below));
}

} // namespace
