#pragma once
// One timeline marker: a named, coloured point in project time with a note,
// and its dictionary form (every value a string), as the markers file keeps it.
#include <QColor>
#include <QString>
#include <QVariantMap>

#include <memory>

struct TrackMark {
    QString markID;
    QString markName;
    double markTime = 0;
    QString markContent;
    // No colour (invalid) is written as red.
    QColor markColor;

    // Missing keys, and values of the wrong kind (the file comes from
    // packages), give the defaults: empty texts, time 0, red. The time is
    // read at full precision.
    static std::shared_ptr<TrackMark> initWithInfo(const QVariantMap& info);
    // All five keys; the time with six decimals, the colour "#RRGGBB".
    QVariantMap saveInfo() const;
};
