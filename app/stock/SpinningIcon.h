#pragma once
// A picture turned about its centre, at its own size: one step of a
// spinning button (the stock tiles' download, the header's refresh).

#include <QPixmap>

QPixmap spunAboutCentre(const QPixmap& picture, double degrees);
