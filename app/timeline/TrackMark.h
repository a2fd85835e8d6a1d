#pragma once
// One timeline marker: a named, coloured point in project time with a note.
#include <QColor>
#include <QString>

struct TrackMark {
    QString markID;
    QString markName;
    double markTime = 0;
    QString markContent;
    QColor markColor;
};
