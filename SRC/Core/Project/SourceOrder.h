#pragma once
// Ordering of clip lists by a key (their start), as std::stable_sort orders
// them, in time proportional to the list when only a few clips are out of
// place. An edit changes one or two clips of a list that was in order
// before, and the lists of a large project hold thousands of clips: a full
// sort per edit read every clip's key many times over.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace sourceorder {

// Reorders `list` exactly as std::stable_sort(list, key(a) < key(b)) would:
// equal keys keep their order. Each element's key is read once. The
// elements that are not in a non-decreasing run (those an edit moved) are
// taken out, sorted by key and position, and merged back by key and
// position, which is the one order a stable sort gives. With many elements
// out of place it falls back to a plain stable sort.
template <typename List, typename Key>
void stableSortByKey(List& list, Key key)
{
    const size_t count = list.size();
    if (count < 2)
        return;
    using KeyType = decltype(key(list[0]));
    std::vector<KeyType> keys;
    keys.reserve(count);
    for (const auto& item : list)
        keys.push_back(key(item));

    // The run kept in place (positions, keys non-decreasing) and the others.
    std::vector<size_t> kept;
    std::vector<size_t> moved;
    kept.reserve(count);
    const size_t limit = 16 + count / 64;
    for (size_t i = 0; i < count; ++i) {
        if (kept.empty() || !(keys[i] < keys[kept.back()])) {
            kept.push_back(i);
            continue;
        }
        // The run's last element may be the one out of place (moved later
        // in time): it goes when this one fits after the element before it
        // and the next one fits after this one.
        const bool dropLast = (kept.size() == 1 || !(keys[i] < keys[kept[kept.size() - 2]]))
            && (i + 1 == count || !(keys[i + 1] < keys[i]));
        if (dropLast) {
            moved.push_back(kept.back());
            kept.back() = i;
        } else {
            moved.push_back(i);
        }
        if (moved.size() > limit) {
            std::stable_sort(list.begin(), list.end(), [&key](const auto& a, const auto& b) { return key(a) < key(b); });
            return;
        }
    }
    if (moved.empty())
        return;
    // By key, then by position: the order a stable sort keeps for equal keys.
    auto before = [&keys](size_t a, size_t b) { return keys[a] < keys[b] || (!(keys[b] < keys[a]) && a < b); };
    std::sort(moved.begin(), moved.end(), before);
    List ordered;
    ordered.reserve(count);
    size_t k = 0;
    for (size_t m : moved) {
        while (k < kept.size() && before(kept[k], m))
            ordered.push_back(std::move(list[kept[k++]]));
        ordered.push_back(std::move(list[m]));
    }
    while (k < kept.size())
        ordered.push_back(std::move(list[kept[k++]]));
    list = std::move(ordered);
}

// The order of the project's asset and filter lists: by start, compared in
// single precision, equal ones keeping their order.
template <typename List>
void sortByStart(List& list)
{
    stableSortByKey(list, [](const auto& clip) { return static_cast<float>(clip->startTime()); });
}

} // namespace sourceorder
