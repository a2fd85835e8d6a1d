#pragma once
// The clips selected together in the engine timeline, shared by the process.
// The component that tracks the selection changes the list; the context
// menus only read it.

#include <cstdint>
#include <memory>
#include <vector>

class VESource;

class VESourceMultiSelectManager {
public:
    static VESourceMultiSelectManager& sourceMultiSelectManager();

    std::vector<std::shared_ptr<VESource>>& currentSelectSources() { return m_currentSelectSources; }
    const std::vector<std::shared_ptr<VESource>>& currentSelectSources() const { return m_currentSelectSources; }
    void setCurrentSelectSources(std::vector<std::shared_ptr<VESource>> value)
    {
        m_currentSelectSources = std::move(value);
    }

    // Lowest and highest track of the selection as of the last reloadInfo.
    int64_t minTrackIndex() const { return m_minTrackIndex; }
    void setMinTrackIndex(int64_t value) { m_minTrackIndex = value; }
    int64_t maxTrackIndex() const { return m_maxTrackIndex; }
    void setMaxTrackIndex(int64_t value) { m_maxTrackIndex = value; }
    // Modifier keys held while selecting; stored for the selection tracker.
    bool holdCommand() const { return m_holdCommand; }
    void setHoldCommand(bool value) { m_holdCommand = value; }
    bool holdShift() const { return m_holdShift; }
    void setHoldShift(bool value) { m_holdShift = value; }

    // With fewer than two clips both bounds are the first clip's track (0 for
    // none); otherwise the smallest and largest track over the selection.
    void reloadInfo();

private:
    VESourceMultiSelectManager() = default;

    std::vector<std::shared_ptr<VESource>> m_currentSelectSources;
    int64_t m_minTrackIndex = 0;
    int64_t m_maxTrackIndex = 0;
    bool m_holdCommand = false;
    bool m_holdShift = false;
};
