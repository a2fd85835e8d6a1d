#pragma once
// Helpers every test suite shares.

#include <QList>
#include <QString>

class QImage;
class QWidget;

#include <functional>
#include <sys/types.h>

namespace testsupport {

// Runs the main queue (the Qt event loop) until `condition` holds or the time
// limit passes; returns whether the condition held.
bool pumpMainUntil(const std::function<bool()>& condition, double timeoutSeconds = 5.0);

// Runs the main queue for the given time.
void pumpMainFor(double seconds);

// One pass of the main queue, then a millisecond's sleep: the step of a loop
// that waits for work done on other threads, which a loop of bare passes
// would keep from a processor (each pass returns at once when nothing is
// due), as the two helpers above do.
void pumpMainOnce();

// The per-process scratch folder that stands for the user's home; every
// XDG place points inside it.
QString sandboxFolder();

// A fresh, empty folder inside the sandbox.
QString makeTempFolder(const QString& prefix = QStringLiteral("tmp"));

// The per-process runtime folder (XDG_RUNTIME_DIR), whose path is short
// wherever the sandbox lies, as a session's is.
QString runtimeFolder();

// A fresh, empty folder inside the runtime folder: for the socket of a
// server a test starts, whose path holds 107 bytes at most.
QString makeSocketFolder(const QString& prefix);

// The family of the font that tests drawing text draw with: DejaVu Sans,
// which the set-up installs, loaded by file, so that what a test draws does
// not depend on the fonts the machine has or on what its font configuration
// makes of a family name. Empty when the file is missing: the test asserts
// that it is not.
QString testFontFamily();

// How far a widget's drawing in its window is from a picture drawn over its background
// near the widget's centre: the largest difference of one colour channel, at
// the best of the places within 3 pixels of the centre. The background is
// read where the picture is clear. 255 when the picture does not fit.
int pictureDistance(QWidget& widget, const QImage& picture);

// The TCP ports a process listens on, in ascending order, from the kernel's
// socket tables: what a test checks that a server of its own let go of, which
// an attempt to listen there again cannot tell from another process (another
// suite's server, say) taking the port in the meantime.
QList<quint16> listeningPorts(pid_t pid);

} // namespace testsupport
