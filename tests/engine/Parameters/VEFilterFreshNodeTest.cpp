// Fresh nodes built from the real shader library, one per filter number:
// each number with a node must find its kernels and build a node of its own
// kind; the numbers without one answer no node.

#include "Core/Parameters/VEFilterNodeKinds.h"
#include "Core/Parameters/VEFilterSource.h"

#include "Core/Metal/VEMetalImageOutput.h"

#include <gtest/gtest.h>

#include <set>

TEST(VEFilterFreshNode, EveryWiredNumberBuildsItsNode)
{
    std::set<int> wired;
    for (int type = 1; type <= 39; ++type)
        wired.insert(type);
    for (int type : {46, 47, 48, 49, 50, 51})
        wired.insert(type);
    for (int type = 1; type <= 51; ++type) {
        auto filter = VEFilterSource::filterWithType(type);
        ASSERT_TRUE(filter) << type;
        const auto node = filter->fetchFilterObject();
        EXPECT_EQ(node != nullptr, wired.count(type) == 1) << "filter number " << type;
        if (node) {
            EXPECT_TRUE(VEFilterNodeKinds::isNodeOfFilterType(node, type)) << "filter number " << type;
        }
    }
}
