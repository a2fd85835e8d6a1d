#pragma once
// The editing area's undo history (`VEUndoRedoManager`) as the areas below
// it see it: the main menu's Undo and Redo items, and the renames of the
// projects' windows. The application installs both at start
// (`UndoHistoryLink::install`, `RenameUndoLink::install`).

#include "projects/RenameUndoLink.h"
#include "shell/UndoHistoryLink.h"

class EditorUndoHistoryLink : public UndoHistoryLink {
public:
    bool canUndo() const override;
    bool canRedo() const override;
    void undo() override;
    void redo() override;
};

class EditorRenameUndoLink : public RenameUndoLink {
public:
    void renameProjectModel(const ProjectInfoRecord& record, const QString& newName, const QString& oldName) override;
    void renameMediaSource(const std::shared_ptr<TLMediaSource>& item, const QString& newName,
                           const QString& oldName) override;
};
