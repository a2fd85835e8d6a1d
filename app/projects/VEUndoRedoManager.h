#pragma once
// The application's undo history, as far as the projects window records in
// it: renames of saved projects. The editor's own steps join it later.
#include "projects/ProjectInfo_ZipModel.h"

#include <QString>

class QUndoStack;

class VEUndoRedoManager {
public:
    static inline const QString kStatusChangeNotification = QStringLiteral("kUndoRedoManagerStatusChangeNotification");

    static VEUndoRedoManager& shareInstance();

    // Records one step: undoing renames the record back to the old name
    // through the store, redoing renames it to the new name again.
    void renameProjectModel(const ProjectInfoRecord& record, const QString& newName, const QString& oldName);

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
