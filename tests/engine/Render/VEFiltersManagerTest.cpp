/*
 * Checks how a filters manager builds the render chain of one clip and which node it hands back as
 * the end. The fixture supplies a project, a source node called picture and helpers that make a
 * clip and a manager for it. A test changes the clip's parameters, calls appendRenderPipelForInput
 * again and then inspects nodes and links, because changes to the clip reach the chain on a build.
 * The order seen here is crop, adjustment, colour temperature, then filters, with the canvas
 * placement and the background blend at the end. One test renders real pixels to confirm the
 * placement.
 */
#include "engine/Metal/MetalTestSupport.h"

#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Metal/VEMetalImageCanvasFilter.h"
#include "Core/Metal/VEMetalImageGaussianBlurFilter2.h"
#include "Core/Metal/VEMetalImageOpening02.h"
#include "Core/Metal/VEMetalImageProgressEffectFilter.h"
#include "Core/Metal/VEMetalImageTailoringFilter.h"
#include "Core/Metal/VEMetalImageWhiteBalanceFilter.h"
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VERemoveBackgroundFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Render/VEFiltersManager.h"
#include "Core/Render/VEMetalImageTwoMergeFilter.h"
#include "Core/Render/VERenderLinks.h"

#include <gtest/gtest.h>

using namespace metaltest;

namespace {

// A canvas that is not square, so a placement shows which axis is which.
const QSizeF kCanvas(64, 36);

class FiltersManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lets GPU work from an earlier test finish before new nodes are made; TearDown does the
        // same before the members go away.
        drainGPU();
        project = VEProject::init();
        project->setVideoSize(kCanvas);
        picture = VEMetalImageOutput::create<VEMetalImageOutput>();
        // Half the canvas in both directions, so the picture has the canvas's proportions but not
        // its size.
        picture->updateOutputSize(QSizeF(32, 18));
    }
    void TearDown() override { drainGPU(); }

    // Makes a clip of 10 s that covers the whole canvas unless a frame is given. The progress
    // values in the tests rest on that duration: 2.5 s in is 0.25.
    template <class Clip>
    std::shared_ptr<Clip> clip(const QRectF& frame = QRectF(QPointF(0, 0), kCanvas))
    {
        auto c = std::make_shared<Clip>();
        c->setProject(project);
        c->setDuration(10);
        c->setBaseFrame(frame);
        return c;
    }
    // The source is set before the time, because setCurrentTime limits the time to the clip's
    // duration.
    std::unique_ptr<VEFiltersManager> chainFor(const std::shared_ptr<VESource>& source, double time = 0)
    {
        auto manager = std::make_unique<VEFiltersManager>();
        manager->setSource(source);
        manager->setRenderSize(kCanvas);
        manager->setCurrentTime(time);
        return manager;
    }

    std::shared_ptr<VEProject> project;
    std::shared_ptr<VEMetalImageOutput> picture;
};

TEST_F(FiltersManagerTest, AFilledImageCoveringTheCanvasSkipsThePlacement)
{
    auto image = clip<VEImageSource>();
    image->setIsFillMode(true);
    auto chain = chainFor(image);
    auto end = chain->appendRenderPipelForInput(picture);
    // With nothing to place, the crop node is itself the end of the chain.
    EXPECT_EQ(end, VEMetalImageOutputPtr(chain->cropFilter()));
    EXPECT_FALSE(chain->usesCanvas());

    // A scale, an offset frame or a fit instead of a fill each need the placement.
    image->transformParameter()->setScalePoint(QPointF(0.5, 0.5));
    end = chain->appendRenderPipelForInput(picture);
    EXPECT_EQ(end, VEMetalImageOutputPtr(chain->canvasFilter()));
    // Each condition is put back before the next is changed, so every check has a single cause for
    // the placement.
    image->transformParameter()->setScalePoint(QPointF(1, 1));
    image->setBaseFrame(QRectF(8, 4, 32, 18));
    // The comma operator runs the build first; usesCanvas tells about the latest build and would
    // otherwise still answer for the previous one.
    EXPECT_TRUE((chain->appendRenderPipelForInput(picture), chain->usesCanvas()));
    image->setBaseFrame(QRectF(QPointF(0, 0), kCanvas));
    image->setIsFillMode(false);
    EXPECT_TRUE((chain->appendRenderPipelForInput(picture), chain->usesCanvas()));
}

