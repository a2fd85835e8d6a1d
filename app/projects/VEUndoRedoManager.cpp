/*
 * Records renames of projects and media items as steps on one shared undo stack and plays them
 * back. The caller renames first and then calls the matching rename method, which pushes a command
 * holding both names. Undo and redo go through the stack to the command, which applies the old or
 * the new name; afterwards a status notification tells listeners to ask canUndo and canRedo again.
 */
#include "projects/VEUndoRedoManager.h"

#include "projects/EditorProjectManager.h"
#include "projects/TLMediaSource.h"

#include "platform/foundation/NotificationCenter.h"

#include <QUndoStack>
#include <QVariantMap>

namespace {

void postStatus()
{
    foundation::NotificationCenter::defaultCenter().post(VEUndoRedoManager::kStatusChangeNotification);
}

// Keeps its own copy of the record, taken when the step was recorded, and uses it for every later
// undo and redo.
class RenameProjectCommand : public QUndoCommand {
public:
    RenameProjectCommand(ProjectInfoRecord record, QString newName, QString oldName)
        : m_record(std::move(record)), m_newName(std::move(newName)), m_oldName(std::move(oldName))
    {
    }

    void undo() override { apply(m_oldName); }
    void redo() override
    {
        // The rename itself happened before the step was recorded.
        if (m_first) {
            m_first = false;
            return;
        }
        apply(m_newName);
    }

private:
    void apply(const QString& name)
    {
        if (!EditorProjectManager::manager().renameProjectInfo_ZipModel(m_record, name))
            postStatus();
    }

    ProjectInfoRecord m_record;
    QString m_newName;
    QString m_oldName;
    // QUndoStack calls redo as soon as a command is pushed; this flag swallows that one call so
    // the rename is not done twice.
    bool m_first = true;
};

// Shares ownership of the item, so a step still has a valid object after the bin lets go of it.
class RenameMediaCommand : public QUndoCommand {
public:
    RenameMediaCommand(std::shared_ptr<TLMediaSource> item, QString newName, QString oldName)
        : m_item(std::move(item)), m_newName(std::move(newName)), m_oldName(std::move(oldName))
    {
    }

    // State 1 tells listeners of an undo, state 2 of a redo.
    void undo() override { apply(m_oldName, 1); }
    void redo() override
    {
        if (m_first) {
            m_first = false;
            return;
        }
        apply(m_newName, 2);
    }

private:
    void apply(const QString& name, int state)
    {
        // Set before the notifications, so that listeners reading the item see the new name. Only
        // the item's field changes; the file on disk keeps its name.
        m_item->fileName = name;
        foundation::NotificationCenter::defaultCenter().post(
            VEUndoRedoManager::kUndoRedoNotification,
            QVariantMap{{QStringLiteral("kind"), 3}, {QStringLiteral("state"), state},
                        {QStringLiteral("projectHandleType"), 2}});
        foundation::NotificationCenter::defaultCenter().post(
            TLMediaSource::kInfoUpdateNotification, QVariantMap{{QStringLiteral("filePath"), m_item->filePath}});
    }

    std::shared_ptr<TLMediaSource> m_item;
    QString m_newName;
    QString m_oldName;
    bool m_first = true;
};

} // namespace

VEUndoRedoManager& VEUndoRedoManager::shareInstance()
{
    static VEUndoRedoManager manager;
    return manager;
}

VEUndoRedoManager::VEUndoRedoManager() : m_stack(new QUndoStack) {}

void VEUndoRedoManager::renameProjectModel(const ProjectInfoRecord& record, const QString& newName,
                                           const QString& oldName)
{
    // The stack takes ownership of the command and drops steps that were undone but not redone.
    m_stack->push(new RenameProjectCommand(record, newName, oldName));
    postStatus();
}

void VEUndoRedoManager::renameMediaSource(const std::shared_ptr<TLMediaSource>& item, const QString& newName,
                                          const QString& oldName)
{
    // The command uses its item unchecked, so a null one must not get onto the stack.
    if (!item)
        return;
    m_stack->push(new RenameMediaCommand(item, newName, oldName));
    postStatus();
}

bool VEUndoRedoManager::canUndo() const
{
    return m_stack->canUndo();
}

bool VEUndoRedoManager::canRedo() const
{
    return m_stack->canRedo();
}

void VEUndoRedoManager::undo()
{
    if (!canUndo())
        return;
    m_stack->undo();
    // Posted after the stack has moved, so canUndo and canRedo already give the new answers.
    postStatus();
}

void VEUndoRedoManager::redo()
{
    if (!canRedo())
        return;
    m_stack->redo();
    postStatus();
}

void VEUndoRedoManager::clear()
{
    // Unlike the other changes, this posts no status notification.
    m_stack->clear();
}

QUndoStack& VEUndoRedoManager::stack()
{
    return *m_stack;
}
