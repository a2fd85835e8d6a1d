#pragma once
// What a replayed history step tells the editor: which family it belongs to,
// whether it ran while undoing or redoing, its objects and the step kind the
// editor redraws for. Filled by the step that posts it with
// "kUndoRedoManagerNotification"; handle numbers its family does not set stay 0.
#include <any>
#include <cstdint>

struct VEUndoRedoModel {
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
