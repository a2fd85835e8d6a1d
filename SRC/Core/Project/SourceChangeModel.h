#pragma once
// One clip touched by a clip operation: the clip, and its start, trim
// position and duration before and after the operation. Operations report
// them as a change set of three lists, always added, removed, changed; the
// undo steps keep them so every affected clip can be put back. Never saved.

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class VESource;
class SourceChangeModel;

using SourceChangeList = std::vector<std::shared_ptr<SourceChangeModel>>;
// The change callback of the project's placing operations: added, removed, changed.
using SourceChangeCallback =
    std::function<void(const SourceChangeList& added, const SourceChangeList& removed, const SourceChangeList& changed)>;

class SourceChangeModel {
public:
    SourceChangeModel() = default;

    // A record of the clip's present start, trim and duration as its
    // `original` values; the new values stay 0 (added and removed records,
    // and the first half of a changed one).
    static std::shared_ptr<SourceChangeModel> recordOriginal(const std::shared_ptr<VESource>& source);
    // Takes the clip's present start, trim and duration as the new values.
    void recordCurrent();

    std::shared_ptr<VESource> source;
    double originalStartTime = 0;
    double originalTrimTime = 0;
    double originalDuration = 0;
    // No operation sets the container positions; they stay 0.
    double originalContainerIndex = 0;
    double startTime = 0;
    double trimTime = 0;
    double duration = 0;
    double containerIndex = 0;
};

// The three lists of one operation, with the merge of a group move.
struct SourceChangeSet {
    SourceChangeList added;
    SourceChangeList removed;
    SourceChangeList changed;

    // Folds one overlap resolution into the running lists: added and removed
    // are appended; a clip already in `changed` gives its values from before
    // the whole move to the new record and leaves the list, so a clip trimmed
    // twice is reported once, from its first state to its last.
    void merge(const SourceChangeList& added, const SourceChangeList& removed, const SourceChangeList& changed);

    // The edit services' dictionary form: "addSources", "changeSources" and
    // "removeSources", each a list of records (held as QVariant pointers).
    QVariantMap dictionary() const;
    // Reads that form back; keys or entries of another kind are skipped.
    static SourceChangeSet fromDictionary(const QVariantMap& dictionary);
};

Q_DECLARE_METATYPE(std::shared_ptr<SourceChangeModel>)
