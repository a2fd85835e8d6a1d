#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo Editor"));
    QApplication::setOrganizationName(QStringLiteral("Tavlo"));
    MainWindow window;
    window.show();
    return application.exec();
}
