#pragma once
// The undo history as the main menu's Undo and Redo items see it. The
// editing area's history is installed at start (`UndoHistoryLink::install`);
// until then there is nothing to undo or redo.

#include "shell/InstalledLink.h"

class UndoHistoryLink : public InstalledLink<UndoHistoryLink> {
public:
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
};
