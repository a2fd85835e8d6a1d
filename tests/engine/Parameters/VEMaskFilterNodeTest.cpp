// The mask clip's node: a fresh one and a reused one take the clip's values,
// the reused one on track 0 with the aspect correction of a wide mask.

#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Render/VEMetalImageMaskFilter.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(VEMaskFilterNode, FreshAndReusedNodesTakeTheClipsValues)
{
    auto clip = std::dynamic_pointer_cast<VEMaskFilter>(VEFilterSource::filterWithType(25));
    ASSERT_TRUE(clip);
    QImage wide(40, 20, QImage::Format_ARGB32);
    wide.fill(Qt::white);
    clip->setMaskImage(wide);
    clip->setX(0.2f);
    clip->setY(-0.1f);
    clip->setScaleX(-0.5f);
    clip->setScaleY(0.4f);
    clip->setBlurStrength(25);  // held to the largest strength, 10
    clip->setInvertMask(true);
    auto node = std::dynamic_pointer_cast<VEMetalImageMaskFilter>(clip->fetchFilterObject());
    ASSERT_TRUE(node);
    EXPECT_EQ(clip->fetchFilterObject(), node);
    EXPECT_FLOAT_EQ(node->x(), 0.2f);
    EXPECT_FLOAT_EQ(node->y(), -0.1f);
    EXPECT_FLOAT_EQ(node->ScaleX(), -0.5f);
    EXPECT_FLOAT_EQ(node->ScaleY(), 0.4f);
    EXPECT_FLOAT_EQ(node->blurStrength(), 10);
    EXPECT_TRUE(node->invertMask());
    EXPECT_EQ(node->maskImage(), wide);

    // Reused on track 0 into a 16:9 output: the 2:1 mask keeps its shape.
    node->updateOutputSize(QSizeF(1920, 1080));
    clip->setTrackIndex(0);
    EXPECT_EQ(VEFilterSource::filterForFilterSource(clip, node), node);
    EXPECT_NEAR(node->ScaleY(), 16.0 / 9.0 * 0.4 / 2, 1e-6);
    EXPECT_FLOAT_EQ(node->ScaleX(), -0.5f);  // the same sign on both paths
    clip->setTrackIndex(1);
    EXPECT_EQ(VEFilterSource::filterForFilterSource(clip, node), node);
    EXPECT_FLOAT_EQ(node->ScaleY(), 0.4f);
}