TEST_F(FiltersManagerTest, AdjustmentNodeOnlyPastTheThreshold)
{
    auto video = clip<VEVideoSource>();
    auto chain = chainFor(video);
    // Both hue values are tried with support switched on, so only the amount decides: 0.005 adds
    // no node and 0.02 does.
    video->renderParameter()->setIsSupportHue(true);
    video->renderParameter()->setHue(0.005);
    chain->appendRenderPipelForInput(picture);
    EXPECT_FALSE(chain->adjustFilter1());
    video->renderParameter()->setHue(0.02);
    chain->appendRenderPipelForInput(picture);
    ASSERT_TRUE(chain->adjustFilter1());
    // The new node is spliced in right behind the crop, and the crop must keep no link to its
    // former target.
    EXPECT_TRUE(verender::feedsOnly(chain->cropFilter(), chain->adjustFilter1()));
    // Colour temperature follows the adjustment node.
    video->renderParameter()->setIsSupportColorTemp(1);
    chain->appendRenderPipelForInput(picture);
    ASSERT_TRUE(chain->colorTmpFilter());
    EXPECT_TRUE(verender::feedsOnly(chain->adjustFilter1(), chain->colorTmpFilter()));
}

TEST_F(FiltersManagerTest, CropKindSetsTheRectangleAndTheFit)
{
    auto video = clip<VEVideoSource>();
    auto chain = chainFor(video);
    const auto& crop = video->renderParameter()->cropFilter();
    struct Case {
        int32_t cropType;
        QRectF stored, expected;
        bool fit;
    };
    // Type 0 ignores the stored rectangle and takes the whole picture. Types 1 and 3 both use the
    // stored one, but type 1 turns the automatic fit off and type 3 leaves it on.
    const Case cases[] = {
        {0, QRectF(0.1, 0.2, 0.5, 0.25), QRectF(0, 0, 1, 1), true},
        {1, QRectF(0.1, 0.2, 0.5, 0.25), QRectF(0.1, 0.2, 0.5, 0.25), false},
        {3, QRectF(0.25, 0, 0.5, 1), QRectF(0.25, 0, 0.5, 1), true},
    };
    // One chain serves all cases, so each build must also overwrite the rectangle and the fit of
    // the case before.
    for (const Case& c : cases) {
        crop->setCropType(c.cropType);
        crop->setCropRect(c.stored);
        chain->appendRenderPipelForInput(picture);
        EXPECT_EQ(chain->cropFilter()->cropRect(), c.expected) << c.cropType;
        EXPECT_EQ(chain->cropFilter()->isAutoFit(), c.fit) << c.cropType;
    }
    // No build follows: the orientation goes straight to the existing crop node.
    chain->setOrientation(3);
    EXPECT_EQ(chain->cropFilter()->orientation(), 3);
}

TEST_F(FiltersManagerTest, FilterClipsAreReusedDroppedWhenHiddenAndNeverWrittenBack)
{
    auto video = clip<VEVideoSource>();
    auto flip = VEFilterSource::filterWithType(26);
    auto opening = VEFilterSource::filterWithType(48);
    // The list order is the order of the nodes in the chain: crop, then flip, then opening.
    video->renderParameter()->setFilters({flip, opening});
    auto chain = chainFor(video, 2.5);
    chain->appendRenderPipelForInput(picture);
    ASSERT_EQ(chain->filters().size(), 2u);
    const auto flipNode = chain->filters()[0];
    const auto openingNode = std::dynamic_pointer_cast<VEMetalImageOpening02>(chain->filters()[1]);
    ASSERT_TRUE(openingNode);
    // The effect's progress through the 10 s clip reaches its node; the clip keeps its own value.
    EXPECT_FLOAT_EQ(openingNode->aspectRatio(), 0.25f);
    EXPECT_FLOAT_EQ(opening->aspectRatio(), 0.0f);
    EXPECT_TRUE(verender::feedsOnly(chain->cropFilter(), flipNode));
    EXPECT_TRUE(verender::feedsOnly(flipNode, openingNode));

    chain->setCurrentTime(5);
    chain->appendRenderPipelForInput(picture);
    // Node identity is compared, not only the type: a rebuild for a new time must update the same
    // objects, and 5 s of 10 s moves the progress to 0.5.
    EXPECT_EQ(chain->filters()[0], flipNode);
    EXPECT_EQ(chain->filters()[1], openingNode);
    EXPECT_FLOAT_EQ(openingNode->aspectRatio(), 0.5f);

    flip->setFilterHidden(true);
    chain->appendRenderPipelForInput(picture);
    ASSERT_EQ(chain->filters().size(), 1u);
    // The hidden clip's node leaves the cache as well as the active list, and the crop is linked
    // directly to the node that followed it.
    EXPECT_EQ(chain->cacheFilters().size(), 1);
    EXPECT_TRUE(verender::feedsOnly(chain->cropFilter(), openingNode));
}

