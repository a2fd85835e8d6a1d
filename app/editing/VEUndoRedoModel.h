#pragma once
// What a replayed history step tells the editor: which family it belongs to,
// whether it ran while undoing or redoing, its objects and the step kind the
// editor redraws for. Filled by the step that posts it with
// "kUndoRedoManagerNotification"; handle numbers its family does not set stay 0.
#include <any>
#include <cstdint>

struct VEUndoRedoModel {
    // The clip steps (`undoRedoModelSourceHandleType` of a clip step): what
    // the step did to the project, which the replay and the editor redraw by.
    // Steps posted both ways carry one number; the history's numbers are kept.
    enum ClipStep : int64_t {
        kSourcesAdded = 1,
        kHeadSourceAdded = 2,
        kHeadSourceRemoved = 3,
        kSourceAdded = 4,
        kSourceRemoved = 5,
        kSourcesDeleted = 6,
        kRippleDelete = 7,
        kRippleGapDelete = 8,
        kMove = 9,
        kTrim = 10,
        kSplit = 11,
        kSoundSeparation = 12,
        kTransform = 13,
        kValue = 14,
        kTrackTransition = 15,
        kOwnTransitions = 16,
        kTrackTransitionDuration = 17,
        kFilter = 18,
        kAnimation = 19,
        kAnimationDuration = 20,
        kSpeed = 21,
        kVolume = 22,
        kCrop = 24,
        kKeyframes = 25,
        kKeyframesRemoved = 26,
        kVisibility = 27,
        kInOut = 28,
        kSourceEffect = 29,
    };

    // 1 clip step, 2 track step, 3 project step.
    int64_t undoRedoModelType = 0;
    // 1 posted while undoing, 2 while redoing.
    int64_t undoRedoState = 0;
    // The step's main object, a second one, and its change set or parameter
    // dictionary; each holds whatever the step passes (a clip list, a clip,
    // tracks, the project, a QVariantMap ...), or nothing.
    std::any data;
    std::any data2;
    std::any parameter;
    int64_t undoRedoModelSourceHandleType = 0;
    int64_t undoRedoModelSourceInfoHandleType = 0;
    int64_t undoRedoModelTrackHandleType = 0;
    int64_t undoRedoModelProjectHandleType = 0;

    template <class T>
    T dataAs() const
    {
        if (auto p = std::any_cast<T>(&data))
            return *p;
        return T{};
    }
    template <class T>
    T data2As() const
    {
        if (auto p = std::any_cast<T>(&data2))
            return *p;
        return T{};
    }
    template <class T>
    T parameterAs() const
    {
        if (auto p = std::any_cast<T>(&parameter))
            return *p;
        return T{};
    }
};
