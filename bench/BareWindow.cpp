// A bare Qt main window of the start window's size, linked against Qt Widgets
// alone: bench_start's peer.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1180, 720);
    window.show();
    return application.exec();
}