TEST_F(FiltersManagerTest, BackgroundRemovalNeverReachesATextClip)
{
    auto text = clip<VETextSource>();
    auto video = clip<VEVideoSource>();
    // Gives any clip the same removal filter, enabled, and returns how many filter nodes its chain
    // gets. The kind of clip is then the only difference between the two calls.
    auto chainOf = [&](const std::shared_ptr<VESource>& c) {
        auto removal = std::make_shared<VERemoveBackgroundFilter>();
        removal->setFilterObj(VEMetalImageOutput::create<VEMetalImageOutput>());
        c->renderParameter()->setRemoveBGFilter(removal);
        c->renderParameter()->setEnableRemoveBgFilter(true);
        auto chain = chainFor(c);
        chain->appendRenderPipelForInput(picture);
        return chain->filters().size();
    };
    EXPECT_EQ(chainOf(video), 1u);
    EXPECT_EQ(chainOf(text), 0u);
}

TEST_F(FiltersManagerTest, BlurredBackgroundAddsABlurAndABlendOfTheRenderSize)
{
    auto video = clip<VEVideoSource>(QRectF(8, 4, 32, 18));
    video->setTrackIndex(0);
    auto background = video->renderParameter()->backgroundFilter();
    background->setBlurRadius(4);
    background->setEnableBackGround(true);
    // Precondition for the rest of the test: a frame smaller than the canvas on track 0, with the
    // background enabled and a blur radius set.
    ASSERT_TRUE(video->canUseBackBlur());
    auto chain = chainFor(video);
    const auto end = chain->appendRenderPipelForInput(picture);
    ASSERT_TRUE(chain->blendFilter());
    EXPECT_EQ(end, VEMetalImageOutputPtr(chain->blendFilter()));
    EXPECT_EQ(chain->blendFilter()->outputSize(), kCanvas);
    // The last adjustment-stage node (the crop here) feeds the placement and the blur.
    const VEMetalImageOutputPtr crop = chain->cropFilter();
    EXPECT_EQ(verender::targetsOf(crop).size(), 2u);
    EXPECT_EQ(crop->textureLocationForTarget(chain->canvasFilter()), 0);
    // Only the existence of the link matters here, so any input index from 0 up is accepted.
    EXPECT_GE(crop->textureLocationForTarget(chain->gaussianBlurFilter()), 0);
    // The order of the inputs matters for the blend: the blurred background enters at 0 and the
    // placed picture at 1.
    EXPECT_TRUE(verender::feedsOnly(chain->gaussianBlurFilter(), chain->blendFilter(), 0));
    EXPECT_TRUE(verender::feedsOnly(chain->canvasFilter(), chain->blendFilter(), 1));

    // A second build of the same clip changes no link.
    const auto blendBefore = chain->blendFilter();
    // Links are compared because a build that only added them would feed the same target twice by
    // the second frame.
    chain->appendRenderPipelForInput(picture);
    EXPECT_EQ(chain->blendFilter(), blendBefore);
    EXPECT_EQ(verender::targetsOf(crop).size(), 2u);

    background->setEnableBackGround(false);
    const auto placed = chain->appendRenderPipelForInput(picture);
    EXPECT_EQ(placed, VEMetalImageOutputPtr(chain->canvasFilter()));
    // Turning the background off must also cut the crop's link to the blur, or the crop would go
    // on feeding a branch that nobody shows.
    EXPECT_TRUE(verender::feedsOnly(crop, chain->canvasFilter()));
}

