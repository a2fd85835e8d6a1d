#include "editor/EditWindow.h"

#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QPointer<EditWindow>& currentSlot()
{
    static QPointer<EditWindow> slot;
    return slot;
}
} // namespace

EditWindow::EditWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("EditWindow"));
    setWindowTitle(uikit::localizedString(QStringLiteral("Edit")));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SystemColorManager::systemColorManager().mainBackgroundColor());
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, int(0.87 * 255)));
    setPalette(palette);
    setAutoFillBackground(true);
    currentSlot() = this;
}

EditWindow::~EditWindow()
{
    if (currentSlot() == this)
        currentSlot() = nullptr;
}

EditWindow* EditWindow::currentEditWindow()
{
    return currentSlot();
}

void EditWindow::closeWindow()
{
    shouldClose_ = nullptr;
    QMainWindow::close();
    if (currentSlot() == this)
        currentSlot() = nullptr;
}

void EditWindow::closeEvent(QCloseEvent* event)
{
    if (shouldClose_ && !shouldClose_()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (currentSlot() == this)
        currentSlot() = nullptr;
}
