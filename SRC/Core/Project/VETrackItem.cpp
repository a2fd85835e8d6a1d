/*
 * Converts a track to and from its saved dictionary and keeps its clip list, which is filled on
 * first read. The list is an optional: unset means not gathered yet, while an empty vector is a
 * finished answer. The project is held weakly, so a track that has outlived it gets an empty list.
 */
#include "Core/Project/VETrackItem.h"

#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"

#include <algorithm>

using namespace veplist;

std::shared_ptr<VETrackItem> VETrackItem::initWithParameterDictionary(const std::optional<QVariantMap>& dictionary)
{
    auto track = std::make_shared<VETrackItem>();
    if (!dictionary) {
        // The member starts as true, so it is the one field to clear by hand here.
        track->m_visible = false;
        return track;
    }
    const QVariantMap& d = *dictionary;
    track->m_visible = d.contains(QStringLiteral("visible")) ? boolAt(d, "visible") : true;
    track->m_trackIndex = intAt(d, "trackIndex");
    track->m_trackType = intAt(d, "trackType");
    track->m_lock = boolAt(d, "lock");
    track->m_mute = boolAt(d, "mute");
    track->m_highlight = boolAt(d, "highlight");
    return track;
}

QVariantMap VETrackItem::dictionaryOfParameter() const
{
    // Selection, open key frames, source type and annotation hiding are not saved, so a loaded
    // track has their defaults.
    return {
        {QStringLiteral("visible"), m_visible},
        {QStringLiteral("trackIndex"), static_cast<qlonglong>(m_trackIndex)},
        {QStringLiteral("trackType"), static_cast<qlonglong>(m_trackType)},
        {QStringLiteral("lock"), m_lock},
        {QStringLiteral("mute"), m_mute},
        {QStringLiteral("highlight"), m_highlight},
    };
}

std::shared_ptr<VETrackItem> VETrackItem::copy() const
{
    auto track = std::make_shared<VETrackItem>();
    track->m_visible = m_visible;
    track->m_lock = m_lock;
    track->m_highlight = m_highlight;
    track->m_mute = m_mute;
    track->m_trackIndex = m_trackIndex;
    track->m_trackType = m_trackType;
    track->m_project = m_project;
    // A list not gathered yet stays unset, and the copy gathers its own on first read.
    if (m_sources)
        track->m_sources = *m_sources;
    return track;
}

const std::vector<std::shared_ptr<VESource>>& VETrackItem::sources()
{
    if (!m_sources)
        resetSources();
    // Relies on resetSources leaving the optional set on both of its paths.
    return *m_sources;
}

void VETrackItem::setSources(std::vector<std::shared_ptr<VESource>> value)
{
    m_sources = std::move(value);
}

void VETrackItem::resetSources()
{
    if (const auto project = m_project.lock())
        project->gatherTrackSources(*this);
    else
        m_sources.emplace();
}

VEProjectReadLock readLockOf(const std::shared_ptr<VETrackItem>& track)
{
    return VEProjectReadLock(track ? track->project() : nullptr);
}
