#pragma once
// The application's undo history, as far as the projects window records in
// it: renames of saved projects and of media-bin items. The editor's own
// steps join it later.
#include "projects/ProjectInfo_ZipModel.h"

#include <QString>

#include <memory>

struct TLMediaSource;

class QUndoStack;

class VEUndoRedoManager {
public:
    static inline const QString kStatusChangeNotification = QStringLiteral("kUndoRedoManagerStatusChangeNotification");
    // Posted when a recorded step is undone or redone; the object is a
    // dictionary with "kind" (3: project), "state" (1 undo, 2 redo) and
    // "projectHandleType" (2: a media item's name).
    static inline const QString kUndoRedoNotification = QStringLiteral("kUndoRedoManagerNotification");

    static VEUndoRedoManager& shareInstance();

    // Records one step: undoing renames the record back to the old name
    // through the store, redoing renames it to the new name again.
    void renameProjectModel(const ProjectInfoRecord& record, const QString& newName, const QString& oldName);

    // Records one step: undoing gives the item its old name back, redoing the
    // new one; the name was already changed when the step is recorded.
    void renameMediaSource(const std::shared_ptr<TLMediaSource>& item, const QString& newName, const QString& oldName);

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    void clear();
    QUndoStack& stack();

private:
    VEUndoRedoManager();
    QUndoStack* m_stack;
};
