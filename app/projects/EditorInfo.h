#pragma once
// Where the user left the editor on a project: the tool bar's zoom slider,
// the playhead and the application-support folder at the last opening. It
// is kept as the dictionary "EditorInfo" of "mediaSource.plist", every
// value a string; the two numbers go through single precision there.
#include <QString>
#include <QVariantMap>

struct EditorInfo {
    double timelineValue = 0.5;
    double projectCurrentTime = 0;
    // Unset until the project is opened; written as the current
    // application-support folder while unset.
    QString libraryPath;

    // Missing keys and values that are not numbers give the defaults (the
    // file comes with project packages).
    static EditorInfo initWithInfo(const QVariantMap& info);
    QVariantMap info() const;
};
