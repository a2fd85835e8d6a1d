#pragma once
// Pictures for a person to look at: with TAVLO_SHOT_DIR naming a folder, a
// widget (or the whole screen, pop-up windows included) is saved there as
// "<name>.png". Without it nothing is written.

#include "support/TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace shot {

inline QString folder()
{
    QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (dir.isEmpty())
        dir = qgetenv("TAVLO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return {};
    const QString path = QString::fromLocal8Bit(dir);
    QDir().mkpath(path);
    return path;
}

inline void save(QWidget* widget, const char* name)
{
    const QString dir = folder();
    if (!dir.isEmpty())
        widget->grab().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

inline void saveScreen(const char* name)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return;
    testsupport::pumpMainFor(0.2);
    QScreen* screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0).save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}

} // namespace shot
