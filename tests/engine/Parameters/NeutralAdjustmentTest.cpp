// An adjust node set by its owner without brightness or contrast leaves the
// picture as it is, not at the preset a new node starts with.

#include "engine/Metal/MetalTestSupport.h"

#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VELightNessFilter.h"
#include "Core/Parameters/VERenderParameter.h"

#include <gtest/gtest.h>

using namespace metaltest;

namespace {

std::vector<uint8_t> render(const std::shared_ptr<VEMetalImageOutput>& node, const gpu::TexturePtr& input)
{
    node->updateOutputSize(QSizeF(input->width(), input->height()));
    FrameWaiter waiter;
    EXPECT_TRUE(renderOnce(node, input, waiter));
    return waiter.bytes();
}

TEST(NeutralAdjustment, LightnessAndClipSettingsWithoutBrightnessKeepGrey)
{
    const auto grey = solidTexture(6, 4, {128, 128, 128, 255});
    const auto in = readTexture(grey);

    // A lightness clip at its default lightness of 1.
    auto clip = std::dynamic_pointer_cast<VELightNessFilter>(VEFilterSource::filterWithType(39));
    ASSERT_TRUE(clip);
    auto node = clip->fetchFilterObject();
    ASSERT_TRUE(node);
    EXPECT_EQ(render(node, grey), in);

    // Clip settings that change only the saturation, on a new node.
    VERenderParameter parameter;
    parameter.setSaturation(90);
    auto adjust = VEMetalImageOutput::create<VEMetalImageAdjustFilter>();
    ASSERT_TRUE(adjust);
    parameter.updateAdjustFilter(*adjust);
    EXPECT_DOUBLE_EQ(adjust->brightness(), 0);
    EXPECT_DOUBLE_EQ(adjust->contrast(), 0);
    EXPECT_EQ(render(adjust, grey), in);
}

} // namespace
