// The project's ordered lists kept from what the clips report: the start
// order of the asset and filter lists, each track's clip list with its
// container numbers, and the duration. Each list remembers the clips
// reported since it was last brought up to date and places only those
// again; a list changed from outside the project's own operations, or with
// too many reports, is made again from the three clip lists.

#include "Core/Project/ProjectPlacement.h"

#include "Core/Parameters/VEFilterSource.h"
#include "Core/Player/VEVideoCustomConfig.h"
#include "Core/Project/SourceOrder.h"
#include "Core/Project/VEContainer.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"

#include <algorithm>
#include <utility>

// ---- The state -------------------------------------------------------------------------------

void VEProject::PlacementState::Reported::add(const VESource* clip)
{
    if (whole || holds(clip))
        return;
    if (clips.size() >= kMostReported) {
        whole = true;
        clips.clear();
        return;
    }
    clips.push_back(clip);
}

bool VEProject::PlacementState::Reported::holds(const VESource* clip) const
{
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

bool VEProject::PlacementState::Shape::operator==(const Shape& other) const
{
    for (int i = 0; i < 3; ++i) {
        if (storage[i] != other.storage[i] || size[i] != other.size[i] || ends[i][0] != other.ends[i][0]
            || ends[i][1] != other.ends[i][1])
            return false;
    }
    return true;
}

const int* VEProject::PlacementState::listOf(const VESource* clip) const
{
    const auto it = members.find(clip);
    return it == members.end() ? nullptr : &it->second;
}

namespace {

// The project's order of a track's clips: by start, then by list (assets,
// filters, annotations), then by place in that list, the order of a stable
// sort of the three lists' clips by start.
struct TrackKey {
    double start = 0;
    int list = 0;
    const VESource* clip = nullptr;
};

} // namespace

void VEProject::checkPlacementShape()
{
    PlacementState& p = *m_placement;
    PlacementState::Shape now;
    now.describe(0, m_assetClips);
    now.describe(1, m_filterSources);
    now.describe(2, m_annotations);
    if (p.shapeKnown && now == p.shape)
        return;
    p.shape = now;
    p.shapeKnown = true;
    p.members.clear();
    p.members.reserve(m_assetClips.size() + m_filterSources.size() + m_annotations.size());
    for (const auto& clip : m_assetClips)
        p.members.emplace(clip.get(), 0);
    for (const auto& clip : m_filterSources)
        p.members.emplace(clip.get(), 1);
    for (const auto& clip : m_annotations)
        p.members.emplace(clip.get(), 2);
    p.assets.whole = p.filters.whole = p.duration.whole = true;
    p.tracks.clear();
}

void VEProject::clipListChanged(const VESource& clip, bool added)
{
    PlacementState& p = *m_placement;
    std::lock_guard lock(p.mutex);
    // What changed before this insertion or removal, from outside, is
    // noticed first; this change is then known.
    const PlacementState::Shape before = p.shape;
    const bool known = p.shapeKnown;
    PlacementState::Shape now;
    now.describe(0, m_assetClips);
    now.describe(1, m_filterSources);
    now.describe(2, m_annotations);
    int list = -1;
    for (int i = 0; i < 3; ++i)
        if (now.size[i] != before.size[i])
            list = i;
    // One list one clip longer or shorter, the others as they were: only
    // then is the change this one alone.
    bool alone = known && list >= 0;
    for (int i = 0; alone && i < 3; ++i) {
        if (i == list)
            alone = now.size[i] == before.size[i] + (added ? 1 : -1);
        else
            alone = now.storage[i] == before.storage[i] && now.size[i] == before.size[i]
                && now.ends[i][0] == before.ends[i][0] && now.ends[i][1] == before.ends[i][1];
    }
    if (!alone) {
        p.shapeKnown = false;
        checkPlacementShape();
        return;
    }
    p.shape = now;
    if (added)
        p.members[&clip] = list;
    else
        p.members.erase(&clip);
    p.assets.add(&clip);
    p.filters.add(&clip);
    p.duration.add(&clip);
    if (const auto track = p.tracks.find(clip.trackIndex()); track != p.tracks.end())
        track->second.add(&clip);
}

void VEProject::sourcePlacementChanged(const VESource* source, int64_t from, int64_t to)
{
    PlacementState& p = *m_placement;
    std::lock_guard lock(p.mutex);
    p.assets.add(source);
    p.filters.add(source);
    p.duration.add(source);
    for (const int64_t index : {from, to}) {
        if (const auto track = p.tracks.find(index); track != p.tracks.end())
            track->second.add(source);
    }
}

// ---- The start order ------------------------------------------------------------------------

namespace {

// Places the reported clips of a list that was in start order before they
// changed again, as a stable sort by start (in single precision) would: the
// others keep their order, so each reported clip goes after every clip of an
// earlier start, or of the same start and an earlier place in the list.
template <typename List>
void placeReported(List& list, const std::vector<const VESource*>& reported)
{
    if (reported.empty())
        return;
    using Item = typename List::value_type;
    struct Taken {
        float key;
        size_t place;
        Item item;
    };
    std::vector<Taken> taken;
    std::vector<size_t> places; // the kept clips' places before
    places.reserve(list.size());
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (std::find(reported.begin(), reported.end(), list[i].get()) != reported.end()) {
            taken.push_back({static_cast<float>(list[i]->startTime()), i, std::move(list[i])});
            continue;
        }
        if (kept != i)
            list[kept] = std::move(list[i]);
        places.push_back(i);
        ++kept;
    }
    list.resize(kept);
    std::sort(taken.begin(), taken.end(),
              [](const Taken& a, const Taken& b) { return a.key < b.key || (!(b.key < a.key) && a.place < b.place); });
    for (Taken& t : taken) {
        // The first kept clip that a stable sort puts after this one.
        size_t lo = 0, hi = list.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            const float key = static_cast<float>(list[mid]->startTime());
            if (key < t.key || (!(t.key < key) && places[mid] < t.place))
                lo = mid + 1;
            else
                hi = mid;
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(lo), std::move(t.item));
        places.insert(places.begin() + static_cast<std::ptrdiff_t>(lo), t.place);
    }
}

} // namespace

