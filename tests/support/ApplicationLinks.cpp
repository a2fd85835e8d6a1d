// Compiled into the suites of the application: the links between its areas
// that the program installs at start (app/main.cpp), so that the menus' Undo
// and Redo and the projects' renames reach the edits' history and the shell
// drives the mirroring receiver as they do in the program.

#include "airplay/ShellReceiverLink.h"
#include "editing/EditorUndoHistoryLink.h"

#include <memory>

namespace {

[[maybe_unused]] const bool gLinked = [] {
    UndoHistoryLink::install(std::make_unique<EditorUndoHistoryLink>());
    RenameUndoLink::install(std::make_unique<EditorRenameUndoLink>());
    AirplayReceiverLink::install(std::make_unique<airplay::ShellReceiverLink>());
    return true;
}();

} // namespace
