#include "shell/MainWindow.h"

#include "Core/Project/VEProject.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo Editor"));
    QApplication::setOrganizationName(QStringLiteral("Tavlo"));
    MainWindow window;
    window.show();
    const int result = application.exec();
    // Rewrites still waiting for the main queue or the disk: the last edit is kept.
    VEProject::flushAllScheduledSaves();
    return result;
}
