#pragma once
// The application's palette: one process-wide object whose named colours the
// views paint with.

#include <QColor>

class SystemColorManager {
public:
    static SystemColorManager& systemColorManager();

    // The accent colour "#C04CF8", the same in the light and the dark appearance.
    QColor mainColor() const;
    // "#696677" in both appearances.
    QColor lineColor14() const;

private:
    SystemColorManager() = default;
};
