// Fresh nodes built from the real shader library, one per filter number:
// each wired number must find its kernels, and the numbers whose node kinds
// are not built yet must answer no node rather than a wrong one.

#include "Core/Parameters/VEFilterSource.h"

#include "Core/Metal/VEMetalImageOutput.h"

#include <gtest/gtest.h>

#include <set>

TEST(VEFilterFreshNode, EveryWiredNumberBuildsItsNode)
{
    const std::set<int> wired = {1,  2,  3,  8,  11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24,
                                 26, 27, 28, 29, 32, 33, 34, 36, 37, 38, 39, 46, 48, 50};
    for (int type = 1; type <= 51; ++type) {
        auto filter = VEFilterSource::filterWithType(type);
        ASSERT_TRUE(filter) << type;
        const auto node = filter->fetchFilterObject();
        EXPECT_EQ(node != nullptr, wired.count(type) == 1) << "filter number " << type;
    }
}
