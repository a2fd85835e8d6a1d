#pragma once
// The project side of replaying a history record: what is left to do to the
// project after a step has restored what it holds itself. Clips that an
// undo or redo takes out or puts back go through the edit service with
// recording off, change records give their clips back their times, and
// tracks made for a clip come and go with it. The editor redraws its views
// from the same record after this has run. Main thread only.
#include <QtGlobal>

struct VEUndoRedoModel;

class VEUndoRedoReplay {
public:
    // Follows "kUndoRedoManagerNotification" for its own lifetime.
    VEUndoRedoReplay();
    ~VEUndoRedoReplay();
    VEUndoRedoReplay(const VEUndoRedoReplay&) = delete;
    VEUndoRedoReplay& operator=(const VEUndoRedoReplay&) = delete;

    static void apply(const VEUndoRedoModel& model);

private:
    quint64 m_token = 0;
};
