#include "shell/MainWindow.h"

#include <QPalette>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tavlo Editor"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QString::fromLatin1(backgroundColorName())));
    setPalette(pal);
    setAutoFillBackground(true);
    resize(1280, 800);
}
