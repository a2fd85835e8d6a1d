#pragma once
#include <QMainWindow>

// The start window's frame: for now an empty window in the application's
// background colour.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    static const char* backgroundColorName() { return "#181719"; }
};
