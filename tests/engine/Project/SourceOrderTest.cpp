#include "Core/Project/SourceOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// An element: its key and where it was before the sort, so equal keys
// show whether they kept their order.
using Item = std::pair<int, int>;

std::vector<Item> numbered(const std::vector<int>& keys)
{
    std::vector<Item> items;
    for (size_t i = 0; i < keys.size(); ++i)
        items.emplace_back(keys[i], static_cast<int>(i));
    return items;
}

void expectLikeStableSort(const std::vector<int>& keys)
{
    auto expected = numbered(keys);
    std::stable_sort(expected.begin(), expected.end(), [](const Item& a, const Item& b) { return a.first < b.first; });
    auto sorted = numbered(keys);
    sourceorder::stableSortByKey(sorted, [](const Item& item) { return item.first; });
    EXPECT_EQ(sorted, expected);
}

} // namespace

TEST(SourceOrder, OrdersAsAStableSortDoes)
{
    // An edit's typical lists: one element moved either way, ties around
    // it, elements at the ends, and lists far from any order.
    const std::vector<std::vector<int>> table{
        {},
        {7},
        {2, 1},
        {1, 2, 100, 4, 5},
        {1, 2, 3, 0, 4},
        {9, 1, 2, 3},
        {1, 2, 3, -1},
        {1, 5, 2, 3, 4},
        {3, 3, 1, 3, 3, 3},
        {3, 3, 5, 3, 3, 3},
        {1, 1, 2, 2, 0, 2, 2, 3, 3},
        {0, 4, 4, 4, 2, 4, 4, 6, 1, 8},
        {5, 4, 3, 2, 1, 0},
    };
    for (const auto& keys : table)
        expectLikeStableSort(keys);

    // Sorted lists of many ties with a few elements moved at random, and
    // shuffled ones past the point where the plain sort takes over.
    std::mt19937 random(20260613);
    for (int round = 0; round < 300; ++round) {
        std::vector<int> keys(1 + random() % 400);
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i] = static_cast<int>(i / 3);
        const int moves = static_cast<int>(random() % (round < 250 ? 4 : 200));
        for (int m = 0; m < moves; ++m)
            keys[random() % keys.size()] = static_cast<int>(random() % (keys.size() / 3 + 2)) - 1;
        expectLikeStableSort(keys);
    }
}
