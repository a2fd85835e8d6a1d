/*
 * Builds the editor's window: each call to the factory makes a fresh one, and the constructor
 * styles it before setting its starting size.
 */
#include "Core/Player/VEEditWindow.h"

#include "Core/Player/VEColorConfig.h"

#include <QCoreApplication>

VEEditWindow* VEEditWindow::window()
{
    return new VEEditWindow;
}

VEEditWindow::VEEditWindow(QWidget* parent) : VEBaseWindow(kTitleInset, parent)
{
    loadWindowViews();
    resize(1280, 800);
}

VEEditWindow::~VEEditWindow() = default;

void VEEditWindow::loadWindowViews()
{
    setTitleBackgroundColor(QColor(Qt::transparent));
    setTitleColor(QColor(Qt::white));
    setTitleString(QCoreApplication::translate("Localizable", "Edit"));
    setBackgroundColor(VEColorConfig::config().mainBackgroundColor());
    // Qt then clears nothing behind the window, so painting has to cover it fully.
    setAttribute(Qt::WA_OpaquePaintEvent);
}
