// Which node the render pipeline gets for a filter clip when it offers the
// node of the previous frame. Offered nodes are made without a pipeline: the
// reuse rules only read and set their values.

#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VELightNessFilter.h"
#include "Core/Parameters/VELinearBlurFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERadialBlurFilter.h"

#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Metal/VEMetalImageCustomFilter01.h"
#include "Core/Metal/VEMetalImageCustomFilter02.h"
#include "Core/Metal/VEMetalImageCustomFilter08.h"
#include "Core/Metal/VEMetalImageFlipFilter.h"
#include "Core/Metal/VEMetalImageLinearBlurFilter.h"
#include "Core/Metal/VEMetalImageLookupFilter.h"
#include "Core/Metal/VEMetalImageMosaicFilter.h"
#include "Core/Metal/VEMetalImageRadialBlurFilter.h"

#include <gtest/gtest.h>

namespace {

// Keeps the concrete type in the returned pointer, so that a test can offer the node and
// afterwards read the values the factory wrote into it.
template <class Node>
std::shared_ptr<Node> offered()
{
    return std::make_shared<Node>();
}

using Factory = VEFilterSource;

} // namespace

TEST(VEFilterNodeReuse, WithoutAClipOrAnOfferedNode)
{
    // Without a clip the answer is null even when a node is offered, so a leftover node does not
    // outlive its clip.
    EXPECT_EQ(Factory::filterForFilterSource(nullptr, offered<VEMetalImageFlipFilter>()), nullptr);
    // Number 40 has no node, offered or not; number 0 keeps whatever is offered.
    const auto none = Factory::filterWithType(40);
    EXPECT_EQ(Factory::filterForFilterSource(none, nullptr), nullptr);
    EXPECT_EQ(Factory::filterForFilterSource(none, offered<VEMetalImageFlipFilter>()), nullptr);
    const std::shared_ptr<VEMetalImageOutput> anyNode = offered<VEMetalImageMosaicFilter>();
    // Comparing pointers shows that the very same object comes back, not an equal one.
    EXPECT_EQ(Factory::filterForFilterSource(Factory::filterWithType(0), anyNode), anyNode);
}

TEST(VEFilterNodeReuse, PresetLooksTakeTheNewIntensity)
{
    const auto look = Factory::filterWithType(1);
    const auto node = offered<VEMetalImageCustomFilter01>();
    look->setIntensity(0.25f);
    EXPECT_EQ(Factory::filterForFilterSource(look, node), node);
    EXPECT_EQ(node->intensity(), 0.25f);
    // A second, different intensity on the same node shows that the value is written at each offer
    // and not just when the node is first taken over.
    look->setIntensity(0.75f);
    EXPECT_EQ(Factory::filterForFilterSource(look, node), node);
    EXPECT_EQ(node->intensity(), 0.75f);

    // The looks derive from one another; another look's node is never kept.
    const auto sky = offered<VEMetalImageCustomFilter08>();
    const auto classic = Factory::filterWithType(2);
    EXPECT_NE(Factory::filterForFilterSource(classic, sky), sky);
    // A dynamic cast accepts derived classes too, so it cannot decide about reuse among these
    // looks. The exact class has to match: a node of look 8 is turned down for number 2, and a
    // node of look 2 for number 1.
    const std::shared_ptr<VEMetalImageOutput> derived = offered<VEMetalImageCustomFilter02>();
    EXPECT_NE(Factory::filterForFilterSource(look, derived), derived);
}

TEST(VEFilterNodeReuse, ParameterlessEffectsKeepANodeOfTheirClass)
{
    // Number 26 has no values to hand over, so the class of the offered node settles the matter
    // alone.
    const auto flip = Factory::filterWithType(26);
    const std::shared_ptr<VEMetalImageOutput> flipNode = offered<VEMetalImageFlipFilter>();
    EXPECT_EQ(Factory::filterForFilterSource(flip, flipNode), flipNode);
    const std::shared_ptr<VEMetalImageOutput> mosaicNode = offered<VEMetalImageMosaicFilter>();
    EXPECT_NE(Factory::filterForFilterSource(flip, mosaicNode), mosaicNode);
}

