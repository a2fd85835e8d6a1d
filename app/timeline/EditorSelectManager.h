#pragma once
// The editor's one selection besides the clips: a timeline marker, a track
// transition, a clip's effect button, or nothing. Storing replaces the
// previous value and does nothing else.

#include <memory>
#include <variant>

struct TrackMark;
class VESource;
class VETrackTransition;

// A clip's effect button: {"source": clip, "type": 16}.
struct EffectButtonSelection {
    std::shared_ptr<VESource> source;
    static constexpr int kType = 16;
};

class EditorSelectManager {
public:
    using SelectedData = std::variant<std::monostate, std::shared_ptr<TrackMark>, std::shared_ptr<VETrackTransition>,
                                      EffectButtonSelection>;

    static EditorSelectManager& manager();

    const SelectedData& selectedData() const { return m_selectedData; }
    void setSelectedData(SelectedData data) { m_selectedData = std::move(data); }

private:
    EditorSelectManager() = default;
    SelectedData m_selectedData;
};
