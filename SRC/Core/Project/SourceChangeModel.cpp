/*
 * Captures a clip's timing before and after an edit and folds the records of successive steps into
 * one change set. A record is first made with the old values and completed once the clip has been
 * altered; merging then joins records of the same clip, and the dictionary form carries them
 * through QVariant and back. Records are shared pointers throughout, so copied lists and
 * dictionaries refer to the same objects.
 */
#include "Core/Project/SourceChangeModel.h"

#include "Core/Project/VESource.h"

#include <QVariantList>

#include <algorithm>

std::shared_ptr<SourceChangeModel> SourceChangeModel::recordOriginal(const std::shared_ptr<VESource>& source)
{
    auto record = std::make_shared<SourceChangeModel>();
    record->source = source;
    if (source) {
        record->originalStartTime = source->startTime();
        record->originalTrimTime = source->trimLocation();
        record->originalDuration = source->duration();
    }
    return record;
}

// Must run after the clip is altered: it reads the same clip again, and any earlier both halves
// would be equal.
void SourceChangeModel::recordCurrent()
{
    if (!source)
        return;
    startTime = source->startTime();
    trimTime = source->trimLocation();
    duration = source->duration();
}

void SourceChangeSet::merge(const SourceChangeList& addedNow, const SourceChangeList& removedNow,
                            const SourceChangeList& changedNow)
{
    added.insert(added.end(), addedNow.begin(), addedNow.end());
    removed.insert(removed.end(), removedNow.begin(), removedNow.end());
    for (const auto& record : changedNow) {
        if (!record)
            continue;
        auto earlier = std::remove_if(changed.begin(), changed.end(), [&](const auto& running) {
            if (!running || running->source != record->source)
                return false;
            // Writes into the caller's own record. A clip moved from 10 to 12, then from 12 to 15,
            // ends as one record from 10 to 15.
            record->originalStartTime = running->originalStartTime;
            record->originalTrimTime = running->originalTrimTime;
            record->originalDuration = running->originalDuration;
            return true;
        });
        changed.erase(earlier, changed.end());
    }
    // Appended only after the loop; otherwise each new record would match itself and be erased.
    changed.insert(changed.end(), changedNow.begin(), changedNow.end());
}

namespace {

QVariantList variantList(const SourceChangeList& list)
{
    QVariantList out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const auto& record : list)
        out << QVariant::fromValue(record);
    return out;
}

SourceChangeList recordList(const QVariant& value)
{
    SourceChangeList out;
    // A missing key gives an invalid QVariant, whose list is empty; null records are dropped.
    for (const QVariant& entry : value.toList())
        if (entry.canConvert<std::shared_ptr<SourceChangeModel>>())
            if (auto record = entry.value<std::shared_ptr<SourceChangeModel>>())
                out.push_back(std::move(record));
    return out;
}

} // namespace

QVariantMap SourceChangeSet::dictionary() const
{
    return {
        {QStringLiteral("addSources"), variantList(added)},
        {QStringLiteral("changeSources"), variantList(changed)},
        {QStringLiteral("removeSources"), variantList(removed)},
    };
}

SourceChangeSet SourceChangeSet::fromDictionary(const QVariantMap& dictionary)
{
    SourceChangeSet set;
    set.added = recordList(dictionary.value(QStringLiteral("addSources")));
    set.changed = recordList(dictionary.value(QStringLiteral("changeSources")));
    set.removed = recordList(dictionary.value(QStringLiteral("removeSources")));
    return set;
}
