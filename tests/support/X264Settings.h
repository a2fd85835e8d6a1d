#pragma once
// What each libx264 that coded a file's H.264 pictures says of itself: it
// writes its settings ("x264 - core 164 ... threads=4 ... keyint=12 ...")
// into the first picture it codes. A file the asset writer's two run
// encoders made holds two such texts, a file of one encoder one: a test sees
// which way its file was written, whatever the machine it runs on.

#include <QString>
#include <QStringList>

namespace testsupport {

// Every such text in the file's first video stream, in the order of its packets.
QStringList x264Settings(const QString& path);

// The number an option is set to in such a text ("keyint" in "... keyint=12 ..."), -1 when it is not there.
int x264Option(const QString& settings, const QString& option);

} // namespace testsupport
