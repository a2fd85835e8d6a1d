#pragma once
// What a project's clips reported about their starts, durations and tracks
// since each of the project's ordered lists was last brought up to date
// (VEProject's own part; see VEProjectPlacement.cpp). An edit changes a few
// clips of a project that holds thousands, so the start order of the asset
// and filter lists, each track's list and the duration place again only the
// clips reported, instead of reading every clip of the project per edit.

#include "Core/Project/VEProject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

class VESource;
class VETrackItem;

struct VEProject::PlacementState {
    // More reports than this and a list is rebuilt whole: a load or a track
    // move renumbers clips by the hundred.
    static constexpr size_t kMostReported = 32;

    // The clips reported since one list was brought up to date, or `whole`
    // when it has to be made again from the three clip lists.
    struct Reported {
        std::vector<const VESource*> clips;
        bool whole = true;
        void add(const VESource* clip);
        void settle()
        {
            clips.clear();
            whole = false;
        }
        bool holds(const VESource* clip) const;
    };
    // A track's list as its last gathering left it: the track, and the
    // list's storage, so a list set from outside is noticed.
    struct TrackList : Reported {
        const VETrackItem* track = nullptr;
        const void* storage = nullptr;
        size_t size = 0;
    };
    // The three clip lists' sizes, storage and ends: they change with every
    // insertion and removal, so lists changed from outside the project's own
    // operations are noticed and rebuilt whole.
    struct Shape {
        const void* storage[3] = {};
        const void* ends[3][2] = {};
        size_t size[3] = {};
        bool operator==(const Shape& other) const;
        template <typename List>
        void describe(int i, const List& list)
        {
            storage[i] = list.data();
            size[i] = list.size();
            ends[i][0] = list.empty() ? nullptr : static_cast<const void*>(list.front().get());
            ends[i][1] = list.empty() ? nullptr : static_cast<const void*>(list.back().get());
        }
    };

    // Which list holds a clip (0 assets, 1 filters, 2 annotations): made from
    // the lists when their shape was not the known one, then kept by the
    // project's own insertions and removals.
    const int* listOf(const VESource* clip) const;

    std::mutex mutex;
    Shape shape;
    bool shapeKnown = false;
    std::unordered_map<const VESource*, int> members;
    Reported assets, filters, duration;
    std::map<int64_t, TrackList> tracks;
    double latestEnd = 0;                   // the duration the clips give
    const VESource* latestClip = nullptr;   // a clip that ends there
};