TEST(VEFilterNodeReuse, BlursAndMosaics)
{
    // The radial blur always answers the clip's own node.
    const auto radial = Factory::filterWithType(23);
    const auto radialNode = offered<VEMetalImageRadialBlurFilter>();
    // The offered node has the matching class and is refused all the same, unlike the linear blur
    // below.
    EXPECT_NE(Factory::filterForFilterSource(radial, radialNode), radialNode);

    // The factory answers the base type, so the cast is needed to reach the blur's own setters; it
    // would give null if number 24 were made as another class.
    auto linear = std::dynamic_pointer_cast<VELinearBlurFilter>(Factory::filterWithType(24));
    linear->setCenter({0.2, 0.3});
    linear->setAngle(45);
    linear->setWidth(0.3f);
    linear->setStrength(70);
    const auto linearNode = offered<VEMetalImageLinearBlurFilter>();
    // Keeping the node is right only if center, angle, width and strength are all copied over. A
    // value left out would keep showing the setting of an earlier frame.
    EXPECT_EQ(Factory::filterForFilterSource(linear, linearNode), linearNode);
    EXPECT_EQ(linearNode->center(), QPointF(0.2, 0.3));
    EXPECT_EQ(linearNode->angle(), 45);
    EXPECT_EQ(linearNode->width(), 0.3f);
    EXPECT_EQ(linearNode->strength(), 70);

    // A mosaic's offered node is brought up to date, yet never kept.
    auto mosaic = std::dynamic_pointer_cast<VEMosaicFilter>(Factory::filterWithType(28));
    mosaic->setStrength(12);
    mosaic->setStartX(0.4f);
    const auto mosaicNode = offered<VEMetalImageMosaicFilter>();
    // This call has to come before the reads below: it writes the clip's values into the offered
    // node and then answers a different one.
    EXPECT_NE(Factory::filterForFilterSource(mosaic, mosaicNode), mosaicNode);
    EXPECT_EQ(mosaicNode->strength(), 12);
    EXPECT_EQ(mosaicNode->startX(), 0.4f);
    // Nothing here sets the type; 2 is what a new mosaic clip starts with.
    EXPECT_EQ(mosaicNode->mosaicType(), 2);

    // A plain clip holding a kind's number builds its node's defaults instead.
    auto plain = std::make_shared<VEFilterSource>();
    // Setting the number does not change the class of the object. This clip has no center or angle
    // to pass on, so a node of the right class for 24 is still not kept, and its old values cannot
    // leak into this clip.
    plain->setFilterType(24);
    EXPECT_NE(Factory::filterForFilterSource(plain, linearNode), linearNode);
}

TEST(VEFilterNodeReuse, LightnessDoesNotCompoundOnAReusedNode)
{
    auto lightness = std::dynamic_pointer_cast<VELightNessFilter>(Factory::filterWithType(39));
    lightness->setLightness(1.2f);
    const auto node = offered<VEMetalImageAdjustFilter>();
    EXPECT_EQ(Factory::filterForFilterSource(lightness, node), node);
    const VEColorMatrix once = node->matrix();
    // The matrix has to be rebuilt from the clip at each offer. Scaling the matrix already in the
    // node would give 1.2 * 1.2 = 1.44 at (0, 0) after this second pass instead of 1.2.
    EXPECT_EQ(Factory::filterForFilterSource(lightness, node), node);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(node->matrix().at(r, c), once.at(r, c));
    EXPECT_FLOAT_EQ(once.at(0, 0), 1.2f);
}

TEST(VEFilterNodeReuse, CustomLookupKeepsOnlyANodeShowingItsTable)
{
    auto lookup = std::dynamic_pointer_cast<VECustomLookupFilter>(Factory::filterWithType(46));
    lookup->setWannaLookUpPath(QStringLiteral("/tables/a.png"));
    // Intensity may change on a kept node, the table may not: the same path keeps the node and
    // passes on 0.5, another path means the node shows a different table and has to be replaced.
    lookup->setIntensity(0.5f);
    const auto same = offered<VEMetalImageLookupFilter>();
    same->setLoogupImagePath(QStringLiteral("/tables/a.png"));
    EXPECT_EQ(Factory::filterForFilterSource(lookup, same), same);
    EXPECT_EQ(same->intensity(), 0.5f);

    const auto other = offered<VEMetalImageLookupFilter>();
    other->setLoogupImagePath(QStringLiteral("/tables/b.png"));
    EXPECT_NE(Factory::filterForFilterSource(lookup, other), other);
}
