/*
 * Keeps groups of linked clips together with the link mark that each clip carries itself. A link
 * set holds groups, and a group shares ownership of its clips. Membership and mark are separate: a
 * member missing from the project stays in its group but loses the mark, and an update can set it
 * again once the clip is back. Loading matches saved identifiers against clips passed in, so the
 * clips must exist first. Adding or deleting a group through the link set requests a project save,
 * while changing a group directly does not.
 */
#include "Core/Project/VESourceLink.h"

#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>

using namespace veplist;

namespace {

// Compares pointers, so two clip objects with equal identifiers count as different clips.
bool contains(const std::vector<std::shared_ptr<VESource>>& list, const std::shared_ptr<VESource>& source)
{
    return std::find(list.begin(), list.end(), source) != list.end();
}

// A set to look clips up in: groups ask for each member whether the project
// holds it, and a project holds thousands of clips.
std::unordered_set<const VESource*> setOf(const std::vector<std::shared_ptr<VESource>>& sources)
{
    // Holds plain addresses without ownership, so the clips must outlive the set.
    std::unordered_set<const VESource*> set;
    set.reserve(sources.size());
    for (const auto& source : sources)
        set.insert(source.get());
    return set;
}

// With no current project the list is empty, and an update based on it unlinks every member.
std::vector<std::shared_ptr<VESource>> currentProjectSources()
{
    const auto project = VEProjectManager::defaultManager()->currentProject();
    return project ? project->allSources() : std::vector<std::shared_ptr<VESource>>();
}

void saveCurrentProject()
{
    if (const auto project = VEProjectManager::defaultManager()->currentProject())
        project->save(true);
}

} // namespace

std::shared_ptr<VESourceGroup> VESourceGroup::initWithParameterDictionary(
    const std::optional<QVariantMap>& dictionary, const std::vector<std::shared_ptr<VESource>>& sources)
{
    auto group = std::make_shared<VESourceGroup>();
    if (!dictionary)
        return group;
    for (const QVariant& entry : listValue(dictionary->value(QStringLiteral("sources")))) {
        const QString id = stringValue(entry);
        // An entry without text is skipped, since it would otherwise match clips whose own
        // identifier is empty.
        if (id.isEmpty())
            continue;
        // The scan goes on after a match, so clips sharing an identifier all join. The outer loop
        // sets the order: "b", "a" saved against clips a, b, c gives b, a.
        for (const auto& source : sources) {
            if (source && source->sourceID() == id) {
                source->setIsLink(true);
                group->m_allSources.push_back(source);
            }
        }
    }
    return group;
}

QVariantMap VESourceGroup::dictionaryOfParameter() const
{
    // Members are written whether marked or not, and the mark itself is not saved; loading marks
    // each clip it finds.
    QVariantList ids;
    for (const auto& source : m_allSources)
        ids << source->sourceID();
    return {{QStringLiteral("sources"), ids}};
}

std::shared_ptr<VESourceGroup> VESourceGroup::copy() const
{
    auto group = std::make_shared<VESourceGroup>();
    // Copies the list directly instead of calling addSources, so no mark changes. Both groups then
    // point to the same clips, and a mark set through one shows in the other.
    group->m_allSources = m_allSources;
    return group;
}

std::vector<std::shared_ptr<VESource>> VESourceGroup::sources() const
{
    std::vector<std::shared_ptr<VESource>> linked;
    for (const auto& source : m_allSources)
        if (source->isLink())
            linked.push_back(source);
    // A link needs two clips: with a marked and b unmarked the result is empty, not a alone.
    if (linked.size() == 1)
        linked.clear();
    return linked;
}

void VESourceGroup::addSources(const std::vector<std::shared_ptr<VESource>>& sources)
{
    for (const auto& source : sources) {
        // An existing member is passed over entirely, so its mark stays as it was.
        if (!source || contains(m_allSources, source))
            continue;
        m_allSources.push_back(source);
        source->setIsLink(true);
    }
}

void VESourceGroup::deleteSources(const std::vector<std::shared_ptr<VESource>>& sources)
{
    // Clips outside the group keep their marks. The list must not be this group's own
    // allSources(), because erasing would change the vector being walked.
    for (const auto& source : sources) {
        auto it = std::find(m_allSources.begin(), m_allSources.end(), source);
        if (it == m_allSources.end())
            continue;
        m_allSources.erase(it);
        source->setIsLink(false);
    }
}

void VESourceGroup::updateSourcesState(bool isLink)
{
    for (const auto& source : m_allSources)
        source->setIsLink(isLink);
}

bool VESourceGroup::sourceGroupIsSameWithSources(const std::vector<std::shared_ptr<VESource>>& sources) const
{
    const auto linked = this->sources();
    // Order does not matter. Comparing sizes first rejects a mere subset; an empty list matches a
    // group with fewer than two marked members.
    return sources.size() == linked.size()
        && std::all_of(sources.begin(), sources.end(), [&](const auto& source) { return contains(linked, source); });
}

