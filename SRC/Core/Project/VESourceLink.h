#pragma once
// Groups of linked clips, saved as lists of clip identifiers.

#include <QVariantMap>

#include <memory>
#include <optional>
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

private:
    std::vector<std::shared_ptr<VESourceGroup>> m_linkArray;
};