void VEProject::sortClipListsByStart()
{
    EditLock lock(*this);
    PlacementState& p = *m_placement;
    std::lock_guard placement(p.mutex);
    checkPlacementShape();
    auto order = [&](auto& list, PlacementState::Reported& reported) {
        if (reported.whole)
            sourceorder::sortByStart(list);
        else
            placeReported(list, reported.clips);
        reported.settle();
    };
    order(m_assetClips, p.assets);
    order(m_filterSources, p.filters);
    // Ordering moves clips, not in or out of the lists: the shape it leaves is known.
    p.shape.describe(0, m_assetClips);
    p.shape.describe(1, m_filterSources);
}

// ---- Track lists ------------------------------------------------------------------------------

void VEProject::gatherTrackSources(VETrackItem& track)
{
    const int64_t index = track.m_trackIndex;
    auto number = [](const VESourceList& list, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            list[i]->container()->setIndex(static_cast<int64_t>(i));
    };
    auto gatherWhole = [&] {
        VESourceList list;
        auto collect = [&](const auto& clips) {
            for (const auto& clip : clips)
                if (clip && clip->trackIndex() == index)
                    list.push_back(clip);
        };
        collect(m_assetClips);
        collect(m_filterSources);
        collect(m_annotations);
        sourceorder::stableSortByKey(list, [](const auto& clip) { return clip->startTime(); });
        number(list, 0, list.size());
        return list;
    };

    PlacementState& p = *m_placement;
    std::lock_guard placement(p.mutex);
    checkPlacementShape();
    PlacementState::TrackList& entry = p.tracks[index];
    const VESourceList* previous = track.m_sources ? &*track.m_sources : nullptr;
    const bool trusted = !entry.whole && previous && entry.track == &track
        && entry.storage == static_cast<const void*>(previous->data()) && entry.size == previous->size();
    if (trusted && entry.clips.empty())
        return; // nothing on the track changed since
    if (!trusted) {
        track.m_sources = gatherWhole();
    } else {
        // In place: the list without the reported clips, then each reported
        // clip still in a list and on this track placed by start, list and
        // place in that list. Moving the clips' pointers, not copying them,
        // leaves the clips themselves unread.
        VESourceList& list = *track.m_sources;
        std::vector<const VESource*> before;
        before.reserve(list.size());
        for (const auto& clip : list)
            before.push_back(clip.get());
        std::erase_if(list, [&](const auto& clip) { return entry.holds(clip.get()); });
        auto placeIn = [&](const TrackKey& key) {
            // Only clips of the same start and list need their places compared.
            auto at = [&](const VESource* clip, int which) -> size_t {
                auto find = [clip](const auto& clips) {
                    const auto same = [clip](const auto& c) { return c.get() == clip; };
                    return size_t(std::find_if(clips.begin(), clips.end(), same) - clips.begin());
                };
                return which == 0 ? find(m_assetClips) : which == 1 ? find(m_filterSources) : find(m_annotations);
            };
            auto earlier = [&](const VESource* clip) {
                const double start = clip->startTime();
                if (start != key.start)
                    return start < key.start;
                const int* which = p.listOf(clip);
                const int list = which ? *which : 3;
                if (list != key.list)
                    return list < key.list;
                return at(clip, list) < at(key.clip, list);
            };
            size_t lo = 0, hi = list.size();
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                if (earlier(list[mid].get()))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo;
        };
        for (const VESource* clip : entry.clips) {
            const int* which = p.listOf(clip);
            // A member is held by its list, so it can be read.
            if (!which || clip->trackIndex() != index)
                continue;
            const size_t at = placeIn(TrackKey{clip->startTime(), *which, clip});
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at),
                        std::const_pointer_cast<VESource>(clip->shared_from_this()));
        }
        // Only the places that changed are numbered again.
        size_t first = 0;
        while (first < list.size() && first < before.size() && list[first].get() == before[first])
            ++first;
        size_t last = list.size();
        if (list.size() == before.size()) {
            while (last > first && list[last - 1].get() == before[last - 1])
                --last;
        }
        number(list, first, last);
    }
    entry.settle();
    entry.track = &track;
    entry.storage = track.m_sources->data();
    entry.size = track.m_sources->size();
}

