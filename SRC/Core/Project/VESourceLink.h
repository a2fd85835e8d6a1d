#pragma once
// Groups of linked clips, saved as lists of clip identifiers.

#include <QVariantMap>

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class VESource;

class VESourceGroup {
public:
    VESourceGroup() = default;
    // Every given clip whose identifier is listed under "sources" joins the
    // group, in the listed order, and is marked linked; unknown identifiers drop.
    static std::shared_ptr<VESourceGroup> initWithParameterDictionary(
        const std::optional<QVariantMap>& dictionary, const std::vector<std::shared_ptr<VESource>>& sources);
    QVariantMap dictionaryOfParameter() const;
    // A new group holding the same clip objects.
    std::shared_ptr<VESourceGroup> copy() const;

    std::vector<std::shared_ptr<VESource>>& allSources() { return m_allSources; }
    const std::vector<std::shared_ptr<VESource>>& allSources() const { return m_allSources; }
    // The linked members; empty when only one is left.
    std::vector<std::shared_ptr<VESource>> sources() const;
    void addSources(const std::vector<std::shared_ptr<VESource>>& sources);
    void deleteSources(const std::vector<std::shared_ptr<VESource>>& sources);
    void updateSourcesState(bool isLink);
    // True when the list holds as many clips as `sources()` and each is among them.
    bool sourceGroupIsSameWithSources(const std::vector<std::shared_ptr<VESource>>& sources) const;
    // Empties the group; the members keep their marks.
    void removeAllSource();
    // Marks each member linked when it is among the project's clips and
    // unlinked otherwise; a member left alone in the project is unlinked too.
    // Without a list the current project's clips count.
    void updateSources();
    void updateSources(const std::vector<std::shared_ptr<VESource>>& projectSources);
    void updateSources(const std::unordered_set<const VESource*>& projectSources);

private:
    std::vector<std::shared_ptr<VESource>> m_allSources;
};

class VESourceLink {
public:
    VESourceLink() = default;
    static std::shared_ptr<VESourceLink> initWithParameterDictionary(
        const std::optional<QVariantMap>& dictionary, const std::vector<std::shared_ptr<VESource>>& sources);
    QVariantMap dictionaryOfParameter() const;
    // A new, empty link set: groups are not copied.
    std::shared_ptr<VESourceLink> copy() const;

    std::vector<std::shared_ptr<VESourceGroup>>& linkArray() { return m_linkArray; }
    const std::vector<std::shared_ptr<VESourceGroup>>& linkArray() const { return m_linkArray; }

    // The groups holding any of the clips, each once, in the order of the
    // clips and then of `linkArray`.
    std::vector<std::shared_ptr<VESourceGroup>> fetchSourceGroupWithSources(
        const std::vector<std::shared_ptr<VESource>>& sources) const;
    // The changes below schedule a save of the current project.
    std::shared_ptr<VESourceGroup> addGroupWithSources(const std::vector<std::shared_ptr<VESource>>& sources);
    // A group already in the set is not added twice.
    void addSourceGroup(const std::shared_ptr<VESourceGroup>& group);
    void deleteGroupWithGroup(const std::shared_ptr<VESourceGroup>& group);
    // Brings every clip's mark in step with the groups; without a list the
    // current project's clips count.
    void updateSourceLink();
    void updateSourceLink(const std::vector<std::shared_ptr<VESource>>& projectSources);
    void updateSourceLink(const std::unordered_set<const VESource*>& projectSources);
    // 0 for fewer than two clips; 1 when a group holding any of them has
    // exactly these clips as its linked members; 2 otherwise.
    int fetchLinkStateWithSources(const std::vector<std::shared_ptr<VESource>>& sources) const;

private:
    std::vector<std::shared_ptr<VESourceGroup>> m_linkArray;
};
