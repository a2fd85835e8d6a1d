/*
 * Forwards each call to the one shared undo manager, so every instance acts on the same history.
 */
#include "editing/EditorUndoHistoryLink.h"

#include "editing/VEUndoRedoManager.h"

bool EditorUndoHistoryLink::canUndo() const
{
    // Asked anew at each call; no answer is kept here that could go stale.
    return VEUndoRedoManager::shareInstance().canUndo();
}

bool EditorUndoHistoryLink::canRedo() const
{
    return VEUndoRedoManager::shareInstance().canRedo();
}

void EditorUndoHistoryLink::undo()
{
    VEUndoRedoManager::shareInstance().undo();
}

void EditorUndoHistoryLink::redo()
{
    VEUndoRedoManager::shareInstance().redo();
}

void EditorRenameUndoLink::renameProjectModel(const ProjectInfoRecord& record, const QString& newName,
                                              const QString& oldName)
{
    // The new name goes before the old one; both are QString, so a swap would compile unnoticed.
    VEUndoRedoManager::shareInstance().renameProjectModel(record, newName, oldName);
}

void EditorRenameUndoLink::renameMediaSource(const std::shared_ptr<TLMediaSource>& item, const QString& newName,
                                             const QString& oldName)
{
    VEUndoRedoManager::shareInstance().renameMediaSource(item, newName, oldName);
}