void VESourceGroup::removeAllSource()
{
    m_allSources.clear();
}

void VESourceGroup::updateSources()
{
    updateSources(currentProjectSources());
}

void VESourceGroup::updateSources(const std::vector<std::shared_ptr<VESource>>& projectSources)
{
    // Builds a set on each call; a caller with many groups should build it once and use the
    // overload below.
    updateSources(setOf(projectSources));
}

void VESourceGroup::updateSources(const std::unordered_set<const VESource*>& projectSources)
{
    int inProject = 0;
    // Remembers the latest member found, because the marks are set before the count is known. For
    // members a, b, c with only a in the project, a is marked first and unmarked after the loop.
    std::shared_ptr<VESource> last;
    for (const auto& source : m_allSources) {
        const bool present = projectSources.count(source.get()) != 0;
        source->setIsLink(present);
        if (present) {
            ++inProject;
            last = source;
        }
    }
    // A count of one guarantees that last is set; with none found it is still null and is not
    // touched.
    if (inProject == 1)
        last->setIsLink(false);
}

std::shared_ptr<VESourceLink> VESourceLink::initWithParameterDictionary(
    const std::optional<QVariantMap>& dictionary, const std::vector<std::shared_ptr<VESource>>& sources)
{
    auto link = std::make_shared<VESourceLink>();
    if (!dictionary)
        return link;
    // A group whose identifiers match no clip is still kept, as an empty group.
    for (const QVariant& entry : listValue(dictionary->value(QStringLiteral("linkArray"))))
        link->m_linkArray.push_back(VESourceGroup::initWithParameterDictionary(mapValue(entry), sources));
    return link;
}

QVariantMap VESourceLink::dictionaryOfParameter() const
{
    QVariantList groups;
    for (const auto& group : m_linkArray)
        groups << group->dictionaryOfParameter();
    return {{QStringLiteral("linkArray"), groups}};
}

std::shared_ptr<VESourceLink> VESourceLink::copy() const
{
    return std::make_shared<VESourceLink>();
}

std::vector<std::shared_ptr<VESourceGroup>> VESourceLink::fetchSourceGroupWithSources(
    const std::vector<std::shared_ptr<VESource>>& sources) const
{
    // Searches all members, including unmarked ones. For clips b, a and groups {a}, {b} the result
    // is {b}, {a}.
    std::vector<std::shared_ptr<VESourceGroup>> found;
    for (const auto& source : sources)
        for (const auto& group : m_linkArray)
            if (contains(group->allSources(), source) && std::find(found.begin(), found.end(), group) == found.end())
                found.push_back(group);
    return found;
}

std::shared_ptr<VESourceGroup> VESourceLink::addGroupWithSources(const std::vector<std::shared_ptr<VESource>>& sources)
{
    auto group = std::make_shared<VESourceGroup>();
    // Other groups are not checked, so a clip may belong to several.
    group->addSources(sources);
    m_linkArray.push_back(group);
    saveCurrentProject();
    return group;
}

void VESourceLink::addSourceGroup(const std::shared_ptr<VESourceGroup>& group)
{
    if (group && std::find(m_linkArray.begin(), m_linkArray.end(), group) == m_linkArray.end()) {
        // Marks every member, in the project or not; the next updateSourceLink corrects this.
        group->updateSourcesState(true);
        m_linkArray.push_back(group);
    }
    saveCurrentProject();
}

void VESourceLink::deleteGroupWithGroup(const std::shared_ptr<VESourceGroup>& group)
{
    auto it = std::find(m_linkArray.begin(), m_linkArray.end(), group);
    if (it != m_linkArray.end()) {
        // Must come before the erase: group may refer to the very element of m_linkArray that the
        // erase removes.
        group->updateSourcesState(false);
        m_linkArray.erase(it);
    }
    saveCurrentProject();
}

void VESourceLink::updateSourceLink()
{
    updateSourceLink(currentProjectSources());
}

void VESourceLink::updateSourceLink(const std::vector<std::shared_ptr<VESource>>& projectSources)
{
    // Without groups there is nothing to mark, so building the set is spared.
    if (!m_linkArray.empty())
        updateSourceLink(setOf(projectSources));
}

void VESourceLink::updateSourceLink(const std::unordered_set<const VESource*>& projectSources)
{
    // Groups are handled in order, so a clip in several groups ends with the mark the last one
    // gives it.
    for (const auto& group : m_linkArray)
        group->updateSources(projectSources);
}

int VESourceLink::fetchLinkStateWithSources(const std::vector<std::shared_ptr<VESource>>& sources) const
{
    if (sources.size() < 2)
        return 0;
    // With one group of marked clips a and b: a, b gives 1, while a, c gives 2, as do clips in no
    // group.
    for (const auto& group : fetchSourceGroupWithSources(sources))
        if (group->sourceGroupIsSameWithSources(sources))
            return 1;
    return 2;
}