TEST_F(FiltersManagerTest, PlacesThePictureAtItsFrameOnTheCanvas)
{
    // A quarter-size clip whose frame's origin is bottom-left at (8, 4) on a
    // 64 × 36 canvas (y up): rows 14 to 31 from the top, columns 8 to 39.
    auto image = clip<VEImageSource>(QRectF(8, 4, 32, 18));
    image->setIsFillMode(true);
    auto chain = chainFor(image);
    const auto end = chain->appendRenderPipelForInput(picture);
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(picture, solidTexture(32, 18, Pixel{20, 120, 220, 255}), waiter));
    // The frame has to come from the node that the build returned as the end.
    EXPECT_EQ(waiter.node(), end);
    const auto bytes = waiter.bytes();
    ASSERT_EQ(waiter.texture()->width(), 64u);
    EXPECT_EQ(pixelAt(bytes, 64, 20, 20), (Pixel{20, 120, 220, 255}));
    // Row 10 is above the picture. If y ran downwards, the clip would cover rows 4 to 21 and this
    // pixel would be coloured.
    EXPECT_EQ(pixelAt(bytes, 64, 20, 10), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(bytes, 64, 50, 20), (Pixel{0, 0, 0, 0}));
    // The bottom-left corner of the placed picture: column 8 is its first and row 31 its last, so
    // the next row down must be transparent.
    EXPECT_EQ(pixelAt(bytes, 64, 8, 31), (Pixel{20, 120, 220, 255}));
    EXPECT_EQ(pixelAt(bytes, 64, 8, 32), (Pixel{0, 0, 0, 0}));
}

TEST_F(FiltersManagerTest, AFilterClipFiltersThePictureBelowAndTimeIsClamped)
{
    auto filter = VEFilterSource::filterWithType(26);
    // Set before the chain is made, as this is the upper limit for the time below.
    filter->setDuration(4);
    auto chain = chainFor(filter);
    // A filter clip has no picture of its own, so without an input there is no end node to return.
    EXPECT_EQ(chain->appendRenderPipelForInput(nullptr), nullptr);
    const auto end = chain->appendRenderPipelForInput(picture);
    ASSERT_EQ(chain->filters().size(), 1u);
    EXPECT_EQ(end, VEMetalImageOutputPtr(chain->filters()[0]));
    // The input goes straight into the filter node, with no crop or placement in between.
    EXPECT_TRUE(verender::feedsOnly(picture, end));
    chain->setCurrentTime(-1);
    EXPECT_EQ(chain->currentTime(), 0);
    // Times past the end stop at the duration, so 7 becomes 4, just as -1 became 0.
    chain->setCurrentTime(7);
    EXPECT_EQ(chain->currentTime(), 4);
}

TEST_F(FiltersManagerTest, EveryTimedEffectClipGetsItsProgress)
{
    // Wipe down, wipe right, closing, vertical open and shaking, each as a
    // filter clip of 4 s, 1 s into it.
    for (const int32_t type : {47, 48, 49, 50, 51}) {
        SCOPED_TRACE(type);
        auto effect = VEFilterSource::filterWithType(type);
        ASSERT_TRUE(effect);
        effect->setDuration(4);
        auto chain = chainFor(effect, 1);
        chain->appendRenderPipelForInput(picture);
        ASSERT_EQ(chain->filters().size(), 1u);
        const auto node = std::dynamic_pointer_cast<VEMetalImageProgressEffectFilter>(chain->filters()[0]);
        ASSERT_TRUE(node);
        EXPECT_FLOAT_EQ(node->aspectRatio(), 0.25f);
        // The progress of 1 / 4 belongs to the node; the clip's own value stays untouched, so
        // rendering never edits the project's data.
        EXPECT_FLOAT_EQ(effect->aspectRatio(), 0.0f);
    }
}

} // namespace
