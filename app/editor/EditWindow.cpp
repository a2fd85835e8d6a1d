#include "editor/EditWindow.h"

#include "editor/EditViewController.h"
#include "Core/Project/VEProject.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QPointer>

namespace {
QPointer<EditWindow>& currentEditWindowSlot()
{
    static QPointer<EditWindow> slot;
    return slot;
}
} // namespace

EditWindow::EditWindow(EditViewController* controller, QWidget* parent)
    : EditorWindow(parent), controller_(controller)
{
    setObjectName(QStringLiteral("EditWindow"));
    // The controller owns the window and deletes it after its teardown.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setTitleLeftOffset(200);
    setTitleBackgroundColor(QColor(Qt::transparent));
    setTitleColor(QColor(255, 255, 255, int(0.87 * 255)));
    setTitleString(uikit::localizedString(QStringLiteral("Edit")));
    setBackgroundColor(SystemColorManager::systemColorManager().mainBackgroundColor());
    // A click on the timeline, the viewer or any other place that takes no keys of its own
    // takes them from a text field (the bin's search, a name being typed): the editor's Cut,
    // Copy, Paste and arrow keys are its own again.
    setFocusPolicy(Qt::ClickFocus);
    currentEditWindowSlot() = this;
}

EditWindow::~EditWindow()
{
    if (currentEditWindowSlot() == this)
        currentEditWindowSlot() = nullptr;
}

EditWindow* EditWindow::currentEditWindow()
{
    return currentEditWindowSlot();
}

std::shared_ptr<VEProject> EditWindow::project() const
{
    return controller_ ? controller_->project() : nullptr;
}

void EditWindow::setProject(const std::shared_ptr<VEProject>& project)
{
    if (controller_)
        controller_->setProject(project);
}

void EditWindow::closeWindowWithComplention(std::function<void(bool)> completion)
{
    if (controller_)
        controller_->closeWindowWithComplention(std::move(completion));
    else if (completion)
        completion(true);
}

void EditWindow::closeWindow()
{
    if (currentEditWindowSlot() == this)
        currentEditWindowSlot() = nullptr;
    closeEditor();
}

bool EditWindow::respondsToAction(const QString& action) const
{
    return controller_ && controller_->respondsToSelector(action);
}

void EditWindow::performAction(const QString& action, const QVariant& sender)
{
    if (controller_)
        controller_->performCommand(action, sender);
}
