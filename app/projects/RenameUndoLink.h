#pragma once
// Where a rename made in the projects' windows (a project's row, a media
// item's info window) files its undo step: the editing area's history,
// installed at start (`RenameUndoLink::install`); until then a rename files
// none.

#include "projects/ProjectInfo_ZipModel.h"
#include "shell/InstalledLink.h"

#include <QString>

#include <memory>

struct TLMediaSource;

class RenameUndoLink : public InstalledLink<RenameUndoLink> {
public:
    virtual void renameProjectModel(const ProjectInfoRecord& record, const QString& newName, const QString& oldName) = 0;
    virtual void renameMediaSource(const std::shared_ptr<TLMediaSource>& item, const QString& newName,
                                   const QString& oldName) = 0;
};
