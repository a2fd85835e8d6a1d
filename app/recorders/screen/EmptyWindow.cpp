/*
 * Each factory call makes a new parentless widget that its caller must delete; painting fills it
 * at alpha 25.
 */
#include "recorders/screen/EmptyWindow.h"

#include <QPainter>

EmptyWindow* EmptyWindow::emptyWindow()
{
    return new EmptyWindow;
}

EmptyWindow::EmptyWindow() : QWidget(nullptr, Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void EmptyWindow::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(255, 255, 255, int(0.1 * 255)));
}