// ---- Duration ------------------------------------------------------------------------------------

void VEProject::resetDuration()
{
    EditLock lock(*this);
    if (VEVideoCustomConfig::isPrevailForProjectDurationUseLastClipSource()) {
        m_duration = m_assetClips.empty() ? 0 : m_assetClips.back()->endTime();
        return;
    }
    PlacementState& p = *m_placement;
    std::lock_guard placement(p.mutex);
    checkPlacementShape();
    // The latest end moves back only when the clip that ends there changed
    // or left: only then are all clips read again.
    if (p.duration.whole || p.duration.holds(p.latestClip)) {
        p.latestEnd = 0;
        p.latestClip = nullptr;
        auto reach = [&](const auto& list) {
            for (const auto& source : list) {
                if (!p.latestClip || source->endTime() > p.latestEnd) {
                    p.latestEnd = std::max(0.0, source->endTime());
                    p.latestClip = source.get();
                }
            }
        };
        reach(m_assetClips);
        reach(m_annotations);
        reach(m_filterSources);
    } else {
        for (const VESource* clip : p.duration.clips) {
            if (p.listOf(clip) && clip->endTime() > p.latestEnd) {
                p.latestEnd = clip->endTime();
                p.latestClip = clip;
            }
        }
    }
    p.duration.settle();
    m_duration = p.latestEnd;
}
